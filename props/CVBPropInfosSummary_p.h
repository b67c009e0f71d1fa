#pragma once

// The child pass of the summaries, shared by its statement of the rules
// (CVBPropInfosSummary.cpp) and its fast paths (CVBPropInfosSummaryKept.cpp), which only choose
// what the rules add.

#include "CVBPropInfos.h"

#include <QtGlobal>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

// How a child's value goes into a sum that runs as money or as a number: every way of summing
// adds by these.
namespace SummaryRules {

// A Currency value is added to money as it is, any other number as money.
template <class IsNumeric> bool IsAddedToMoney(const VBVariant &rValue, IsNumeric fnIsNumeric)
{
    return rValue.VarType() == vbCurrency || fnIsNumeric();
}

// Money adds in its units; past its limit the sum raises Overflow, as money's own sum does,
// after fnBeforeRaise is told.
template <class BeforeRaise> void Add(VBCurrency &rSum, VBCurrency value, BeforeRaise fnBeforeRaise)
{
    qint64 units = 0;
    if (__builtin_add_overflow(rSum.Units(), value.Units(), &units)) {
        fnBeforeRaise();
        rSum = rSum + value;
    }
    rSum = VBCurrency::FromUnits(units);
}

inline void Add(VBCurrency &rSum, VBCurrency value)
{
    Add(rSum, value, [] {});
}

inline void Add(double &rSum, double value)
{
    rSum = rSum + value;
}

} // namespace SummaryRules

// Each child joins a group per grouping column, and every group sums it again: a child's value
// and its numbers are read once and kept here. Only values the child stores are kept, so that
// anything reported on reading the others is reported as often as before.
struct CVBPropInfos::ChildSums
{
    // What is known of one value is marked in `known`; a fact read is kept in `facts`.
    struct Slot
    {
        enum : quint8 {
            Fetched = 1, // whether the value is stored is known
            NumericKnown = 2,
            MoneyKnown = 4,
            NumberKnown = 8,
            MoneyAddedKnown = 16,
            // A stored value whose facts for a sum of money (of a number) are all known.
            MoneyReady = 32,
            NumberReady = 64,
        };
        // IsMissing: not stored, read as Empty with the key reported missing.
        enum : quint8 { IsNumeric = 1, IsMoneyAdded = 2, IsStored = 4, IsMissing = 8 };
        // A value is summed as money or as a number, so a slot keeps the one read last and
        // reads the other again if asked for it. Its bytes are unaligned, so that slots lie
        // packed: fresh memory is dear to touch.
        unsigned char read[8] = {};
        quint8 known = 0;
        quint8 facts = 0;

        VBCurrency Money() const
        {
            VBCurrency money;
            std::memcpy(&money, read, sizeof money);
            return money;
        }
        double Number() const
        {
            double number = 0;
            std::memcpy(&number, read, sizeof number);
            return number;
        }
        void SetMoney(VBCurrency money)
        {
            std::memcpy(read, &money, sizeof money);
            known = quint8((known | MoneyKnown) & ~(NumberKnown | NumberReady));
        }
        void SetNumber(double number)
        {
            std::memcpy(read, &number, sizeof number);
            known = quint8((known | NumberKnown) & ~(MoneyKnown | MoneyReady));
        }
        // Whether the value is a number, read once.
        bool IsNumericOf(const VBVariant &rValue)
        {
            if (!(known & NumericKnown)) {
                facts = rValue.IsNumeric() ? quint8(facts | IsNumeric) : quint8(facts & ~IsNumeric);
                known |= NumericKnown;
            }
            return (facts & IsNumeric) != 0;
        }
        // Reads what a sum of money (MoneyReady) or of numbers (NumberReady) needs of the
        // stored value, each fact once.
        void Ready(const VBVariant &rValue, quint8 nMark)
        {
            if (nMark == MoneyReady) {
                if (!(known & MoneyAddedKnown)) {
                    const bool is =
                        SummaryRules::IsAddedToMoney(rValue, [&] { return IsNumericOf(rValue); });
                    facts = is ? quint8(facts | IsMoneyAdded) : quint8(facts & ~IsMoneyAdded);
                    known |= MoneyAddedKnown;
                }
                if ((facts & IsMoneyAdded) && !(known & MoneyKnown))
                    SetMoney(rValue.ToCurrency());
            } else if (IsNumericOf(rValue) && !(known & NumberKnown)) {
                SetNumber(rValue.ToDouble());
            }
            known |= nMark;
        }
    };
    static_assert(sizeof(VBCurrency) == 8 && std::is_trivially_copyable_v<VBCurrency>);
    const CVBPropInfos *set = nullptr;
    std::vector<int> slotOfColumn; // by the column's position in set, -1 for none
    size_t slotsPerRow = 0;
    // The child of each row, and the rows by child, made when first asked for: a grouping
    // sums its groups by the rows it noted and mostly never asks.
    std::vector<const CVBProps *> childOfRow;
    std::unordered_map<const CVBProps *, size_t> rowOf;
    // The slots row by row, made when first summed: a child's slots lie together, as every
    // group that sums it reads them all.
    std::vector<Slot> rowSlots;
    // The children grouped, and rows by their positions among them (-1: none). When every
    // child has a row, a child's row is its position.
    const std::vector<CVBPropsRef> *grouped = nullptr;
    std::vector<qint32> rowOfChild;
    bool isRowPerChild = true;
    // By row: whether the child has properties outside its columns, under the set's layout
    // when the sums began.
    std::vector<char> hasOrphans;
    bool hasAnyOrphans = false;
    // By position: how many properties the child has, which every summary of a group whose
    // children may differ in that compares.
    std::vector<qint32> propCounts;
    quint64 layoutVersion = 0;
    // The positions of each group's children among those grouped, in the order they joined, so
    // that a group's children are neither listed nor looked up again to be summed.
    std::unordered_map<const CVBProps *, std::shared_ptr<const std::vector<qint32>>>
        childrenOfGroup;
    // The rows of the children summed now, when known.
    const std::vector<qint32> *rows = nullptr;
    // The sets a group's children make up, where grouping knew them (see NoteGroupSets).
    struct GroupSets
    {
        std::shared_ptr<const std::vector<quint32>> setOf; // by child position
        quint32 setCount = 0;
        std::vector<quint32> sets;
    };
    std::unordered_map<const CVBProps *, GroupSets> setsOfGroup;
    // The sets of the children summed now, when known.
    const GroupSets *groupSets = nullptr;
    // What a row gives a kept sum of money (of a number): nothing it can be summed by here
    // (Unfit), a value it lacks, a value added or one that adds nothing. A number is kept on a
    // grid of 2^-grid, where it is a whole number of steps (else it is Unfit for sums by set).
    enum class Gives : char { Unfit, Missing, Adds, Nothing };
    // The sums of one kept column over each set of one grouping: sums of whole steps, which any
    // order adds alike as long as no partial sum leaves the range where they are exact.
    struct SetTotal
    {
        quint32 rows = 0;
        quint32 unfit = 0;
        quint32 missing = 0;
        quint32 adds = 0;
        __int128 sum = 0;
        __int128 magnitude = 0; // of the values, each taken without its sign
    };
    struct SetTotals
    {
        int grid = 0;
        std::vector<SetTotal> bySet;
    };
    std::map<std::tuple<const std::vector<quint32> *, size_t, quint8>, SetTotals> setTotals;

    // The slots of the first row; those of a row follow those of the row before.
    Slot *Rows()
    {
        if (rowSlots.empty())
            rowSlots.resize(childOfRow.size() * slotsPerRow);
        return rowSlots.data();
    }
    Slot &At(qint32 nRow, int nSlot) { return Rows()[size_t(nRow) * slotsPerRow + size_t(nSlot)]; }
    // The slots of one row, by slot.
    class Row
    {
    public:
        Row(ChildSums *pSums, qint32 nRow)
            : m_sums(pSums)
            , m_row(nRow)
        {
        }
        explicit operator bool() const { return m_row >= 0; }
        Slot &operator[](int nSlot) const { return m_sums->At(m_row, nSlot); }

    private:
        ChildSums *m_sums;
        qint32 m_row;
    };
    Row RowAt(qint32 nRow) { return {this, nRow}; }

    // The row of a child met when the sums began; such a child has the set it had then, as
    // grouping changes no child's columns.
    Row RowOf(const CVBProps *pChild)
    {
        if (pChild->VBPropInfos().get() != set)
            return {this, -1};
        if (rowOf.empty()) {
            rowOf.reserve(childOfRow.size());
            for (size_t row = 0; row < childOfRow.size(); ++row)
                rowOf.emplace(childOfRow[row], row);
        }
        const auto it = rowOf.find(pChild);
        return {this, it == rowOf.end() ? -1 : qint32(it->second)};
    }
};

// A column the child pass sums. Sums run in the columns' values and means in sums of their
// own; both are stored once at the end. Once a kept sum holds money or a number, it runs in
// that type, as the value it stands for would give the same sum.
struct CVBPropInfos::OpenSum
{
    enum class Acc : char { Value, Money, Number };
    size_t at = 0;
    const CVBPropInfo *column = nullptr;
    VBVariant key;
    bool isMoney = false;
    bool isRead = false;
    bool isKept = false;
    bool isChanged = false;
    Acc acc = Acc::Value;
    VBCurrency money;
    double number = 0;
    VBCurrency meanMoney;
    double meanSum = 0;
    bool meanSeen = false;
    int childColumn = -1; // in the set of the children met last
    int slot = -1;        // in a row of the child sums
};

// One child pass over a target: the columns it sums and what it has added so far.
struct CVBPropInfos::ChildPass
{
    ChildPass(const CVBPropInfos &rInfos, const ChildList &rChildren, CVBProps &rTarget,
              const CVBPropInfo *&rAdding);

    // The target's summed columns; false when there is none.
    bool OpenColumns();
    // Adds child k by the rules, reading its values where they are kept.
    void SumChild(size_t k);
    // The fast paths: from child k on, the children whose rows hold what every open sum needs
    // are added from there, by sets of children where the order of adding cannot change the
    // sums; gives the position of the first child left to SumChild.
    size_t SumKeptRows(size_t k);
    // Writes the sums and means to the target.
    void Store();
    struct KeptRows;

    const CVBPropInfos &infos;
    const ChildList &children;
    CVBProps &target;
    // The column whose value is being added: a failure there leaves its total incomplete.
    const CVBPropInfo *&adding;
    ChildSums *sums;
    GroupingCache *cache;
    // The children's rows in the child sums, when known.
    const std::vector<qint32> *rows;
    const qint32 count;
    std::vector<OpenSum> all;
    // The columns still summed, in the columns' order.
    std::vector<OpenSum *> open;
    std::vector<VBVariant> values; // the target's, by column
    const CVBPropInfos *childSet = nullptr;
    VBVariant read;
    // Whether every open column runs as money or a number and reads the children's rows.
    bool isKeptSum = false;
};
