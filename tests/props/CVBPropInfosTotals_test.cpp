#include "PropsTestBags.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace PropsTestBags;

// Grouping and its totals take fast paths (the groups of a shared list of contacts found once
// per grouping column, sums from the children's kept values and by sets of children). These
// tests hold them to the plain way, every child walked and added on its own.

namespace {

// Turns the fast paths off for its lifetime.
class PlainPaths
{
public:
    PlainPaths() { CVBPropInfos::SetFastPathsUsed(false); }
    ~PlainPaths() { CVBPropInfos::SetFastPathsUsed(true); }
    PlainPaths(const PlainPaths &) = delete;
    PlainPaths &operator=(const PlainPaths &) = delete;
};

// A value as text that tells apart every bit of it and its type: -0 from 0, a Single from a
// Double, money by its units.
QString Exact(const VBVariant &value)
{
    const QString type = QString::number(int(value.VarType()));
    switch (value.VarType()) {
    case vbDouble:
    case vbSingle: {
        const double d = value.ToDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return type + QLatin1Char(':') + QString::number(bits, 16) + QLatin1Char('=') +
               QString::number(d, 'g', 17);
    }
    case vbCurrency:
        return type + QLatin1Char(':') + QString::number(value.ToCurrency().Units());
    default:
        return type + QLatin1Char(':') + value.ToString();
    }
}

// A grouped tree as lines, one per bag and one per value, each line naming where it lies, so
// that the first line two trees differ in names the group, member or value. A bill item is
// written by its subject alone: both trees hold the same items.
void Dump(const CVBPropsRef &bag, const QString &where, QStringList &out)
{
    if (bag->TypeNameObjRuntime() == QStringLiteral("Item")) {
        out << where + QStringLiteral(" member ") + Get(bag, "Subject").ToString();
        return;
    }
    const QString at = where + QLatin1Char('/') + bag->Caption();
    out << at + QStringLiteral(" group=") + bag->GroupPropKey + QLatin1Char('|') +
               bag->GroupPropValue + QStringLiteral(" summary=") +
               QString::number(int(bag->IsSummary));
    for (const CVBProp &p : bag->Props())
        out << at + QLatin1Char(' ') + p.Key + QLatin1Char('=') + Exact(p.Value);
    if (const CVBPropsRef &summary = bag->VBPropsCollRelatedVBPropsSummary())
        Dump(summary, at + QStringLiteral(" (summary)"), out);
    for (const CVBPropsRef &child : bag->Children())
        Dump(child, at, out);
}

// A folder of bill items grouped by a delimited contact column and by a kind; groups and levels
// total the hours and the fees.
class TotalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        level = Bag("Level", registry, {"Name", "Hours", "Fee"});
        group = Bag("Group", registry, {"Name", "Hours", "Fee", "Contact"});
        for (const CVBPropsRef &bag : {level, group}) {
            Column(bag, "Hours").SummaryType = vbSummarySum;
            Column(bag, "Fee").SummaryType = vbSummarySum;
            Column(bag, "Fee").SetVarType(vbCurrency);
        }
        Column(group, "Contact").SetFromGroupKey = VBVariant("Contacts");
        group->VBPropInfos()->SetVBPropsGroupFormatDefault(level);
        folder = Bag("Folder", registry, {"Name"});
        Set(folder, "Name", VBVariant("Inbox"));
        folder->ImageKey = QStringLiteral("OLMAPIFolder");

        model = NewItem();
        CVBPropInfo &contacts = Column(model, "Contacts");
        contacts.IsGroupProp = true;
        contacts.IsGroupPropDelimited = true;
        contacts.Delimiter = QStringLiteral(";");
        contacts.SetLabel(QStringLiteral("Contacts"));
        Column(model, "Kind").IsGroupProp = true;
        Column(model, "Kind").SetLabel(QStringLiteral("Kind"));
        Column(model, "Hours").SummaryType = vbSummarySum;
        Column(model, "Hours").SetVarType(vbDouble);
        Column(model, "Fee").SummaryType = vbSummarySum;
        Column(model, "Fee").SetVarType(vbCurrency);
        model->VBPropInfos()->SetVBPropsGroupFormatDefault(group);
        table = std::make_shared<CVBRelationTable>(QStringList{"Contacts"});
        delims = table->DelimsOf(model->VBPropInfos());
    }
    void TearDown() override { CVBPropInfos::RegistryClear(registry); }

    CVBPropsRef NewItem() const
    {
        return Bag("Item", registry, {"Subject", "Contacts", "Kind", "Hours", "Fee"});
    }
    qint32 Entry(const QString &name)
    {
        return table->Add(Bag("Contact", registry, {"Name"}), delims, {name}, name);
    }
    // A shared list of the contacts named, one entry each.
    CVBRelatedEntries::Shared List(const QStringList &names)
    {
        auto list = std::make_shared<std::vector<qint32>>();
        for (const QString &name : names)
            list->push_back(Entry(name));
        return list;
    }
    CVBPropsRef Regroup() const
    {
        return folder->VBPropInfos()->LoadChildrenGroups(
            folder, QStringLiteral("All"), QStringLiteral("By "), true, QStringLiteral("(none)"),
            false, true, reporter, std::make_shared<CVBString>());
    }
    static CVBPropsRef Find(const CVBPropsRef &bag, const QString &caption)
    {
        for (const CVBPropsRef &child : bag->Children()) {
            if (child->Caption() == caption)
                return child;
        }
        return nullptr;
    }

    VBCollectionRef registry = std::make_shared<VBCollection>();
    CVBPropsRef level, group, folder, model;
    std::shared_ptr<CVBRelationTable> table;
    CVBRelationTable::Delims delims;
    CVBObjRef reporter = std::make_shared<CVBObj>();
};

QStringList Names(const char *prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromLatin1(prefix) + QString::number(i);
    return names;
}

} // namespace

// Each row groups a few items by hand: the named group holds the members and hours worked out
// by hand. The items take one shared list N0 to N19 of contacts but the places skipped, and
// relate to contacts of their own after it, or name their contacts in text.
TEST_F(TotalsTest, SharedListsAndSumsBySetsByHand)
{
    struct Item
    {
        const char *subject;
        double hours;
        std::vector<qint32> skipped; // places of the list left out
        QStringList own;             // contacts related one by one
        const char *text;            // contacts in text, for an item without the list
    };
    struct Case
    {
        const char *name;
        std::vector<Item> items;
        const char *groupName;
        QStringList members;
        double hours;
    };
    const Case cases[] = {
        // What x1 left out is not still counted when x2 leaves out the same place.
        {"two items leave out one place",
         {{"x0", 1, {}, {}, nullptr}, {"x1", 2, {0}, {}, nullptr}, {"x2", 4, {0}, {}, nullptr}},
         "N0",
         {"x0"},
         1},
        // x1 leaves out N0 and N1 and names N1 itself: it is N1's, not N0's.
        {"a place left out and named again",
         {{"x0", 1, {}, {}, nullptr}, {"x1", 2, {0, 1}, {"N1"}, nullptr}},
         "N1",
         {"x0", "x1"},
         3},
        {"a place left out and named again, the other place",
         {{"x0", 1, {}, {}, nullptr}, {"x1", 2, {0, 1}, {"N1"}, nullptr}},
         "N0",
         {"x0"},
         1},
        // 1 + 0.1 = 1.1, + 0.25 = 1.35: a tenth is on no binary grid, so the group is summed
        // row by row; without it, 1.25.
        {"a tenth after a whole hour",
         {{"a", 1, {}, {}, "W"}, {"b", 0.1, {}, {}, "W"}, {"c", 0.25, {}, {}, "W"}},
         "W",
         {"a", "b", "c"},
         1.35},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        registry = std::make_shared<VBCollection>();
        SetUp();
        const CVBRelatedEntries::Shared list = List(Names("N", 20));
        for (const Item &i : c.items) {
            const CVBPropsRef item = NewItem();
            Set(item, "Subject", VBVariant(i.subject));
            Set(item, "Hours", VBVariant(i.hours));
            if (i.text) {
                Set(item, "Contacts", VBVariant(i.text));
            } else {
                item->RelateTo(table, delims, list, i.skipped);
                std::vector<qint32> own;
                for (const QString &name : i.own)
                    own.push_back(Entry(name));
                if (!own.empty())
                    item->RelateTo(table, delims, own);
            }
            folder->AddChild(item);
        }
        for (const bool isFast : {true, false}) {
            SCOPED_TRACE(isFast ? "fast paths" : "plain way");
            std::optional<PlainPaths> plain;
            if (!isFast)
                plain.emplace();
            const CVBPropsRef byContact = Find(Regroup(), QStringLiteral("Contacts"));
            ASSERT_NE(byContact, nullptr);
            const CVBPropsRef g = Find(byContact, QString::fromLatin1(c.groupName));
            ASSERT_NE(g, nullptr);
            QStringList members;
            for (const CVBPropsRef &child : g->Children())
                members << Get(child, "Subject").ToString();
            EXPECT_EQ(members, c.members);
            EXPECT_DOUBLE_EQ(Get(g, "Hours").ToDouble(), c.hours);
        }
    }
}

// Seeded random folders: items that take shared lists of contacts with gaps, relate to contacts
// of their own (often one their list leaves out), or name contacts in text; hours in quarters,
// tenths and thirds, negative, -0, empty or no number; fees in cents, negative, near the limit
// of money, empty or no number. Grouped with the fast paths and without, both trees are alike
// group by group, member by member and value by value, to the bit.
TEST_F(TotalsTest, FastPathsGiveThePlainTotalsOnRandomFolders)
{
    constexpr int kSeeds = 24;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TearDown();
        registry = std::make_shared<VBCollection>();
        SetUp();
        std::mt19937 random{quint32(seed)};
        const auto chance = [&](double p) {
            return std::uniform_real_distribution<double>(0, 1)(random) < p;
        };
        const auto pick = [&](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };
        // A few contacts named more than once, as namesakes are.
        const QStringList contacts = Names("C", 24);
        std::vector<CVBRelatedEntries::Shared> lists;
        for (int l = 0, count = 1 + pick(3); l < count; ++l) {
            QStringList names;
            for (int i = 0, size = 16 + pick(10); i < size; ++i)
                names << contacts[pick(int(contacts.size()))];
            lists.push_back(List(names));
        }
        // Some folders hold odd values seldom, so that many groups are summed by sets.
        const double oddness = seed % 3 == 0 ? 0.0 : seed % 3 == 1 ? 0.03 : 0.25;
        const auto hours = [&]() -> VBVariant {
            if (chance(oddness)) {
                switch (pick(7)) {
                case 0:
                    return VBVariant(pick(30) / 10.0);
                case 1:
                    return VBVariant(pick(30) / 3.0);
                case 2:
                    return VBVariant(-0.0);
                case 3:
                    return VBVariant();
                case 4:
                    return VBVariant("abc");
                case 5:
                    return VBVariant("2.5");
                default:
                    return VBVariant(1e-17);
                }
            }
            return VBVariant((pick(40) - 8) / 4.0);
        };
        const auto fee = [&]() -> VBVariant {
            if (chance(oddness)) {
                switch (pick(4)) {
                case 0:
                    return VBVariant();
                case 1:
                    return VBVariant("n/a");
                case 2:
                    return VBVariant(2.5);
                default:
                    return VBVariant("12.34");
                }
            }
            return VBVariant(VBCurrency::FromUnits(qint64(pick(200000) - 40000) * 100));
        };
        const int itemCount = 40 + pick(80);
        // Amounts near the limit of money, +, - and + in this order: the folder's total can be
        // made, a group's without the one between may not. A value that is no money stops the
        // totals at the first group that holds it.
        std::vector<VBVariant> fees(static_cast<size_t>(itemCount));
        std::generate(fees.begin(), fees.end(), fee);
        if (seed % 4 == 1) {
            int at = 0;
            for (const qint64 sign : {1, -1, 1}) {
                at += 1 + pick(itemCount / 3 - 1);
                fees[size_t(at)] = VBVariant(VBCurrency::FromUnits(sign * 9000000000000000000LL));
            }
        }
        if (seed % 6 == 5)
            fees[size_t(pick(itemCount))] = VBVariant(pick(2) ? std::nan("") : HUGE_VAL);
        for (int n = 0; n < itemCount; ++n) {
            const CVBPropsRef item = NewItem();
            Set(item, "Subject", VBVariant(QStringLiteral("i%1").arg(n)));
            Set(item, "Hours", hours());
            Set(item, "Fee", fees[size_t(n)]);
            Set(item, "Kind", VBVariant(QString(QLatin1Char(char('A' + pick(3))))));
            const int shape = pick(10);
            if (shape < 6) {
                const CVBRelatedEntries::Shared &list = lists[size_t(pick(int(lists.size())))];
                std::vector<qint32> skipped;
                for (int s = 0, count = pick(3); s < count; ++s)
                    skipped.push_back(pick(int(list->size())));
                std::sort(skipped.begin(), skipped.end());
                skipped.erase(std::unique(skipped.begin(), skipped.end()), skipped.end());
                item->RelateTo(table, delims, list, skipped);
                std::vector<qint32> own;
                for (int o = 0, count = pick(3); o < count; ++o) {
                    // Mostly a contact the list leaves out here, else any.
                    const bool isSkipped = !skipped.empty() && chance(0.7);
                    own.push_back(isSkipped
                                      ? (*list)[size_t(skipped[size_t(pick(int(skipped.size())))])]
                                      : Entry(contacts[pick(int(contacts.size()))]));
                }
                if (!own.empty())
                    item->RelateTo(table, delims, own);
            } else if (shape < 8) {
                std::vector<qint32> own;
                for (int o = 0, count = 1 + pick(3); o < count; ++o)
                    own.push_back(Entry(contacts[pick(int(contacts.size()))]));
                item->RelateTo(table, delims, own);
            } else if (shape < 9) {
                Set(item, "Contacts",
                    VBVariant(contacts[pick(int(contacts.size()))] + QLatin1Char(';') +
                              contacts[pick(int(contacts.size()))]));
            }
            folder->AddChild(item);
        }
        // What the user is told belongs to the result.
        QStringList fast;
        {
            const ReportRecorder heard(reporter);
            Dump(Regroup(), QString(), fast);
            fast << heard.noticeTexts;
        }
        QStringList plain;
        {
            const PlainPaths off;
            const ReportRecorder heard(reporter);
            Dump(Regroup(), QString(), plain);
            plain << heard.noticeTexts;
        }
        ASSERT_GT(fast.size(), itemCount);
        const auto differ = std::mismatch(fast.begin(), fast.end(), plain.begin(), plain.end());
        EXPECT_EQ(differ.first == fast.end() ? QString() : *differ.first,
                  differ.second == plain.end() ? QString() : *differ.second);
        EXPECT_EQ(fast.size(), plain.size());
    }
}

// A total that cannot be made, a fee past the limit of money or a value that is no number, is
// told once, naming its group and column, and its cell shows no figure: not the part added
// before the failure as if it were the whole. Totals after it are not made.
TEST_F(TotalsTest, AnIncompleteTotalIsToldAndShowsNoFigure)
{
    const VBVariant nearLimit(VBCurrency::FromUnits(9000000000000000000LL));
    const VBVariant belowLimit(VBCurrency::FromUnits(-9000000000000000000LL));
    struct Case
    {
        const char *name;
        VBVariant fees[3]; // of items of the kinds A, B and A
        const char *level, *group;
    };
    const Case cases[] = {
        // The folder's total is +, - and + and can be made; A's is + and +.
        {"past the limit of money", {nearLimit, belowLimit, nearLimit}, "Kind", "A"},
        {"no number", {Money("10"), Money("5"), VBVariant(std::nan(""))}, nullptr, "All"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        registry = std::make_shared<VBCollection>();
        SetUp();
        const char *const kinds[] = {"A", "B", "A"};
        for (size_t i = 0; i < std::size(kinds); ++i) {
            const CVBPropsRef item = NewItem();
            Set(item, "Subject", VBVariant(QStringLiteral("i%1").arg(i)));
            Set(item, "Kind", VBVariant(kinds[i]));
            Set(item, "Hours", VBVariant(1.5));
            Set(item, "Fee", c.fees[i]);
            folder->AddChild(item);
        }
        const ReportRecorder heard(reporter);
        const CVBPropsRef grouped = Regroup();
        ASSERT_NE(grouped, nullptr);
        ASSERT_EQ(heard.noticeTexts.size(), 1) << heard.noticeTexts.join('\n').toStdString();
        const QString told = heard.noticeTexts.front();
        EXPECT_TRUE(told.contains(QStringLiteral("Fee")) &&
                    told.contains(QStringLiteral(" in %1").arg(QString::fromLatin1(c.group))))
            << told.toStdString();
        const CVBPropsRef level = c.level ? Find(grouped, QString::fromLatin1(c.level)) : grouped;
        ASSERT_NE(level, nullptr);
        const CVBPropsRef g = c.level ? Find(level, QString::fromLatin1(c.group))
                                      : Find(grouped, QStringLiteral("All"));
        ASSERT_NE(g, nullptr);
        for (const CVBPropsRef &bag : {g, g->VBPropsCollRelatedVBPropsSummary()}) {
            ASSERT_NE(bag, nullptr);
            EXPECT_TRUE(Get(bag, "Fee").IsEmpty()) << Get(bag, "Fee").ToString().toStdString();
        }
    }
}

// A group summed again after its items changed keeps no total of before when the new one cannot
// be made; the set that sums it tells its own hearers, outside a grouping.
TEST_F(TotalsTest, AGroupSummedAgainKeepsNoOldTotal)
{
    for (const char *fee : {"1", "2"}) {
        const CVBPropsRef item = NewItem();
        Set(item, "Kind", VBVariant("A"));
        Set(item, "Fee", Money(fee));
        folder->AddChild(item);
    }
    const CVBPropsRef a = Find(Find(Regroup(), QStringLiteral("Kind")), QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(Get(a, "Fee"), Money("3"));
    for (const CVBPropsRef &item : a->Children())
        Set(item, "Fee", VBVariant(VBCurrency::FromUnits(9000000000000000000LL)));
    const CVBPropInfosRef set = a->VBPropInfos();
    const ReportRecorder heard(set->VBObj());
    EXPECT_FALSE(set->SummarizeCollRelatedVBPropsRecursive(a, std::make_shared<CVBString>()));
    EXPECT_TRUE(Get(a, "Fee").IsEmpty()) << Get(a, "Fee").ToString().toStdString();
    ASSERT_EQ(heard.noticeTexts.size(), 1);
    EXPECT_TRUE(heard.noticeTexts.front().contains(QStringLiteral("Fee in A")));
}
