#include "CVBPropValues.h"
#include "CVBProps.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace {

// A value's kind and content, so that Empty, Null, "" and 0 stay apart.
QString Shown(const VBVariant &v)
{
    return QString::number(v.VarType()) + QLatin1Char(':') +
           (v.IsNull() ? QString() : v.ToString());
}

} // namespace

// The kept values against a plain list of every value, through random writes on both sides of
// the mask's reach: each read, the dense list and the count of kept values must agree.
TEST(PropValuesTest, AgreeWithAPlainList)
{
    const std::vector<VBVariant> kinds{VBVariant(),    VBVariant(QString()),   VBVariant(qint32(0)),
                                       VBVariant("a"), VBVariant::Null(),      VBVariant(2.5),
                                       VBVariant("b"), VBVariant(QString("c"))};
    std::mt19937 random(7);
    for (size_t count : {size_t(1), size_t(31), size_t(63), size_t(64), size_t(65), size_t(90)}) {
        CVBPropValues values;
        std::vector<VBVariant> plain;
        for (size_t p = 0; p < count; ++p) {
            plain.push_back(kinds[random() % kinds.size()]);
            values.Append(p, plain.back());
        }
        for (int step = 0; step < 400; ++step) {
            const size_t p = random() % count;
            plain[p] = kinds[random() % kinds.size()];
            values.Set(p, plain[p], step % 3 == 0 ? size_t(random() % 8) : 0);
            const size_t q = random() % count;
            ASSERT_EQ(Shown(values.At(q)), Shown(plain[q])) << count << " at " << q;
        }
        size_t kept = 0;
        for (size_t p = 0; p < count; ++p) {
            ASSERT_EQ(Shown(values.At(p)), Shown(plain[p])) << count << " at " << p;
            kept += p >= CVBPropValues::kMasked || !plain[p].IsEmpty() ? 1 : 0;
        }
        EXPECT_EQ(values.KeptCount(), kept) << count;
        const std::vector<VBVariant> dense = values.Dense(count);
        CVBPropValues again;
        again.Assign(dense);
        for (size_t p = 0; p < count; ++p) {
            ASSERT_EQ(Shown(dense[p]), Shown(plain[p])) << count << " at " << p;
            ASSERT_EQ(Shown(again.At(p)), Shown(plain[p])) << count << " at " << p;
        }
        EXPECT_EQ(again.KeptCount(), kept) << count;
    }
}

// A bag of more properties than the mask reaches reads, writes and loses properties on both
// sides of it, by key and by position, as a bag of few does.
TEST(PropValuesTest, BagBeyondTheMask)
{
    auto registry = std::make_shared<VBCollection>();
    auto bag = std::make_shared<CVBProps>();
    bag->VBPropInfosInit(QStringLiteral("Wide"), registry);
    QStringList keys;
    for (int i = 0; i < 70; ++i) {
        // Every tenth key is a date, which ClearVBPropsForDates removes.
        keys << (i % 10 == 5 ? QStringLiteral("3/%1/2024").arg(i / 10 + 1)
                             : QStringLiteral("K%1").arg(i));
        ASSERT_TRUE(bag->VBPropAdd(keys.back(), i % 4 == 0 ? VBVariant(qint32(i)) : VBVariant()));
    }
    bag->SetVBPropValue(VBVariant("K63"), VBVariant("x63"));
    bag->SetVBPropValue(VBVariant("K66"), VBVariant("x66"));
    bag->SetVBPropValue(VBVariant(qint32(2)), VBVariant("x1"));
    bag->SetVBPropValue(VBVariant("K64"), VBVariant());
    bag->ClearVBPropsForDates();

    QStringList seen;
    for (const CVBProp &p : bag->Props())
        if (!p.Value.IsEmpty())
            seen << p.Key + QLatin1Char('=') + p.Value.ToString();
    EXPECT_EQ(seen,
              (QStringList{"K0=0",   "K1=x1",  "K4=4",   "K8=8",    "K12=12",  "K16=16", "K20=20",
                           "K24=24", "K28=28", "K32=32", "K36=36",  "K40=40",  "K44=44", "K48=48",
                           "K52=52", "K56=56", "K60=60", "K63=x63", "K66=x66", "K68=68"}));
    EXPECT_EQ(bag->VBPropsCount(), 63);
    EXPECT_EQ(bag->VBPropValue(VBVariant("K66")).ToString(), "x66");
    EXPECT_EQ(bag->VBPropValue(VBVariant(qint32(62))).ToString(), "68");
    bag->VBPropsSetEmpty();
    for (const CVBProp &p : bag->Props())
        EXPECT_TRUE(p.Value.IsEmpty()) << qPrintable(p.Key);
}

// A value written from the same values: the kept values move while it is placed, in their room
// or into a grown one, and it must arrive as it was read. Copies and assignments keep every value
// apart from their source.
TEST(PropValuesTest, ValueTakenFromTheSameValues)
{
    struct Case
    {
        const char *name;
        size_t room; // extra room taken first
        size_t from, to;
    };
    const Case cases[] = {
        {"in place, written before its source", 4, 6, 1},
        {"in place, written after its source", 4, 2, 7},
        {"grown, written before its source", 0, 6, 1},
        {"grown, written after its source", 0, 2, 7},
        {"grown, from beyond the mask", 0, 70, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CVBPropValues built;
        std::vector<VBVariant> plain;
        for (size_t p = 0; p < 72; ++p) {
            // Every even property keeps a text, the odd ones below the mask none.
            plain.push_back(p % 2 == 0 || p >= CVBPropValues::kMasked
                                ? VBVariant(QStringLiteral("v%1").arg(p))
                                : VBVariant());
            built.Append(p, plain.back());
        }
        CVBPropValues values(built); // room for its values only
        values.Reserve(values.KeptCount() + c.room);
        ASSERT_EQ(values.Capacity(), values.KeptCount() + c.room);
        values.Set(c.to, values.At(c.from));
        plain[c.to] = plain[c.from];
        for (size_t p = 0; p < plain.size(); ++p)
            ASSERT_EQ(Shown(values.At(p)), Shown(plain[p])) << p;

        const CVBPropValues copy(values);
        CVBPropValues assigned;
        assigned.Reserve(100); // room enough: the assignment keeps it
        assigned = values;
        CVBPropValues small;
        small.Append(0, VBVariant("x"));
        small = copy; // room too small: grown
        values.Set(0, VBVariant("changed"));
        values.Clear();
        for (size_t p = 0; p < plain.size(); ++p) {
            ASSERT_EQ(Shown(copy.At(p)), Shown(plain[p])) << p;
            ASSERT_EQ(Shown(assigned.At(p)), Shown(plain[p])) << p;
            ASSERT_EQ(Shown(small.At(p)), Shown(plain[p])) << p;
        }
        CVBPropValues moved(std::move(assigned));
        EXPECT_EQ(moved.KeptCount(), copy.KeptCount());
        EXPECT_EQ(Shown(moved.At(c.to)), Shown(plain[c.from]));
    }
}

// A copy with room holds the other's values, takes at least the room asked for and is written
// up to it without growing; values moved in read as those copied in would.
TEST(PropValuesTest, CopiedWithRoomAndWrittenByMoves)
{
    CVBPropValues pattern;
    const std::vector<VBVariant> kept{VBVariant("a"), VBVariant(), VBVariant(2.5), VBVariant()};
    for (size_t p = 0; p < kept.size(); ++p)
        pattern.Append(p, kept[p]);
    pattern.Append(kept.size(), VBVariant()); // five properties, two values kept
    const struct
    {
        const char *name;
        size_t room, before;
    } cases[] = {
        {"no room asked, empty target", 0, 0}, {"less room than the values", 1, 0},
        {"more room, empty target", 5, 0},     {"more room, target held more", 5, 4},
        {"target has room to spare", 2, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CVBPropValues values;
        for (size_t p = 0; p < c.before; ++p)
            values.Append(p, VBVariant(QString::number(p)));
        values.AssignWithRoom(pattern, c.room);
        EXPECT_EQ(values.KeptCount(), size_t(2));
        EXPECT_GE(values.Capacity(), std::max<size_t>(2, c.room));
        const size_t capacity = values.Capacity();
        std::vector<VBVariant> plain = pattern.Dense(5);
        for (size_t p : {size_t(4), size_t(1), size_t(3)}) {
            if (values.KeptCount() == capacity)
                break;
            VBVariant moved(QStringLiteral("v%1").arg(p));
            plain[p] = moved;
            values.Set(p, std::move(moved));
        }
        EXPECT_EQ(values.Capacity(), capacity);
        for (size_t p = 0; p < plain.size(); ++p)
            EXPECT_EQ(Shown(values.At(p)), Shown(plain[p])) << p;
    }
}
