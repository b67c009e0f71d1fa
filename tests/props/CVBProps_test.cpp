/*
 * Checks property bags together with the column sets through which they find their properties:
 * reading, writing, copying, sorting, relating and freeing them. A type name and a registry lead a
 * bag to its set, so bags of one type see each other's column changes while their values stay
 * apart. Bags made by InitFromPattern also start with the pattern's keys and values. A position
 * passed as a variant counts from 1, while Props(), ColumnPosition and the keys of a relation
 * table count from 0. Observers are handed over by address, so tests unsubscribe them before they
 * end.
 */
#include "BVBPropsUtils.h"
#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "ReportRecorder.h"
#include "TestSupport.h"
#include "VBUniqueId.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps the values as the writer gave them, not as the bag reads them back: a blank stays "" even
// where the column has a default, and a missing file keeps its path. Writes that are refused do
// not arrive here, so the size counts the accepted ones.
struct ValueSets : CVBPropsEvents
{
    std::vector<VBVariant> values;
    int dirty = 0;
    void OnVBPropValueSet(const VBVariant &, const VBVariant &v) override { values.push_back(v); }
    void OnDirty(const VBVariant &, qint32) override { ++dirty; }
};

// The bag starts without properties. VBPropAdd gives it one and makes sure that the set has a
// column for the key, which is why tests can call VBPropInfo right after it.
CVBPropsRef BagOf(const QString &type, const VBCollectionRef &registry)
{
    auto bag = std::make_shared<CVBProps>();
    bag->VBPropInfosInit(type, registry);
    return bag;
}

// A bag's properties as "key=value", in order.
QStringList ValuesOf(const CVBPropsRef &bag)
{
    // An Empty value has no text, so it shows as "B=". The dirty mark is not shown.
    QStringList values;
    for (const CVBProp &p : bag->Props())
        values << p.Key + "=" + p.Value.ToString();
    return values;
}

// The test framework makes a new fixture object for each test, so each one starts with an empty
// registry and sees no columns of another. The regional settings are pinned first, because date
// keys such as "3/1/2024" and formatted values depend on them.
class PropsTest : public ::testing::Test
{
protected:
    void SetUp() override { PinUSRegional(); }
    VBCollectionRef registry = std::make_shared<VBCollection>();
};

} // namespace

// The order of calls matters: the properties have to be added to the bag before the defaults of
// their columns can be set. Asked too early, g_VBPropInfosSetDefaultBase gives false, yet the set
// already names "Caption" as its caption property.
TEST_F(PropsTest, BaseAndDateDefaults)
{
    CVBPropsRef root = BagOf(QStringLiteral("OLRoot"), registry);
    ReportRecorder heard;
    root->VBPropInfos()->VBObj()->Subscribe(&heard);
    EXPECT_FALSE(g_VBPropInfosSetDefaultBase(*root)) << "no keys yet";
    EXPECT_EQ(root->VBPropInfos()->IndexForCaptionProp.ToString(), QStringLiteral("Caption"));

    ASSERT_TRUE(g_VBPropsAddDefaultBase(*root));
    ASSERT_TRUE(g_VBPropInfosSetDefaultBase(*root));
    EXPECT_EQ(root->VBPropValue(VBVariant("Caption")).ToString(), QStringLiteral("OLRoot"));
    EXPECT_EQ(root->VBPropInfo(VBVariant("Caption"))->Label(), QStringLiteral("OLRoot"));
    EXPECT_EQ(root->Caption(), QStringLiteral("OLRoot"));

    // The clock stands at 23:30 so that a time left in the result would show. The range runs seven
    // days: February 2026 has 28 days, so 26 + 7 = 33 gives March 5.
    const FixedClock clock(QDateTime(QDate(2026, 2, 26), QTime(23, 30)));
    ASSERT_TRUE(g_VBPropsAddDefaultDateRange(*root));
    ASSERT_TRUE(g_VBPropInfosSetDefaultDateRange(*root));
    EXPECT_EQ(root->VBPropValue(VBVariant("dStart")).ToDate(), VBDate::FromParts(2026, 2, 26));
    EXPECT_EQ(root->VBPropValue(VBVariant("dEnd")).ToDate(), VBDate::FromParts(2026, 3, 5));
    EXPECT_FALSE(root->VBPropValue(VBVariant("dEnd")).ToDate().HasTime());
    EXPECT_EQ(root->VBPropInfo(VBVariant("dEnd"))->FormatString, QStringLiteral("Short Date"));
    root->VBPropInfos()->VBObj()->Unsubscribe(&heard);
}

TEST_F(PropsTest, ValuesReadDefaultsAndFileNamesMustExist)
{
    CVBPropsRef bag = BagOf(QStringLiteral("T"), registry);
    ValueSets events;
    bag->Subscribe(&events);
    bag->VBPropAdd(QStringLiteral("Rate"), VBVariant());
    bag->VBPropAdd(QStringLiteral("File"), VBVariant());
    CVBPropInfo &rate = *bag->VBPropInfo(VBVariant("Rate"));
    rate.SetVarType(vbCurrency);
    rate.ValueDefault = VBVariant(VBCurrency::FromLong(50));
    // Rate holds Empty, so the read falls through to the column's default of 50. The key is found
    // in lower case as well.
    EXPECT_EQ(bag->VBPropValue(VBVariant("rate")).ToCurrency(), VBCurrency::FromLong(50));
    bag->SetVBPropValue(VBVariant("Rate"), VBVariant(""));
    // After a blank is written, the list of properties gives the default too, not the "" that was
    // passed in.
    EXPECT_EQ(bag->Props()[0].Value.ToCurrency(), VBCurrency::FromLong(50));
    // Zero and Null are values in their own right. Unlike "", they do not give way to the default
    // of 50.
    bag->SetVBPropValue(VBVariant(1), VBVariant(qint32(0)));
    EXPECT_EQ(bag->VBPropValue(VBVariant(1)).ToLong(), 0);
    bag->SetVBPropValue(VBVariant(1), VBVariant::Null());
    EXPECT_TRUE(bag->VBPropValue(VBVariant(1)).IsNull());

    CVBPropInfo &file = *bag->VBPropInfo(VBVariant("File"));
    // A file name column reads its stored path only while that file exists. The path of cover.rtf
    // reads back because the file is created first; missing.rtf reads as the default, although the
    // observer was told the missing path.
    file.IsFileName = true;
    file.ValueDefault = VBVariant("default.rtf");
    QTemporaryDir dir;
    const QString existing = dir.filePath("cover.rtf");
    QFile(existing).open(QIODevice::WriteOnly);
    bag->SetVBPropValue(VBVariant("File"), VBVariant(existing));
    EXPECT_EQ(bag->VBPropValue(VBVariant("File")).ToString(), existing);
    bag->SetVBPropValue(VBVariant("File"), VBVariant(dir.filePath("missing.rtf")));
    EXPECT_EQ(bag->VBPropValue(VBVariant("File")).ToString(), QStringLiteral("default.rtf"));
    EXPECT_EQ(events.values.back().ToString(), dir.filePath("missing.rtf"));
    // The five are "", 0 and Null for Rate and the two paths for File. Adding the properties does
    // not count, though the observer was already subscribed then.
    EXPECT_EQ(events.values.size(), 5u);

    // Failures are reported through the set and leave the bag as it was.
    ReportRecorder heard;
    bag->VBPropInfos()->VBObj()->Subscribe(&heard);
    EXPECT_FALSE(bag->VBPropAdd(QStringLiteral("rate"), VBVariant(1)));
    EXPECT_EQ(bag->VBPropsCount(), 2);
    EXPECT_TRUE(bag->VBPropValue(VBVariant("Nope")).IsEmpty());
    bag->SetVBPropValue(VBVariant(9), VBVariant(1));
    // Three calls, three reports: adding "rate" again, which differs from "Rate" only in case,
    // reading a key the bag lacks, and writing to position 9 of 2. None of them reaches the
    // observer of values.
    EXPECT_EQ(heard.asserts.size(), 3);
    EXPECT_EQ(events.values.size(), 5u);
    bag->VBPropInfos()->VBObj()->Unsubscribe(&heard);
    bag->Unsubscribe(&events);
}

TEST_F(PropsTest, CaptionsEnumsBitsAndEdits)
{
    CVBPropsRef bag = BagOf(QStringLiteral("T"), registry);
    bag->VBPropAdd(QStringLiteral("Name"), VBVariant("Alice"));
    bag->VBPropAdd(QStringLiteral("Kind"), VBVariant(qint16(2)));
    bag->VBPropAdd(QStringLiteral("Flags"), VBVariant(qint32(3)));
    auto kinds = std::make_shared<CVBEnum>();
    kinds->Add(1, QStringLiteral("Outlook"), QStringLiteral("Microsoft Outlook"));
    kinds->Add(2, QStringLiteral("Organizer"), QStringLiteral("Lotus Organizer"));
    bag->VBPropInfo(VBVariant("Kind"))->VBEnum = kinds;
    EXPECT_EQ(bag->VBPropCaption(VBVariant("Kind")), QStringLiteral("Lotus Organizer"));
    EXPECT_EQ(bag->Caption(), QStringLiteral("Alice"));
    // Until now the bag took its caption from the Name property; a group value goes before it.
    bag->GroupPropValue = QStringLiteral("Travel");
    EXPECT_EQ(bag->Caption(), QStringLiteral("Travel"));

    // The first argument is a mask, not the number of a bit: 3 without 2 leaves 1, and putting 2
    // back gives 3 again.
    EXPECT_TRUE(bag->IsBitMasked(2, VBVariant("Flags")));
    bag->SetIsBitMasked(2, VBVariant("Flags"), false);
    EXPECT_EQ(bag->VBPropValue(VBVariant("Flags")).ToLong(), 1);
    bag->SetIsBitMasked(2, VBVariant("Flags"), true);
    EXPECT_EQ(bag->VBPropValue(VBVariant("Flags")).ToLong(), 3);

    ValueSets events;
    bag->Subscribe(&events);
    // Writing a caption is an edit, so it respects the read-only flag, which a new column has set.
    // Once the flag is off, "outlook" is matched against the enum's short names in any case and
    // stores its number, 1. Only the edit that went through makes the property and the bag dirty,
    // hence one event.
    bag->SetVBPropCaption(VBVariant("Kind"), VBVariant("Microsoft Outlook"));
    EXPECT_EQ(bag->VBPropValue(VBVariant("Kind")).ToLong(), 2) << "read-only column";
    EXPECT_FALSE(bag->IsDirty());
    bag->VBPropInfo(VBVariant("Kind"))->IsReadOnly = false;
    bag->SetVBPropCaption(VBVariant("Kind"), VBVariant("outlook"));
    EXPECT_EQ(bag->VBPropValue(VBVariant("Kind")).ToLong(), 1);
    EXPECT_TRUE(bag->VBPropIsDirty(VBVariant("Kind")));
    EXPECT_TRUE(bag->IsDirty());
    EXPECT_EQ(events.dirty, 1);
    bag->Unsubscribe(&events);
}

// The runtime id belongs to the object, not to its content: it stays the same from read to read,
// and a copy with all values and columns still gets another. SetSortInfo places children by these
// ids, so two bags sharing one could not be told apart there.
TEST_F(PropsTest, RuntimeIdsAndKeys)
{
    CVBPropsRef a = BagOf(QStringLiteral("T"), registry);
    const qint32 id = a->IDRuntime();
    EXPECT_EQ(a->IDRuntime(), id);
    EXPECT_EQ(a->KeyRuntime(), QStringLiteral("x") + QString::number(id));
    EXPECT_EQ(CVBProps::KeyRuntimeBuild(4711), QStringLiteral("x4711"));
    auto b = std::make_shared<CVBProps>();
    b->Copy(a, true, CVBProps::ModeValuesAndColumns, false);
    EXPECT_NE(b->IDRuntime(), id);
}

TEST_F(PropsTest, CopyModes)
{
    CVBPropsRef src = BagOf(QStringLiteral("Item"), registry);
    src->VBPropAdd(QStringLiteral("A"), VBVariant(1));
    src->VBPropAdd(QStringLiteral("B"), VBVariant(2));
    // The defaults differ from the values so that each read below tells its source: 1 and 2 were
    // copied, 100 and 200 come from the column.
    src->VBPropInfo(VBVariant("A"))->ValueDefault = VBVariant(100);
    src->VBPropInfo(VBVariant("B"))->ValueDefault = VBVariant(200);
    auto child = BagOf(QStringLiteral("Child"), registry);
    src->AddChild(child, QStringLiteral("k1"));
    src->IsSummary = true;

    // Columns only, with new properties: the source's keys in its order, reading defaults.
    auto columnsOnly = std::make_shared<CVBProps>();
    // With true as the second argument the target takes over the source's keys; with false it
    // keeps its own. The last argument decides about children, so child is not found here, while
    // IsSummary comes along.
    ASSERT_TRUE(columnsOnly->Copy(src, true, CVBProps::ModeColumns, false));
    EXPECT_EQ(columnsOnly->VBPropInfos(), src->VBPropInfos());
    EXPECT_EQ(columnsOnly->VBPropKey(VBVariant(1)), QStringLiteral("A"));
    EXPECT_EQ(columnsOnly->VBPropValue(VBVariant("A")).ToLong(), 100);
    EXPECT_EQ(columnsOnly->VBPropValue(VBVariant("B")).ToLong(), 200);
    EXPECT_TRUE(columnsOnly->IsSummary);
    EXPECT_EQ(columnsOnly->CollRelatedVBProps()->Count(), 0);

    // Values only, into a bag holding the keys in another order: read by key.
    CVBPropsRef reversed = BagOf(QStringLiteral("Item"), registry);
    reversed->VBPropAdd(QStringLiteral("B"), VBVariant());
    reversed->VBPropAdd(QStringLiteral("A"), VBVariant());
    ASSERT_TRUE(reversed->Copy(src, false, CVBProps::ModeValues, false));
    // B stands first in this bag. A copy by position would have put A's 1 here.
    EXPECT_EQ(reversed->Props()[0].Value.ToLong(), 2);
    EXPECT_EQ(reversed->Props()[1].Value.ToLong(), 1);

    // Values and columns with children: the same child bags, without their keys.
    auto full = std::make_shared<CVBProps>();
    ASSERT_TRUE(full->Copy(src, true, CVBProps::ModeValuesAndColumns, true));
    EXPECT_EQ(full->VBPropValue(VBVariant("B")).ToLong(), 2);
    ASSERT_EQ(full->Children().size(), 1u);
    EXPECT_EQ(full->Children()[0], child);
    EXPECT_FALSE(CVBProps::IsCollKeyMatch(full->CollRelatedVBProps(), VBVariant("k1")));
    EXPECT_TRUE(CVBProps::IsCollKeyMatch(src->CollRelatedVBProps(), VBVariant("k1")));

    // A private set is copied column for column, not shared.
    auto priv = std::make_shared<CVBProps>();
    priv->Copy(src, true, CVBProps::ModeValuesAndColumns, false);
    priv->SetIsVBPropInfosUnique(true);
    // The private set has to bring its columns along, or the key A would no longer lead to its
    // value. Turning the flag off leads back to the very set that the other bags of the type use,
    // not to another copy.
    ASSERT_NE(priv->VBPropInfos(), src->VBPropInfos());
    EXPECT_EQ(priv->VBPropInfos()->VBPropInfosCount(), 2);
    EXPECT_EQ(priv->VBPropValue(VBVariant("A")).ToLong(), 1);
    priv->SetIsVBPropInfosUnique(false);
    EXPECT_EQ(priv->VBPropInfos(), src->VBPropInfos());

    EXPECT_FALSE(full->Copy(nullptr, true, 1, false));
    // The bag itself is accepted as a source, while a null source above is refused.
    EXPECT_TRUE(full->Copy(full, true, 1, false));
}

// Bags find their properties through their column set; whatever happens to the set, or to
// which set a bag uses, every property stays found by its key, in any case, and by position.
TEST_F(PropsTest, KeysStayFoundWhenTheSetChanges)
{
    // Each value is "v" and its key, so a property found at the wrong place shows as a wrong text.
    // Keys are asked in upper and lower case, and VBPropKey must answer in the bag's own spelling.
    // An ASSERT inside a lambda leaves only the lambda, so the steps after a wrong count still
    // run.
    const auto expectFound = [](const CVBPropsRef &bag, const QStringList &keys, const char *step) {
        ASSERT_EQ(bag->VBPropsCount(), keys.size()) << step;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(bag->VBPropKey(VBVariant(qint32(i + 1))), keys[i]) << step;
            EXPECT_EQ(bag->VBPropKey(VBVariant(keys[i].toUpper())), keys[i]) << step;
            EXPECT_EQ(bag->VBPropValue(VBVariant(keys[i].toLower())).ToString(), "v" + keys[i])
                << step;
        }
        EXPECT_TRUE(bag->VBPropKey(VBVariant("Nope")).isEmpty()) << step;
    };
    const auto fill = [](const CVBPropsRef &bag, const QStringList &keys) {
        for (const QString &key : keys)
            bag->VBPropAdd(key, VBVariant("v" + key));
    };

    // Two bags of one type holding other keys in other orders, sharing the set.
    CVBPropsRef first = BagOf(QStringLiteral("T"), registry);
    CVBPropsRef second = BagOf(QStringLiteral("T"), registry);
    fill(first, {"Alpha", "Beta", "Gamma"});
    // The shared set now has its columns in the order they were first added: Alpha, Beta, Gamma,
    // Delta. The properties of second therefore belong to columns 2, 3 and 0, and a column's
    // position cannot serve as a property's position.
    fill(second, {"Gamma", "Delta", "Alpha"});
    expectFound(first, {"Alpha", "Beta", "Gamma"}, "shared set");
    expectFound(second, {"Gamma", "Delta", "Alpha"}, "shared set");
    EXPECT_FALSE(second->VBPropAdd(QStringLiteral("ALPHA"), VBVariant()));

    // The set emptied, then refilled in another order and with fewer columns.
    first->VBPropInfos()->Clear();
    // Clearing the set takes no property from the bags. With no column left to lead to a property,
    // its key has to be looked for among the bag's own keys.
    expectFound(first, {"Alpha", "Beta", "Gamma"}, "set cleared");
    // Column 0 was Alpha's and is now gamma's, so a position remembered from before would lead to
    // the wrong property. The column's lower-case spelling must not change the "Gamma" that the
    // bags show.
    first->VBPropInfos()->VBPropInfoAdd(QStringLiteral("gamma"));
    first->VBPropInfos()->VBPropInfoAdd(QStringLiteral("Zeta"));
    expectFound(first, {"Alpha", "Beta", "Gamma"}, "set refilled");
    expectFound(second, {"Gamma", "Delta", "Alpha"}, "set refilled");
    // Beta has no column at this point. The bag must still notice that it holds the key, or it
    // would get the property twice.
    EXPECT_FALSE(first->VBPropAdd(QStringLiteral("beta"), VBVariant()));
    EXPECT_TRUE(first->VBPropAdd(QStringLiteral("Zeta"), VBVariant("vZeta")));
    // A column added after its property was found by a walk: the property is still the one.
    first->VBPropInfos()->VBPropInfoAdd(QStringLiteral("Alpha"));
    first->SetVBPropValue(VBVariant("ALPHA"), VBVariant("vAlpha"));
    expectFound(first, {"Alpha", "Beta", "Gamma", "Zeta"}, "columns added later");

    // A bag of its own set, then of another type's set, then back to the shared one.
    second->SetIsVBPropInfosUnique(true);
    expectFound(second, {"Gamma", "Delta", "Alpha"}, "own set");
    second->VBPropInfosInit(QStringLiteral("U"), registry);
    expectFound(second, {"Gamma", "Delta", "Alpha"}, "other type");
    second->VBPropInfosInit(QStringLiteral("T"), registry);
    expectFound(second, {"Gamma", "Delta", "Alpha"}, "back again");

    // Properties removed shift the others.
    CVBPropsRef dates = BagOf(QStringLiteral("T"), registry);
    // Removing the two dates moves Beta from position 3 to 2 and Gamma from 5 to 3, so places
    // known before the removal no longer hold.
    fill(dates, {"Alpha", "3/1/2024", "Beta", "3/2/2024", "Gamma"});
    dates->ClearVBPropsForDates();
    expectFound(dates, {"Alpha", "Beta", "Gamma"}, "dates cleared");
}

// Bags made from one pattern share its keys until one of them changes its own: an added,
// removed or edited property, or a set that changed under them, stays with the bag it happened to.
TEST_F(PropsTest, BagsMadeFromAPatternChangeAlone)
{
    // The "*" marks a dirty property, because an edit in one bag must not mark the same property
    // in the others.
    const auto keysOf = [](const CVBPropsRef &bag) {
        QStringList keys;
        for (const CVBProp &p : bag->Props())
            keys << p.Key + "=" + p.Value.ToString() + (p.IsDirty ? "*" : "");
        return keys;
    };
    CVBPropsRef pattern = BagOf(QStringLiteral("T"), registry);
    pattern->VBPropAdd(QStringLiteral("Alpha"), VBVariant("a"));
    pattern->VBPropAdd(QStringLiteral("3/1/2024"), VBVariant("d"));
    pattern->VBPropAdd(QStringLiteral("Beta"), VBVariant("b"));
    // The column is shared, so this one line lets any bag of the type edit Alpha; bags[2] needs it
    // for SetVBPropCaption.
    pattern->VBPropInfo(VBVariant("Alpha"))->IsReadOnly = false;
    std::vector<CVBPropsRef> bags;
    for (int i = 0; i < 5; ++i) {
        bags.push_back(std::make_shared<CVBProps>());
        bags.back()->InitFromPattern(*pattern);
    }
    bags[0]->VBPropAdd(QStringLiteral("Gamma"), VBVariant("g"));
    bags[1]->ClearVBPropsForDates();
    // The two writes differ in kind: SetVBPropValue stores without marking anything, while
    // SetVBPropCaption counts as an edit. That is why Beta=B has no mark below and Alpha=A* has
    // one.
    bags[2]->SetVBPropValue(VBVariant("beta"), VBVariant("B"));
    bags[2]->SetVBPropCaption(VBVariant("alpha"), VBVariant("A"));
    auto other = BagOf(QStringLiteral("T"), registry);
    other->VBPropAdd(QStringLiteral("Beta"), VBVariant("o"));
    // Copying with new properties replaces the keys taken from the pattern, so only Beta=o is left
    // of the three.
    bags[3]->Copy(other, true, CVBProps::ModeValuesAndColumns, false);

    const QStringList unchanged{"Alpha=a", "3/1/2024=d", "Beta=b"};
    EXPECT_EQ(keysOf(bags[0]), (QStringList{"Alpha=a", "3/1/2024=d", "Beta=b", "Gamma=g"}));
    EXPECT_EQ(keysOf(bags[1]), (QStringList{"Alpha=a", "Beta=b"}));
    EXPECT_EQ(keysOf(bags[2]), (QStringList{"Alpha=A*", "3/1/2024=d", "Beta=B"}));
    EXPECT_TRUE(bags[2]->IsDirty());
    EXPECT_EQ(keysOf(bags[3]), (QStringList{"Beta=o"}));
    EXPECT_EQ(keysOf(bags[4]), unchanged);
    EXPECT_FALSE(bags[4]->IsDirty());
    EXPECT_EQ(keysOf(pattern), unchanged);
    EXPECT_FALSE(pattern->HasVBProp(QStringLiteral("Gamma")));
    // One column has to lead to two places: Beta is second in bags[1], which lost the date before
    // it, and third in bags[4].
    EXPECT_EQ(bags[1]->VBPropValue(VBVariant("beta")).ToString(), "b");
    EXPECT_EQ(bags[4]->VBPropValue(VBVariant("beta")).ToString(), "b");

    // The set refilled in another order: every bag still finds its own keys.
    pattern->VBPropInfos()->Clear();
    // The new order is nearly the old one reversed, so positions remembered from the former
    // columns would give another key's value. Gamma now comes first, though only bags[0] holds it.
    for (const char *key : {"Gamma", "Beta", "Alpha"})
        pattern->VBPropInfos()->VBPropInfoAdd(QString::fromLatin1(key));
    EXPECT_EQ(bags[0]->VBPropValue(VBVariant("GAMMA")).ToString(), "g");
    EXPECT_EQ(bags[1]->VBPropValue(VBVariant("beta")).ToString(), "b");
    EXPECT_EQ(bags[4]->VBPropValue(VBVariant("beta")).ToString(), "b");
    EXPECT_EQ(bags[4]->VBPropKey(VBVariant(3)), "Beta");
    EXPECT_EQ(pattern->VBPropValue(VBVariant("alpha")).ToString(), "a");
}

// Room taken ahead for values written later changes no value, of the bag or of the bags made
// from its pattern afterwards, whether the later writes fill the room or go beyond it.
TEST_F(PropsTest, RoomTakenAheadKeepsEveryValue)
{
    CVBPropsRef pattern = BagOf(QStringLiteral("T"), registry);
    for (const char *key : {"A", "B", "C", "D", "E", "F"})
        pattern->VBPropAdd(QString::fromLatin1(key));
    pattern->SetVBPropValue(VBVariant("C"), VBVariant("c"));
    auto first = std::make_shared<CVBProps>();
    first->InitFromPattern(*pattern);
    first->SetVBPropValue(VBVariant("E"), VBVariant("e"));
    // At this point the bag has two written values, C from the pattern and E of its own. Taking
    // room must not shift either of them to another key.
    first->ReserveValueRoom(2);
    EXPECT_EQ(ValuesOf(first), (QStringList{"A=", "B=", "C=c", "D=", "E=e", "F="}));
    // Two values into the room, the third beyond it, each before or between those kept.
    for (const char *key : {"A", "D", "F"})
        first->SetVBPropValue(VBVariant(key), VBVariant(QString::fromLatin1(key).toLower()));
    EXPECT_EQ(ValuesOf(first), (QStringList{"A=a", "B=", "C=c", "D=d", "E=e", "F=f"}));
    auto later = std::make_shared<CVBProps>();
    // This bag is made after first was written to. None of first's A, D, E or F may show in it,
    // only the pattern's C and its own B.
    later->InitFromPattern(*pattern);
    later->SetVBPropValue(VBVariant("B"), VBVariant("b"));
    // Asking for no room at all is allowed and changes nothing.
    later->ReserveValueRoom(0);
    EXPECT_EQ(ValuesOf(later), (QStringList{"A=", "B=b", "C=c", "D=", "E=", "F="}));
    EXPECT_EQ(ValuesOf(pattern), (QStringList{"A=", "B=", "C=c", "D=", "E=", "F="}));
}

// Bags compare by their keys' spelling and order; bags of one pattern share them.
TEST_F(PropsTest, SameKeysAreTheSameSpellingInTheSameOrder)
{
    const auto bagWith = [&](std::initializer_list<const char *> keys) {
        CVBPropsRef bag = BagOf(QStringLiteral("K"), registry);
        for (const char *key : keys)
            bag->VBPropAdd(QString::fromLatin1(key));
        return bag;
    };
    // Columns are found without regard to case, so {"Alpha", "BETA"} would look the same as this
    // bag if it were compared by columns. The spelling in the bags themselves decides.
    const CVBPropsRef pattern = bagWith({"Alpha", "Beta"});
    auto fromPattern = std::make_shared<CVBProps>();
    fromPattern->InitFromPattern(*pattern);
    auto emptyCopy = std::make_shared<CVBProps>();
    // The pattern is a temporary that ends with this statement, so what emptyCopy took from it
    // must last without it.
    emptyCopy->InitFromPattern(*BagOf(QStringLiteral("K"), registry));
    const struct
    {
        const char *name;
        CVBPropsRef other;
        bool isSame;
    } cases[] = {
        {"made from it", fromPattern, true},
        {"the same keys added anew", bagWith({"Alpha", "Beta"}), true},
        {"another order", bagWith({"Beta", "Alpha"}), false},
        {"another case", bagWith({"Alpha", "BETA"}), false},
        {"one key fewer", bagWith({"Alpha"}), false},
        {"one key more", bagWith({"Alpha", "Beta", "Gamma"}), false},
        {"no keys", emptyCopy, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pattern->HasSameKeys(*c.other), c.isSame) << c.name;
        // Asked from both sides, because a comparison that ran only over its own keys would accept
        // {"Alpha"} as equal to the start of {"Alpha", "Beta"}.
        EXPECT_EQ(c.other->HasSameKeys(*pattern), c.isSame) << c.name;
    }
    EXPECT_TRUE(emptyCopy->HasSameKeys(*BagOf(QStringLiteral("K"), registry)));
    // A bag that takes a key of its own no longer shares them.
    fromPattern->VBPropAdd(QStringLiteral("Gamma"));
    EXPECT_FALSE(fromPattern->HasSameKeys(*pattern));
}

// A missing key, or a key whose column the set lost, is reported with the error of the value
// look-up, and reads as Empty.
TEST_F(PropsTest, MissingKeysAreReportedWithTheirError)
{
    ReportRecorder heard;
    CVBPropsRef bag = BagOf(QStringLiteral("T"), registry);
    bag->VBPropAdd(QStringLiteral("Name"), VBVariant("Alice"));
    ValueSets events;
    bag->Subscribe(&events);
    bag->VBPropInfos()->VBObj()->Subscribe(&heard);
    EXPECT_TRUE(bag->VBPropValue(VBVariant("Nope")).IsEmpty());
    bag->SetVBPropValue(VBVariant("Nope"), VBVariant(1));
    // The bag keeps Name, but the set no longer has a column for it. From here "Bob" is turned
    // away and "Alice" stays, while a blank is still taken, which leaves one stored write in this
    // test.
    bag->VBPropInfos()->Clear();
    bag->SetVBPropValue(VBVariant("name"), VBVariant("Bob"));
    EXPECT_EQ(bag->Props()[0].Value.ToString(), "Alice");
    bag->SetVBPropValue(VBVariant("name"), VBVariant(""));
    EXPECT_TRUE(bag->VBPropValue(VBVariant("name")).IsEmpty());
    bag->VBPropInfos()->VBObj()->Unsubscribe(&heard);
    bag->Unsubscribe(&events);
    EXPECT_EQ(events.values.size(), 1u); // only the blank value was stored
    const QString text = QStringLiteral("Error Description:  Invalid procedure call "
                                        "or argument\r\nErr Number:  5\r\nErr Source:  %1\r\n"
                                        "    (CVBProps.VBPropValue)");
    // Four reports in two pairs: the first two name CVBProps, because the bag has no key "Nope";
    // the last two name CVBPropInfos, because the bag has its key but the set lacks the column.
    EXPECT_EQ(heard.asserts, QStringList(4, QStringLiteral("VBPropValue")));
    EXPECT_EQ(heard.assertDetails,
              (QStringList{text.arg("CVBProps"), text.arg("CVBProps"), text.arg("CVBPropInfos"),
                           text.arg("CVBPropInfos")}));
}

// A set finds a column by the text of the key, wherever that text lies and whatever became of
// the texts it was asked for before.
TEST_F(PropsTest, ColumnPositionsFollowTheKeysText)
{
    CVBPropInfos set;
    for (const char *key : {"Alpha", "Beta", "Gamma"})
        set.VBPropInfoAdd(QString::fromLatin1(key));
    const QString alpha = QStringLiteral("alpha");
    // Joining two parts gives a text with a buffer of its own, which the assignment below can
    // change in place.
    QString beta = QStringLiteral("Be") + QStringLiteral("ta");
    EXPECT_EQ(set.ColumnPosition(alpha), 0);
    EXPECT_EQ(set.ColumnPosition(beta), 1);
    beta[0] = u'Z'; // the same text buffer, now another key
    // An answer remembered by the buffer's address would still be 1. The text is now "Zeta", which
    // has no column until the next line adds it as the fourth, at position 3.
    EXPECT_EQ(set.ColumnPosition(beta), -1);
    set.VBPropInfoAdd(QStringLiteral("zeta"));
    EXPECT_EQ(set.ColumnPosition(beta), 3);
    set.Clear();
    EXPECT_EQ(set.ColumnPosition(alpha), -1);
    set.VBPropInfoAdd(QStringLiteral("Gamma"));
    set.VBPropInfoAdd(QStringLiteral("ALPHA"));
    // Alpha was at 0 before the set was cleared and is at 1 in the new order, so answers given
    // before the clearing must not outlive it.
    EXPECT_EQ(set.ColumnPosition(alpha), 1);
    EXPECT_EQ(set.ColumnPosition(QStringLiteral("GAMMA")), 0);
    EXPECT_EQ(set.ColumnPosition(beta), -1);
}

TEST_F(PropsTest, ColumnRules)
{
    CVBPropInfo c;
    EXPECT_FALSE(c.IsVisible());
    EXPECT_EQ(c.WidthTwips(), 0);
    EXPECT_EQ(c.CountItems(), 4);
    EXPECT_TRUE(c.IsReadOnly);
    c.SetIsVisible(true);
    // Showing a column takes two steps: without SetIsVisibleAllowed(true), the request to show it
    // is dropped. It is not remembered either, so it has to be made again after the permission.
    EXPECT_FALSE(c.IsVisible());
    c.SetIsVisibleAllowed(true);
    EXPECT_EQ(c.CountItems(), 7);
    c.SetIsVisible(true);
    c.SetIsVisiblePrint(true);
    EXPECT_TRUE(c.IsVisible() && c.IsVisiblePrint());
    c.SetIsVisible(false);
    // Hiding the column takes its print visibility along, although only SetIsVisible was called.
    EXPECT_FALSE(c.IsVisiblePrint());
    // Widths are held between 20 and 20000: 19 and -5 rise to 20, 20001 falls to 20000, and 3000
    // stays as written.
    for (auto [written, read] : {std::pair{19, 20}, {20001, 20000}, {-5, 20}, {3000, 3000}}) {
        SCOPED_TRACE(Row(written));
        c.SetWidthTwips(written);
        EXPECT_EQ(c.WidthTwips(), read);
    }
    // Withdrawing the permission forgets the width. When it is given back, the column starts at
    // 1440 twips, one inch, and not at the 3000 that the loop left.
    c.SetIsVisibleAllowed(false);
    c.SetIsVisibleAllowed(true);
    EXPECT_EQ(c.WidthTwips(), 1440);

    c.LabelDefault = QStringLiteral("Hours");
    // A label of nothing but blanks counts as no label, so the default is read.
    c.SetLabel(QStringLiteral("   "));
    EXPECT_EQ(c.Label(), QStringLiteral("Hours"));
    c.SetVarType(vbDate);
    EXPECT_EQ(c.FormatString, QStringLiteral("Short Date"));
    c.SetDateFormat(1);
    EXPECT_EQ(c.FormatString, QStringLiteral("General Date"));
    // The flag alone does not touch the format of a date column. It takes effect when SetVarType
    // next chooses a format, here for a number.
    c.IsPercent = true;
    EXPECT_EQ(c.FormatString, QStringLiteral("General Date"));
    c.SetVarType(vbDouble);
    EXPECT_EQ(c.FormatString, QStringLiteral("Percent"));

    CVBPropInfo copy;
    c.VBEnum = std::make_shared<CVBEnum>();
    ASSERT_TRUE(copy.Copy(&c));
    // The enum is shared with the source, not copied, while the copy has a runtime id of its own.
    EXPECT_EQ(copy.VBEnum, c.VBEnum);
    EXPECT_EQ(copy.WidthTwips(), 1440);
    EXPECT_EQ(copy.Label(), QStringLiteral("Hours"));
    EXPECT_NE(copy.IDRuntime(), c.IDRuntime());
    EXPECT_EQ(copy.GroupNamesToBeLoaded(), c.GroupNamesToBeLoaded());
    EXPECT_FALSE(copy.Copy(nullptr));
}

TEST_F(PropsTest, SetVisibilitySortAndCopy)
{
    CVBPropsRef parent = BagOf(QStringLiteral("P"), registry);
    std::vector<CVBPropsRef> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(BagOf(QStringLiteral("K"), registry));
        kids.back()->VBPropAdd(QStringLiteral("A"));
        kids.back()->VBPropAdd(QStringLiteral("Hours"));
        kids.back()->VBPropAdd(QStringLiteral("C"));
        parent->AddChild(kids.back());
    }
    // The three kids are of one type, so the set taken from the first serves them all. Its columns
    // are A, Hours and C, in that order.
    CVBPropInfos &set = *kids[0]->VBPropInfos();
    set.VBPropInfo(VBVariant("C"))->SetIsVisibleAllowed(true);
    set.VBPropInfo(VBVariant("A"))->SetIsVisibleAllowed(true);
    // Only the columns that are allowed to be visible are switched on, so Hours stays hidden. The
    // second visible column is C, at position 3 of the whole set; asking for a third gives -1, or
    // no column.
    set.SetVBPropsIsVisible(true);
    EXPECT_EQ(set.VBPropInfosCountIsVisible(), 2);
    EXPECT_EQ(set.IndexFromIndexIsVisible(2), 3);
    EXPECT_EQ(set.IndexFromIndexIsVisible(3), -1);
    EXPECT_EQ(set.VBPropInfoIsVisible(3), nullptr);

    // A key that differs only in case adds no column but changes the spelling of the one there.
    // The next add of "Hours" puts the spelling back for the checks below.
    EXPECT_EQ(set.VBPropInfoAdd(QStringLiteral("hours"))->Key, QStringLiteral("hours"));
    EXPECT_EQ(set.VBPropInfosCount(), 3);
    set.VBPropInfoAdd(QStringLiteral("Hours"));

    auto ids = std::make_shared<VBCollection>();
    ids->Add(VBVariant(kids[2]->IDRuntime()));
    // This number is meant to belong to no child. It has to be passed over without leaving a gap
    // between the two real ids around it.
    ids->Add(VBVariant(12345678 == kids[0]->IDRuntime() ? 1 : 12345678));
    ids->Add(VBVariant(kids[0]->IDRuntime()));
    ASSERT_TRUE(set.SetSortInfo(parent, QStringLiteral("Hours"), 2, ids));
    // The listed children come first in the order of the list, kids[2] and then kids[0]. kids[1],
    // which the list does not name, is kept and follows them.
    EXPECT_EQ(parent->Children(), (std::vector<CVBPropsRef>{kids[2], kids[0], kids[1]}));
    EXPECT_EQ(set.KeyForSortProp(), QStringLiteral("Hours"));
    EXPECT_EQ(set.VBPropInfo(VBVariant("A"))->SortType(), 0);
    // Sort type 0 stands for no sorting: the call succeeds, but the set no longer names a key to
    // sort by.
    ASSERT_TRUE(set.SetSortInfo(parent, QStringLiteral("Hours"), 0, ids));
    EXPECT_EQ(set.KeyForSortProp(), QString());
    // A number listed again finds its child taken already; the others keep their order.
    auto twice = std::make_shared<VBCollection>();
    for (int i = 0; i < 3; ++i)
        twice->Add(VBVariant(kids[0]->IDRuntime()));
    auto withTwin = std::make_shared<VBCollection>();
    for (const CVBPropsRef &kid : {kids[1], kids[0], kids[2]})
        withTwin->Add(VBVariant(kid));
    parent->SetCollRelatedVBProps(withTwin);
    ASSERT_TRUE(set.SetSortInfo(parent, QStringLiteral("Hours"), 1, twice));
    // The order before was 1, 0, 2. Naming kids[0] three times moves it to the front once, and the
    // other two follow as they stood.
    EXPECT_EQ(parent->Children(), (std::vector<CVBPropsRef>{kids[0], kids[1], kids[2]}));
    EXPECT_TRUE(set.SetSortInfo(BagOf(QStringLiteral("Empty"), registry), "A", 1, ids));
    EXPECT_FALSE(set.SetSortInfo(nullptr, "A", 1, ids));

    auto small = std::make_shared<CVBPropInfos>();
    // Here small is the source and has no columns. With false the copy is refused and the three
    // columns stay; with true, below, an empty target takes over the columns with their order and
    // visibility.
    EXPECT_FALSE(set.Copy(small, false));
    EXPECT_EQ(set.VBPropInfosCount(), 3);
    ASSERT_TRUE(small->Copy(kids[0]->VBPropInfos(), true));
    EXPECT_EQ(small->Columns()[1]->Key, QStringLiteral("Hours"));
    EXPECT_TRUE(small->Columns()[2]->IsVisible());

    set.HeaderHeightTwips = 700;
    // Clearing removes the columns but keeps settings of the set itself, such as the header
    // height.
    set.Clear();
    EXPECT_EQ(set.VBPropInfosCount(), 0);
    EXPECT_EQ(set.HeaderHeightTwips, 700);
}

TEST_F(PropsTest, LargeTreeIsFreedWithItsRoot)
{
    const int idsBefore = VBUniqueId::InUse();
    // Weak pointers watch the tree from outside the block without keeping any of it alive. The
    // last leaf and the root stand for the whole.
    std::weak_ptr<CVBProps> watchedLeaf, watchedRoot;
    {
        CVBPropsRef root = BagOf(QStringLiteral("Root"), registry);
        watchedRoot = root;
        CVBPropsRef chainEnd = root;
        for (int folder = 0; folder < 100; ++folder) {
            CVBPropsRef f = BagOf(QStringLiteral("Folder"), registry);
            root->AddChild(f);
            for (int item = 0; item < 990; ++item) {
                CVBPropsRef leaf = BagOf(QStringLiteral("Item"), registry);
                leaf->VBPropAdd(QStringLiteral("Hours"), VBVariant(1.0));
                // The result is dropped on purpose: the call sees to it that the leaf has an id,
                // which it must give back when it is freed.
                leaf->IDRuntime();
                f->AddChild(leaf);
                watchedLeaf = leaf;
            }
        }
        // A deep chain as well: freeing it must not recurse once per level.
        for (int depth = 0; depth < 10000; ++depth) {
            CVBPropsRef next = std::make_shared<CVBProps>();
            next->IDRuntime();
            chainEnd->AddChild(next);
            chainEnd = next;
        }
        // The leaves alone take 100 * 990 = 99000 ids and the chain 10000 more, so at least 109000
        // are in use here.
        EXPECT_GT(VBUniqueId::InUse(), idsBefore + 100000);
    }
    EXPECT_TRUE(watchedRoot.expired());
    EXPECT_TRUE(watchedLeaf.expired());
    // Only the shared columns still hold ids: every bag gave its id back.
    int columns = 0;
    for (const VBVariant &set : *registry)
        columns += set.ToObjectAs<CVBPropInfos>()->VBPropInfosCount();
    EXPECT_EQ(VBUniqueId::InUse(), idsBefore + columns);
}

// Relation keys read through a table give the stored text followed by each entry and its
// column's delimiter, to every reader; writing one of them keeps all of them as text.
TEST_F(PropsTest, RelationKeysReadThroughATableAsText)
{
    CVBPropsRef bag = BagOf(QStringLiteral("Item"), registry);
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Who"), VBVariant()));
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Firm"), VBVariant(QStringLiteral("Old|"))));
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Other"), VBVariant(1)));
    bag->VBPropInfo(VBVariant("Who"))->Delimiter = QStringLiteral(";");
    bag->VBPropInfo(VBVariant("Firm"))->Delimiter = QStringLiteral("|");

    // An entry's texts are given in the order of these keys, the first for Who and the second for
    // Firm. Other is no key of the table and must read as its plain value throughout.
    auto table = std::make_shared<CVBRelationTable>(QStringList{"Who", "Firm"});
    const CVBRelationTable::Delims delims = table->DelimsOf(bag->VBPropInfos());
    ASSERT_NE(delims, nullptr);
    EXPECT_EQ(*delims, (QStringList{";", "|"}));
    const CVBPropsRef ann = BagOf(QStringLiteral("Contact"), registry);
    const CVBPropsRef bob = BagOf(QStringLiteral("Contact"), registry);
    const qint32 a = table->Add(ann, delims, {"Ann", "A Co"}, " Ann ");
    const qint32 b = table->Add(bob, delims, {"ANN", "B Co"}, "ANN");
    EXPECT_EQ(table->Find(ann, delims), a);
    // An entry is found by its bag together with the delimiters it was added with, so bob without
    // them is not found.
    EXPECT_EQ(table->Find(bob, nullptr), -1);
    // With false, " Ann " and "ANN" get the same id: neither the case nor the blanks around a name
    // count. With true the two are told apart.
    EXPECT_EQ(table->NameId(a, false), table->NameId(b, false));
    EXPECT_NE(table->NameId(a, true), table->NameId(b, true));

    bag->RelateTo(table, delims, a);
    bag->RelateTo(table, delims, b);
    // Who had no text of its own, so it starts with the first entry. Firm held "Old|", which stays
    // in front: "Old|", then "A Co|", then "B Co|".
    EXPECT_EQ(bag->VBPropValue(VBVariant("Who")).ToString(), "Ann;ANN;");
    EXPECT_EQ(bag->VBPropValue(VBVariant(qint32(2))).ToString(), "Old|A Co|B Co|");
    EXPECT_EQ(bag->VBPropValue(VBVariant("Other")).ToLong(), 1);
    QStringList stored;
    for (const CVBProp &p : bag->Props())
        stored << p.Value.ToString();
    EXPECT_EQ(stored, (QStringList{"Ann;ANN;", "Old|A Co|B Co|", "1"}));

    auto copy = std::make_shared<CVBProps>();
    ASSERT_TRUE(copy->Copy(bag, true, CVBProps::ModeValuesAndColumns, false));
    // The copy gets the finished text and no table, so it does not depend on the relations of its
    // source.
    EXPECT_EQ(copy->RelationTable(), nullptr);
    EXPECT_EQ(copy->VBPropValue(VBVariant("Firm")).ToString(), "Old|A Co|B Co|");

    bag->SetVBPropValue(VBVariant("Who"), VBVariant(QStringLiteral("Cy;")));
    EXPECT_EQ(bag->RelationTable(), nullptr);
    EXPECT_EQ(bag->VBPropValue(VBVariant("Who")).ToString(), "Cy;");
    EXPECT_EQ(bag->VBPropValue(VBVariant("Firm")).ToString(), "Old|A Co|B Co|");
    // After the write the bag holds plain texts. Relating it again starts from those, so the new
    // entry follows "Cy;" and Ann does not come back.
    bag->RelateTo(table, delims, b);
    EXPECT_EQ(bag->VBPropValue(VBVariant("Who")).ToString(), "Cy;ANN;");
}

// A list that many bags relate to alike is shared: each bag takes it, but for the positions it
// leaves out, between entries of its own, and reads the same text as with the entries related
// one by one.
TEST_F(PropsTest, BagsRelateToASharedListLessWhatEachLeavesOut)
{
    auto table = std::make_shared<CVBRelationTable>(QStringList{"Who"});
    CVBPropsRef pattern = BagOf(QStringLiteral("Item"), registry);
    ASSERT_TRUE(pattern->VBPropAdd(QStringLiteral("Who"), VBVariant("X;")));
    pattern->VBPropInfo(VBVariant("Who"))->Delimiter = QStringLiteral(";");
    const CVBRelationTable::Delims delims = table->DelimsOf(pattern->VBPropInfos());
    ASSERT_NE(delims, nullptr);
    // Twenty entries: a list that short is kept as one, and cut in few places too.
    auto shared = std::make_shared<std::vector<qint32>>();
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("N%1").arg(i);
        shared->push_back(
            table->Add(BagOf(QStringLiteral("Contact"), registry), delims, {name}, name));
    }
    // This entry is not part of the shared list. It marks where a bag's own relations stand before
    // and after the list.
    const qint32 own = table->Add(BagOf(QStringLiteral("Contact"), registry), delims, {"Own"},
                                  QStringLiteral("Own"));

    // skipped holds positions in the shared list, not entry numbers. As the name at position i is
    // "N" and i, kept is simply what remains of 0 to 19 after them.
    struct Case
    {
        const char *name;
        int ownBefore;
        std::vector<qint32> skipped;
        int ownAfter;
        std::vector<int> kept; // the names taken from the list, in order
    };
    const Case cases[] = {
        {"whole list", 0, {}, 0, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                  10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"first and last left out, own around",
         1,
         {0, 19},
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"one left out in the middle",
         2,
         {4},
         0,
         {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"two left out, own around",
         1,
         {4, 9},
         2,
         {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"cut in many places",
         0,
         {1, 3, 5, 7, 9, 11, 13, 15, 17},
         1,
         {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 19}},
        {"all left out",
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         1,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto bag = std::make_shared<CVBProps>();
        bag->InitFromPattern(*pattern);
        // The order of the three steps is the order of the text: own entries, then the shared
        // list, then own entries again. A bag therefore cannot treat the list as its only content.
        for (int i = 0; i < c.ownBefore; ++i)
            bag->RelateTo(table, delims, own);
        bag->RelateTo(table, delims, shared, c.skipped);
        for (int i = 0; i < c.ownAfter; ++i)
            bag->RelateTo(table, delims, own);
        // "X;" is the text stored in the pattern and stands before any entry. With the first and
        // last left out, the whole text is "X;Own;N1;" and so on up to "N18;Own;".
        QString expected = QStringLiteral("X;") + QStringLiteral("Own;").repeated(c.ownBefore);
        for (int kept : c.kept)
            expected += QStringLiteral("N%1;").arg(kept);
        expected += QStringLiteral("Own;").repeated(c.ownAfter);
        EXPECT_EQ(bag->VBPropValue(VBVariant("Who")).ToString(), expected);
        // The entries read one by one give the same text.
        QString who = QStringLiteral("X;");
        // The entries come with the skipped ones already gone and the bag's own in their places.
        // Value gives the text for the table's first key without the delimiter, which is added
        // here.
        for (qint32 entry : bag->RelatedEntries())
            who += table->Value(entry, 0) + QStringLiteral(";");
        EXPECT_EQ(who, expected);
        // Each entry ends in one delimiter, and the stored "X;" adds one that belongs to no entry.
        // The whole list gives 21 of them for 20 entries.
        EXPECT_EQ(bag->RelatedEntries().size(), size_t(expected.count(u';') - 1));
    }
}

// Bags made from one pattern find the places of a table's keys once; a bag whose own keys
// moved (a date before them cleared), before it relates or after, reads its own keys.
TEST_F(PropsTest, BagsOfOnePatternRelateAloneWhenTheirKeysMove)
{
    CVBPropsRef pattern = BagOf(QStringLiteral("T"), registry);
    ASSERT_TRUE(pattern->VBPropAdd(QStringLiteral("3/1/2024"), VBVariant("d")));
    ASSERT_TRUE(pattern->VBPropAdd(QStringLiteral("Who"), VBVariant()));
    ASSERT_TRUE(pattern->VBPropAdd(QStringLiteral("Firm"), VBVariant("F;")));
    for (const char *key : {"Who", "Firm"})
        pattern->VBPropInfo(VBVariant(key))->Delimiter = QStringLiteral(";");
    auto table = std::make_shared<CVBRelationTable>(QStringList{"Who", "Firm"});
    const CVBRelationTable::Delims delims = table->DelimsOf(pattern->VBPropInfos());
    ASSERT_NE(delims, nullptr);
    const qint32 ann =
        table->Add(BagOf(QStringLiteral("Contact"), registry), delims, {"Ann", "A Co"}, "Ann");
    std::vector<CVBPropsRef> bags;
    for (int i = 0; i < 3; ++i) {
        bags.push_back(std::make_shared<CVBProps>());
        bags.back()->InitFromPattern(*pattern);
    }

    // Counted from 0, Who and Firm stand at 1 and 2 in the pattern, and at 0 and 1 once the date
    // is cleared. bags[0] keeps the date, bags[1] clears it before relating and bags[2] after, so
    // places found for one of them do not hold for the others.
    bags[0]->RelateTo(table, delims, ann);
    bags[1]->ClearVBPropsForDates();
    // A list of entries relates them one after the other. The same entry twice gives its text
    // twice, with no check for duplicates.
    bags[1]->RelateTo(table, delims, std::vector<qint32>{ann, ann});
    bags[2]->RelateTo(table, delims, ann);
    bags[2]->ClearVBPropsForDates();

    EXPECT_EQ(ValuesOf(bags[0]), (QStringList{"3/1/2024=d", "Who=Ann;", "Firm=F;A Co;"}));
    EXPECT_EQ(ValuesOf(bags[1]), (QStringList{"Who=Ann;Ann;", "Firm=F;A Co;A Co;"}));
    EXPECT_EQ(ValuesOf(bags[2]), (QStringList{"Who=Ann;", "Firm=F;A Co;"}));
    EXPECT_EQ(bags[1]->VBPropValue(VBVariant("firm")).ToString(), "F;A Co;A Co;");
    // Relating the bags must not reach the pattern they were made from, where Who is still without
    // text.
    EXPECT_EQ(ValuesOf(pattern), (QStringList{"3/1/2024=d", "Who=", "Firm=F;"}));
}

// A write by column position stores as a write by key does: blanks read the column's default,
// a relation key turns the relations into text, and a key found only by a walk or missing is
// written or reported through its key.
TEST_F(PropsTest, WritesByColumnPositionStoreAsWritesByKey)
{
    CVBPropsRef bag = BagOf(QStringLiteral("Item"), registry);
    for (const char *key : {"Who", "Rate", "Late"})
        ASSERT_TRUE(bag->VBPropAdd(QString::fromLatin1(key), VBVariant()));
    // The set refilled without Late, whose column comes back only after the bag looked its
    // keys up: Late is then found by a walk, not through its column.
    bag->VBPropInfos()->Clear();
    for (const char *key : {"Who", "Rate"})
        bag->VBPropInfos()->VBPropInfoAdd(QString::fromLatin1(key));
    // This is more than a check: it makes the bag look up its keys while Late has no column. If it
    // stood after the next line, Late could be found through its column and the case would not be
    // tested.
    ASSERT_TRUE(bag->HasVBProp(QStringLiteral("Who")));
    bag->VBPropInfos()->VBPropInfoAdd(QStringLiteral("Late"));
    // Spare is the opposite case of Late: a column to which this bag has no property.
    bag->VBPropInfos()->VBPropInfoAdd(QStringLiteral("Spare"));
    bag->VBPropInfo(VBVariant("Who"))->Delimiter = QStringLiteral(";");
    bag->VBPropInfo(VBVariant("Rate"))->ValueDefault = VBVariant(50);
    ASSERT_TRUE(bag->HasOrphanKeys());
    const CVBPropInfos &set = *bag->VBPropInfos();
    const int who = set.ColumnPosition("Who"), rate = set.ColumnPosition("Rate");
    const int late = set.ColumnPosition("Late"), spare = set.ColumnPosition("Spare");
    ASSERT_EQ(std::vector<int>({who, rate, late, spare}), std::vector<int>({0, 1, 2, 3}));

    auto table = std::make_shared<CVBRelationTable>(QStringList{"Who"});
    const CVBRelationTable::Delims delims = table->DelimsOf(bag->VBPropInfos());
    bag->RelateTo(table, delims, table->Add(BagOf("Contact", registry), delims, {"Ann"}, "Ann"));
    ValueSets events;
    bag->Subscribe(&events);
    ReportRecorder heard;
    bag->VBPropInfos()->VBObj()->Subscribe(&heard);

    bag->SetVBPropValueOfColumn(rate, "Rate", VBVariant(9));
    EXPECT_EQ(bag->VBPropValue(VBVariant("Rate")).ToLong(), 9);
    bag->SetVBPropValueOfColumn(rate, "Rate", VBVariant(""));
    EXPECT_EQ(bag->VBPropValue(VBVariant("Rate")).ToLong(), 50);
    // Writing Rate leaves the relation alone, as Rate is no key of the table. Only the write to
    // Who, next, turns it into text and lets go of the table.
    EXPECT_EQ(bag->VBPropValue(VBVariant("Who")).ToString(), "Ann;");
    bag->SetVBPropValueOfColumn(who, "Who", VBVariant("Bo;"));
    EXPECT_EQ(bag->RelationTable(), nullptr);
    EXPECT_EQ(bag->VBPropValue(VBVariant("Who")).ToString(), "Bo;");
    bag->SetVBPropValueOfColumn(late, "Late", VBVariant("x"));
    EXPECT_EQ(bag->VBPropValue(VBVariant("Late")).ToString(), "x");
    EXPECT_TRUE(heard.asserts.isEmpty());
    bag->SetVBPropValueOfColumn(spare, "Spare", VBVariant("y"));
    // Spare's column position is valid, but the bag has no such property. The write is reported,
    // adds no property and does not reach the observer.
    EXPECT_EQ(heard.asserts, QStringList{"VBPropValue"});
    EXPECT_EQ(bag->VBPropsCount(), 3);

    QStringList told;
    for (const VBVariant &v : events.values)
        told << v.ToString();
    // The second text is the blank as it was written, not the default of 50 that Rate then reads.
    // "y" is missing because it was refused.
    EXPECT_EQ(told, (QStringList{"9", "", "Bo;", "x"}));
    bag->VBPropInfos()->VBObj()->Unsubscribe(&heard);
    bag->Unsubscribe(&events);
}

// Bags made from one pattern find the relation keys of a table in the same places, until one
// of them changes its keys or relates through a table of other keys.
TEST_F(PropsTest, RelationKeysAreFoundInEachBagsOwnPlaces)
{
    CVBPropsRef pattern = BagOf(QStringLiteral("Item"), registry);
    pattern->VBPropAdd(QStringLiteral("3/1/2024"), VBVariant("d"));
    pattern->VBPropAdd(QStringLiteral("Who"), VBVariant());
    pattern->VBPropAdd(QStringLiteral("Firm"), VBVariant("Old|"));
    pattern->VBPropInfo(VBVariant("Who"))->Delimiter = QStringLiteral(";");
    pattern->VBPropInfo(VBVariant("Firm"))->Delimiter = QStringLiteral("|");
    std::vector<CVBPropsRef> bags;
    for (int i = 0; i < 3; ++i) {
        bags.push_back(std::make_shared<CVBProps>());
        bags.back()->InitFromPattern(*pattern);
    }
    auto both = std::make_shared<CVBRelationTable>(QStringList{"Who", "Firm"});
    // Firm is key 1 in the first table and key 0 in this one. Places found for the first table
    // would put a firm's text into the wrong property here.
    auto firmOnly = std::make_shared<CVBRelationTable>(QStringList{"Firm"});
    const auto bothDelims = both->DelimsOf(pattern->VBPropInfos());
    const auto firmDelims = firmOnly->DelimsOf(pattern->VBPropInfos());
    const qint32 ann = both->Add(BagOf("Contact", registry), bothDelims, {"Ann", "A Co"}, "Ann");
    const qint32 bco = firmOnly->Add(BagOf("Contact", registry), firmDelims, {"B Co"}, "B Co");

    bags[0]->RelateTo(both, bothDelims, ann);
    bags[1]->ClearVBPropsForDates();
    bags[1]->RelateTo(both, bothDelims, ann);
    bags[2]->RelateTo(firmOnly, firmDelims, bco);
    const auto texts = [](const CVBPropsRef &bag) {
        QStringList out;
        for (const CVBProp &p : bag->Props())
            out << p.Key + "=" + p.Value.ToString();
        return out;
    };
    // Where Who and Firm stand depends on the bag, and which of them gets text depends on its
    // table: bags[2] relates through Firm alone, so its Who stays without text.
    EXPECT_EQ(texts(bags[0]), (QStringList{"3/1/2024=d", "Who=Ann;", "Firm=Old|A Co|"}));
    EXPECT_EQ(texts(bags[1]), (QStringList{"Who=Ann;", "Firm=Old|A Co|"}));
    EXPECT_EQ(texts(bags[2]), (QStringList{"3/1/2024=d", "Who=", "Firm=Old|B Co|"}));
    // The answer is the key's index in the table the bag relates through, not its place in the
    // bag. It is -1 for Who in bags[2], although that bag has the property.
    EXPECT_EQ(bags[1]->RelationKeyOf("Firm"), 1);
    EXPECT_EQ(bags[2]->RelationKeyOf("Who"), -1);
    EXPECT_EQ(bags[2]->RelationKeyOf("Firm"), 0);
}

// Whether a relation key had text before its entries counts a blank value as its column's
// default, as reading the key does.
TEST_F(PropsTest, RelationBaseTextIsTheStoredTextOrTheColumnDefault)
{
    // Each property is a case of its own: Who has neither value nor default, Firm a blank with a
    // default text, Dept a text, Code the number 0, and Grade nothing but a default number.
    CVBPropsRef bag = BagOf(QStringLiteral("Item"), registry);
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Who"), VBVariant()));
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Firm"), VBVariant(QString())));
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Dept"), VBVariant(QStringLiteral("D;"))));
    // Values that are no text count by the text they give.
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Code"), VBVariant(qint32(0))));
    ASSERT_TRUE(bag->VBPropAdd(QStringLiteral("Grade"), VBVariant()));
    bag->VBPropInfo(VBVariant("Firm"))->ValueDefault = VBVariant(QStringLiteral("Co;"));
    bag->VBPropInfo(VBVariant("Grade"))->ValueDefault = VBVariant(qint32(3));
    for (const char *key : {"Who", "Firm", "Dept", "Code", "Grade"})
        bag->VBPropInfo(VBVariant(key))->Delimiter = QStringLiteral(";");

    // The table spells "who" in lower case while the bag has "Who", so its keys have to be found
    // in any case.
    auto table =
        std::make_shared<CVBRelationTable>(QStringList{"who", "Firm", "Dept", "Code", "Grade"});
    const CVBRelationTable::Delims delims = table->DelimsOf(bag->VBPropInfos());
    ASSERT_NE(delims, nullptr);
    const qint32 ann = table->Add(BagOf(QStringLiteral("Contact"), registry), delims,
                                  {"Ann", "A Co", "Sales", "7", "B"}, "Ann");
    bag->RelateTo(table, delims, ann);
    // The argument is the index of a key in the table, so 0 is Who, the only key with no text
    // before its entry.
    EXPECT_TRUE(bag->IsRelationBaseEmpty(0));
    EXPECT_FALSE(bag->IsRelationBaseEmpty(1));
    EXPECT_FALSE(bag->IsRelationBaseEmpty(2));
    EXPECT_FALSE(bag->IsRelationBaseEmpty(3));
    EXPECT_FALSE(bag->IsRelationBaseEmpty(4));
    // A zero still has a text: "0" is followed by the entry "7" and the delimiter, which gives
    // "07;". Grade does the same with its default, "3" and then "B;".
    EXPECT_EQ(bag->VBPropValue(VBVariant("Code")).ToString(), "07;");
    EXPECT_EQ(bag->VBPropValue(VBVariant("Grade")).ToString(), "3B;");
    EXPECT_EQ(bag->VBPropValue(VBVariant("Who")).ToString(), "Ann;");
    EXPECT_EQ(bag->VBPropValue(VBVariant("Firm")).ToString(), "Co;A Co;");
    EXPECT_EQ(bag->VBPropValue(VBVariant("Dept")).ToString(), "D;Sales;");
}
