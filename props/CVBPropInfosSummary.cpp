#include "CVBPropInfos.h"
#include "CVBPropsFlags.h"

#include "VBPropsTokens.h"
#include "VBText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

bool IsCurrencyColumn(const CVBPropInfos &rSet, const QString &sKey)
{
    const CVBPropInfoRef column = rSet.FindColumn(VBVariant(sKey));
    return column && column->VarType() == vbCurrency;
}

// Count columns add the number of children to what the bag holds; a value that is no number
// counts as nothing held.
VBVariant AddCount(const VBVariant &vValue, qint32 nCount)
{
    if (vValue.IsBlank() || !vValue.IsNumeric())
        return VBVariant(nCount);
    switch (vValue.VarType()) {
    case vbInteger:
    case vbLong:
        return VBVariant(qint32(vValue.ToLong() + nCount));
    case vbCurrency:
        return VBVariant(vValue.ToCurrency() + VBCurrency::FromLong(nCount));
    default:
        return VBVariant(vValue.ToDouble() + nCount);
    }
}

// The position of sName among the tokens, or -1.
qsizetype IndexOfName(const QStringList &tokens, const QString &sName, bool bIsCaseSensitive)
{
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (bIsCaseSensitive ? tokens[i] == sName : VBText::EqualsNoCase(tokens[i], sName))
            return i;
    }
    return -1;
}

// Whether a copy's flags are all public ones, which a bag made from a pattern can take.
bool HasPlainFlags(const CVBProps &rBag)
{
    return !rBag.IsDeleted() && !rBag.IsDirtyCanceled() && !rBag.IsBeforeDirtyCanceled();
}

// A column whose value a summary copies to its group: its positions in both sets.
struct CopiedColumn
{
    int to = -1;
    int from = -1;
    QString key;
};

std::vector<CopiedColumn> CopiedColumns(const CVBPropInfos &rTo, const CVBPropInfos &rFrom)
{
    std::vector<CopiedColumn> copied;
    const std::vector<CVBPropInfoRef> &columns = rTo.Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->SummaryType == vbSummaryNone)
            continue;
        const int from = rFrom.ColumnPosition(columns[i]->Key);
        if (from < 0 || rFrom.Columns()[size_t(from)]->SummaryType == vbSummaryNone)
            continue;
        copied.push_back({int(i), from, columns[i]->Key});
    }
    return copied;
}

// The field of each record of a relation table that a category group looks its name up in:
// the records are split once for all the groups that search them, not once per group.
class RecordFields
{
public:
    RecordFields(const CVBRelationTable &rTable, qsizetype nKey, qsizetype nFieldAt,
                 const QString &sRecordDelim, const QString &sFieldDelim)
        : m_table(&rTable)
        , m_key(nKey)
        , m_fieldAt(nFieldAt)
        , m_recordDelim(sRecordDelim)
        , m_fieldDelim(sFieldDelim)
        , m_entries(size_t(rTable.Count()))
    {
    }
    bool IsFor(const CVBRelationTable &rTable, qsizetype nKey, qsizetype nFieldAt,
               const QString &sRecordDelim, const QString &sFieldDelim) const
    {
        return m_table == &rTable && m_key == nKey && m_fieldAt == nFieldAt &&
               m_recordDelim == sRecordDelim && m_fieldDelim == sFieldDelim &&
               m_entries.size() == size_t(rTable.Count());
    }
    enum Shape : signed char { Unread, Unusual, NoField, Field };
    struct Entry
    {
        Shape shape = Unread;
        QStringView field; // into the table's text
    };
    // An entry holding the record delimiter is unusual: its text splits into more records.
    const Entry &Of(qint32 nEntry)
    {
        Entry &e = m_entries[size_t(nEntry)];
        if (e.shape != Unread)
            return e;
        const QString &value = m_table->Value(nEntry, m_key);
        if (value.contains(m_recordDelim)) {
            e.shape = Unusual;
            return e;
        }
        e.shape = NoField;
        if (m_fieldAt < 0)
            return e;
        qsizetype n = 0;
        VBPropsTokens::ForEachToken(VBPropsTokens::Trimmed(value), m_fieldDelim,
                                    VBPropsTokens::TokensMax, [&](QStringView f) {
                                        if (n++ < m_fieldAt)
                                            return true;
                                        e.field = f;
                                        e.shape = Field;
                                        return false;
                                    });
        return e;
    }

private:
    const CVBRelationTable *m_table;
    qsizetype m_key;
    qsizetype m_fieldAt;
    QString m_recordDelim;
    QString m_fieldDelim;
    std::vector<Entry> m_entries;
};

} // namespace

// Grouping makes a group bag per value and a summary bag per group, and copies a summary's
// values to its group by the same columns every time: each is worked out once here. A bag is
// made from a pattern, a full copy of its source made once, by taking the pattern's keys and
// values in one step, as a load makes its bill items. A source that a pattern cannot stand for
// (a column set of its own, a copy that reported a failure, flags a new bag cannot take) is
// copied in full every time.
struct CVBPropInfos::GroupingCache
{
    struct Pattern
    {
        qint32 mode = 0;
        const CVBProps *source = nullptr; // the bag copied, for values and columns
        CVBPropsRef model;                // a bag with the keys copied, for columns alone
        QString typeName;
        const CVBPropInfos *set = nullptr;
        const ::VBCollection *registry = nullptr;
        CVBPropsRef pattern; // nullptr: copied in full
    };
    static constexpr size_t kPatternsMax = 16;
    std::vector<Pattern> patterns;

    struct Copied
    {
        const CVBPropInfos *to = nullptr;
        const CVBPropInfos *from = nullptr;
        quint64 toLayout = 0;
        quint64 fromLayout = 0;
        std::vector<CopiedColumn> columns;
    };
    std::vector<Copied> copied;

    // Numbers read from texts, as a related contact's balance is: every summary that adds the
    // text reads it again.
    struct TextNumber
    {
        bool isNumeric = false;
        bool hasMoney = false;
        bool hasNumber = false;
        VBCurrency money;
        double number = 0;
    };
    static constexpr size_t kTextNumbersMax = 4096;
    std::unordered_map<QString, TextNumber> textNumbers;

    // The relation tables' records split for the groups' search of their own record.
    std::vector<std::unique_ptr<RecordFields>> recordFields;
    RecordFields &FieldsFor(const CVBRelationTable &rTable, qsizetype nKey, qsizetype nFieldAt,
                            const QString &sRecordDelim, const QString &sFieldDelim)
    {
        for (const auto &f : recordFields) {
            if (f->IsFor(rTable, nKey, nFieldAt, sRecordDelim, sFieldDelim))
                return *f;
        }
        if (recordFields.size() >= kPatternsMax)
            recordFields.clear();
        recordFields.push_back(
            std::make_unique<RecordFields>(rTable, nKey, nFieldAt, sRecordDelim, sFieldDelim));
        return *recordFields.back();
    }

    // nullptr for a value that is no text.
    TextNumber *NumberOf(const VBVariant &rValue);
    // VBVariant's IsNumeric, ToCurrency and ToDouble, each text read once while grouping.
    static bool IsNumeric(GroupingCache *pCache, const VBVariant &rValue);
    static VBCurrency Money(GroupingCache *pCache, const VBVariant &rValue);
    static double Number(GroupingCache *pCache, const VBVariant &rValue);

    const std::vector<CopiedColumn> &CopiedFor(const CVBPropInfos &rTo, const CVBPropInfos &rFrom)
    {
        for (const Copied &c : copied) {
            if (c.to == &rTo && c.from == &rFrom && c.toLayout == rTo.LayoutVersion() &&
                c.fromLayout == rFrom.LayoutVersion())
                return c.columns;
        }
        if (copied.size() >= kPatternsMax)
            copied.clear();
        copied.push_back(
            {&rTo, &rFrom, rTo.LayoutVersion(), rFrom.LayoutVersion(), CopiedColumns(rTo, rFrom)});
        return copied.back().columns;
    }
};

CVBPropInfos::GroupingCache::TextNumber *
CVBPropInfos::GroupingCache::NumberOf(const VBVariant &rValue)
{
    const QString *text = rValue.StringIf();
    if (!text)
        return nullptr;
    const auto known = textNumbers.find(*text);
    if (known != textNumbers.end())
        return &known->second;
    if (textNumbers.size() >= kTextNumbersMax)
        textNumbers.clear();
    TextNumber &n = textNumbers[*text];
    n.isNumeric = rValue.IsNumeric();
    return &n;
}

bool CVBPropInfos::GroupingCache::IsNumeric(GroupingCache *pCache, const VBVariant &rValue)
{
    const TextNumber *n = pCache ? pCache->NumberOf(rValue) : nullptr;
    return n ? n->isNumeric : rValue.IsNumeric();
}

VBCurrency CVBPropInfos::GroupingCache::Money(GroupingCache *pCache, const VBVariant &rValue)
{
    TextNumber *n = pCache ? pCache->NumberOf(rValue) : nullptr;
    if (!n)
        return rValue.ToCurrency();
    if (!n->hasMoney) {
        n->money = rValue.ToCurrency(); // a text that is no money raises every time
        n->hasMoney = true;
    }
    return n->money;
}

double CVBPropInfos::GroupingCache::Number(GroupingCache *pCache, const VBVariant &rValue)
{
    TextNumber *n = pCache ? pCache->NumberOf(rValue) : nullptr;
    if (!n)
        return rValue.ToDouble();
    if (!n->hasNumber) {
        n->number = rValue.ToDouble();
        n->hasNumber = true;
    }
    return n->number;
}

CVBPropsRef CVBPropInfos::CopyOf(const CVBPropsRef &rFrom, qint32 nMode, bool *pIsCopied) const
{
    const auto copy = [&] {
        auto bag = std::make_shared<CVBProps>();
        *pIsCopied = bag->Copy(rFrom, true, nMode, false);
        return bag;
    };
    GroupingCache *cache = m_grouping;
    if (!cache || !rFrom || rFrom->IsVBPropInfosUnique() || !HasPlainFlags(*rFrom))
        return copy();
    const CVBProps &from = *rFrom;
    const bool isValued = nMode != CVBProps::ModeColumns;
    const CVBPropInfos *set = from.VBPropInfos().get();
    const ::VBCollection *registry = from.VBPropInfosColl().get();
    const auto match = [&](const GroupingCache::Pattern &p) {
        if (p.mode != nMode)
            return false;
        if (isValued)
            return p.source == &from;
        return p.set == set && p.registry == registry && from.HasSameKeys(*p.model) &&
               p.typeName == from.TypeNameObjRuntime();
    };
    const auto known = std::find_if(cache->patterns.begin(), cache->patterns.end(), match);
    if (known != cache->patterns.end()) {
        if (!known->pattern)
            return copy();
        auto bag = std::make_shared<CVBProps>();
        bag->InitFromPattern(*known->pattern);
        CopyPropsFlags(from, *bag);
        *pIsCopied = true;
        return bag;
    }
    const quint64 failures = FailureReportCount();
    CVBPropsRef bag = copy();
    if (cache->patterns.size() >= GroupingCache::kPatternsMax)
        return bag;
    GroupingCache::Pattern p{nMode, &from,    rFrom,  from.TypeNameObjRuntime(),
                             set,   registry, nullptr};
    if (*pIsCopied && FailureReportCount() == failures && bag->VBPropInfos().get() == set) {
        p.pattern = std::make_shared<CVBProps>();
        p.pattern->InitFromPattern(*bag);
    }
    cache->patterns.push_back(std::move(p));
    return bag;
}

// Every column of a target that takes its value from the same relation key takes it from the
// same entry, so the children are searched once per key (the search reads no value of the
// target). Nothing found is kept as well.
struct CVBPropInfos::GroupRelationEntries
{
    std::map<QString, std::optional<QString>> byRelationKey;
    // The fields of each entry found, split once for all the columns that parse it.
    struct Fields
    {
        QStringList texts; // what views point into when the key cannot hold them
        std::vector<QStringView> views;
    };
    std::map<QString, Fields> fieldsOfEntry;
};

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

void CVBPropInfos::BeginChildSums(const std::vector<CVBPropsRef> &rChildren) const
{
    EndChildSums();
    if (rChildren.empty())
        return;
    m_grouping = new GroupingCache();
    auto sums = std::make_unique<ChildSums>();
    sums->set = rChildren.front()->VBPropInfos().get();
    const std::vector<CVBPropInfoRef> &columns = sums->set->Columns();
    sums->slotOfColumn.assign(columns.size(), -1);
    // Only sums and means read a child's value more than once, and only a stored value is kept,
    // or that there is none to read (the column of a kind of item the first child is not): a
    // column the first child reads otherwise (a relation key) is read every time, so that its
    // slots take no room in every row.
    const CVBProps &first = *rChildren.front();
    for (size_t i = 0; i < columns.size(); ++i) {
        if ((columns[i]->SummaryType == vbSummarySum || columns[i]->SummaryType == vbSummaryMean) &&
            (first.StoredValueOfColumn(int(i)) || first.IsValueOfColumnMissing(int(i))))
            sums->slotOfColumn[i] = int(sums->slotsPerRow++);
    }
    if (sums->slotsPerRow == 0)
        return;
    sums->layoutVersion = sums->set->LayoutVersion();
    sums->grouped = &rChildren;
    sums->childOfRow.reserve(rChildren.size());
    sums->rowOfChild.reserve(rChildren.size());
    sums->propCounts.reserve(rChildren.size());
    for (const CVBPropsRef &child : rChildren) {
        sums->propCounts.push_back(child->VBPropsCount());
        qint32 row = -1;
        if (child->VBPropInfos().get() == sums->set) {
            row = qint32(sums->childOfRow.size());
            sums->childOfRow.push_back(child.get());
            sums->hasOrphans.push_back(child->HasOrphanKeys());
            sums->hasAnyOrphans = sums->hasAnyOrphans || sums->hasOrphans.back();
        } else {
            sums->isRowPerChild = false;
        }
        sums->rowOfChild.push_back(row);
    }
    m_childSums = sums.release();
}

void CVBPropInfos::NoteGroupChildren(const CVBProps *pGroup,
                                     std::shared_ptr<const std::vector<qint32>> pChildren) const
{
    if (!m_childSums || !pChildren)
        return;
    std::shared_ptr<const std::vector<qint32>> &noted = m_childSums->childrenOfGroup[pGroup];
    if (!noted || noted->empty()) {
        noted = std::move(pChildren);
        return;
    }
    auto joined = std::make_shared<std::vector<qint32>>(*noted);
    joined->insert(joined->end(), pChildren->begin(), pChildren->end());
    noted = std::move(joined);
}

void CVBPropInfos::NoteGroupSets(const CVBProps *pGroup,
                                 std::shared_ptr<const std::vector<quint32>> pSetOf,
                                 quint32 nSetCount, std::vector<quint32> sets) const
{
    if (!m_childSums || !pSetOf || pSetOf->size() != m_childSums->grouped->size())
        return;
    const auto [it, isNew] = m_childSums->setsOfGroup.try_emplace(pGroup);
    if (!isNew) {
        // A group noted twice holds children of two groupings: its sets are not known.
        it->second = ChildSums::GroupSets();
        return;
    }
    it->second = {std::move(pSetOf), nSetCount, std::move(sets)};
}

void CVBPropInfos::EndChildSums() const
{
    delete m_childSums;
    m_childSums = nullptr;
    delete m_grouping;
    m_grouping = nullptr;
}

CVBPropsRef
CVBPropInfos::SummarizeCreateVBPropsCollRelatedVBProps(const CVBPropsRef &rVBProps) const
{
    std::vector<CVBPropsRef> children;
    Guard(this, 0, [&] {
        children = VBNeed(rVBProps).Children();
        return 0;
    });
    return SummarizeCreate(children);
}

CVBPropsRef CVBPropInfos::SummarizeCreate(const ChildList &rChildren) const
{
    CVBPropsRef summary;
    Guard(this, QStringLiteral("SummarizeCreateVBPropsCollRelatedVBProps"), 0, [&] {
        const ChildList &children = rChildren;
        if (children.empty())
            return 0;
        size_t modelAt = 0;
        if (children.front()->VBPropInfos()->IsVaryingChildrenPropCountAllowed) {
            const ChildSums *sums = m_childSums;
            const bool isCounted = sums && children.All() == sums->grouped;
            const auto countOf = [&](size_t k) {
                return isCounted ? sums->propCounts[size_t(children.PositionAt(k))]
                                 : children[k]->VBPropsCount();
            };
            qint32 most = countOf(0);
            for (size_t k = 1; k < children.size(); ++k) {
                const qint32 count = countOf(k);
                if (count > most) {
                    most = count;
                    modelAt = k;
                }
            }
        }
        const CVBPropsRef &model = children[modelAt];
        bool isCopied = false;
        summary = CopyOf(model, CVBProps::ModeColumns, &isCopied);
        return 0;
    });
    return summary;
}

// Every summary of every group splits the same few key lists of the formula columns.
QStringList CVBPropInfos::FormulaKeys(const CVBString &rVBStringTemp, const QString &sKeys,
                                      int nKeysMax) const
{
    const std::pair<QString, int> source(sKeys, nKeysMax);
    if (const auto it = m_formulaKeys.constFind(source); it != m_formulaKeys.constEnd())
        return it.value();
    QStringList keys =
        VBPropsTokens::Split(rVBStringTemp, QStringLiteral("|"), VBVariant(sKeys), nKeysMax);
    if (m_formulaKeys.size() >= 64)
        m_formulaKeys.clear();
    m_formulaKeys.insert(source, keys);
    return keys;
}

bool CVBPropInfos::SummarizeCollRelatedVBPropsRecursive(const CVBPropsRef &rVBProps,
                                                        const CVBStringRef &rVBStringTemp) const
{
    if (!rVBProps)
        return false;
    CVBStringRef ownString;
    CVBString &text = VBPropsTokens::Scratch(rVBStringTemp, ownString);
    return Guard(this, false, [&] {
        // A group whose children were noted as they joined, and holds them alone, is summed by
        // their rows without listing them again.
        struct Rows
        {
            ChildSums *sums;
            ~Rows()
            {
                if (sums) {
                    sums->rows = nullptr;
                    sums->groupSets = nullptr;
                }
            }
        } rows{m_childSums};
        const std::vector<qint32> *noted = nullptr;
        if (rows.sums) {
            const auto it = rows.sums->childrenOfGroup.find(rVBProps.get());
            if (it != rows.sums->childrenOfGroup.end() &&
                it->second->size() == size_t(rVBProps->CollRelatedVBPropsCount()))
                noted = it->second.get();
        }
        std::vector<CVBPropsRef> listed;
        std::vector<qint32> rowsOfNoted;
        if (noted) {
            if (rows.sums->isRowPerChild) {
                rows.sums->rows = noted;
                const auto sets = rows.sums->setsOfGroup.find(rVBProps.get());
                if (sets != rows.sums->setsOfGroup.end() && sets->second.setOf)
                    rows.sums->groupSets = &sets->second;
            } else {
                rowsOfNoted.reserve(noted->size());
                for (const qint32 at : *noted)
                    rowsOfNoted.push_back(rows.sums->rowOfChild[size_t(at)]);
                rows.sums->rows = &rowsOfNoted;
            }
        } else {
            listed = rVBProps->Children();
        }
        const ChildList children =
            noted ? ChildList(*rows.sums->grouped, *noted) : ChildList(listed);
        if (children.empty())
            return true;
        const CVBPropsRef summary = SummarizeCreate(children);
        rVBProps->SetVBPropsCollRelatedVBPropsSummary(summary);
        if (!summary)
            return true;
        m_incompleteColumn = nullptr;
        if (!Summarize(children, summary, text, true)) {
            TellIncompleteTotal(*rVBProps, *summary);
            return false;
        }
        if (!SummarizeCopyValues(summary, rVBProps))
            return false;
        return Summarize(children, rVBProps, text, false);
    });
}

void CVBPropInfos::TellIncompleteTotal(CVBProps &rBag, CVBProps &rSummary) const
{
    const CVBPropInfo *column = std::exchange(m_incompleteColumn, nullptr);
    if (!column)
        return;
    // A figure left by the pass would read as the whole total.
    const VBVariant key(column->Key);
    for (CVBProps *bag : {&rSummary, &rBag}) {
        if (bag->VBPropInfos()->IsIndexValid(key))
            bag->SetVBPropValue(key, VBVariant());
    }
    CVBObj *teller = m_totalsTeller ? m_totalsTeller : VBObj().get();
    const QString label = column->Label().isEmpty() ? column->Key : column->Label();
    teller->Notice(this, QStringLiteral("SummarizeColl"),
                   QStringLiteral("The total of %1 in %2 could not be made: a value is past the "
                                  "limit of money or is no number. It is left empty, and the "
                                  "totals after it are not made.")
                       .arg(label, rBag.Caption()));
}

bool CVBPropInfos::Summarize(const ChildList &rChildren, const CVBPropsRef &rTarget,
                             CVBString &rVBStringTemp, bool bIsChildPassRun) const
{
    return Guard(this, false, [&] {
        if (bIsChildPassRun && !SummarizeColl(rChildren, rTarget))
            return false;
        return SummarizeSetProps(rChildren, rTarget, rVBStringTemp);
    });
}

bool CVBPropInfos::SummarizeColl(const ChildList &rChildren, const CVBPropsRef &rTarget) const
{
    // The column whose value is being added: a failure there leaves its total incomplete.
    const CVBPropInfo *adding = nullptr;
    const bool isDone = Guard(this, false, [&] {
        CVBProps &target = VBNeed(rTarget);
        if (rChildren.empty())
            return true;
        const std::vector<CVBPropInfoRef> columns = target.VBPropInfos()->Columns();
        // Sums run in the columns' values here and means in sums of their own; both are stored
        // once at the end. Once a kept sum holds money or a number, it runs in that type, as
        // the value it stands for would give the same sum. The children's columns are found
        // once per column set, not per child.
        enum class Acc : char { Value, Money, Number };
        struct Open
        {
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
            int childColumn = -1;
            int slot = -1; // in a row of the child sums
        };
        std::vector<Open> all;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i]->SummaryType == vbSummaryNone)
                continue;
            Open open;
            open.at = i;
            open.column = columns[i].get();
            open.key = VBVariant(columns[i]->Key);
            open.isMoney = columns[i]->VarType() == vbCurrency;
            all.push_back(std::move(open));
        }
        if (all.empty())
            return true;
        // The columns still summed, in the columns' order.
        std::vector<Open *> open;
        open.reserve(all.size());
        for (Open &o : all)
            open.push_back(&o);
        const qint32 count = static_cast<qint32>(rChildren.size());
        std::vector<VBVariant> values(columns.size());
        const auto markChanged = [&](Open &o) {
            if (o.isKept)
                o.isChanged = true;
            else
                target.SetVBPropValue(o.key, values[o.at]);
        };
        const CVBPropInfos *childSet = nullptr;
        ChildSums *sums = m_childSums;
        GroupingCache *cache = m_grouping;
        VBVariant read;
        const std::vector<qint32> *rows =
            sums && sums->rows && sums->rows->size() == rChildren.size() ? sums->rows : nullptr;
        using Slot = ChildSums::Slot;
        // Once every open column runs its sum as money or a number and reads its children's
        // values from their rows, the children are summed here from what their rows hold, in
        // the same order, until a child does not fit: it takes the general way below.
        const auto sumKept = [&](size_t k) {
            // The sums run in locals and go back to their columns at the end.
            struct Kept
            {
                Open *open;
                size_t slot; // in a row
                quint8 ready;
                VBCurrency money;
                double number;
                bool isChanged;
            };
            std::vector<Kept> kept;
            kept.reserve(open.size());
            for (Open *o : open) {
                const bool isMoney = o->acc == Acc::Money;
                kept.push_back({o, size_t(o->slot), isMoney ? Slot::MoneyReady : Slot::NumberReady,
                                o->money, o->number, o->isChanged});
            }
            struct Back
            {
                std::vector<Kept> &kept;
                ~Back()
                {
                    for (const Kept &c : kept) {
                        c.open->money = c.money;
                        c.open->number = c.number;
                        c.open->isChanged = c.isChanged;
                    }
                }
            } back{kept};
            // Reads what a sum needs of a child's stored value, once per slot.
            const auto ready = [](Slot &s, const VBVariant &value, quint8 mark) {
                const auto isNumeric = [&] {
                    if (!(s.known & Slot::NumericKnown)) {
                        s.facts = value.IsNumeric() ? quint8(s.facts | Slot::IsNumeric)
                                                    : quint8(s.facts & ~Slot::IsNumeric);
                        s.known |= Slot::NumericKnown;
                    }
                    return (s.facts & Slot::IsNumeric) != 0;
                };
                if (mark == Slot::MoneyReady) {
                    if (!(s.known & Slot::MoneyAddedKnown)) {
                        const bool is = value.VarType() == vbCurrency || isNumeric();
                        s.facts = is ? quint8(s.facts | Slot::IsMoneyAdded)
                                     : quint8(s.facts & ~Slot::IsMoneyAdded);
                        s.known |= Slot::MoneyAddedKnown;
                    }
                    if ((s.facts & Slot::IsMoneyAdded) && !(s.known & Slot::MoneyKnown))
                        s.SetMoney(value.ToCurrency());
                } else if (isNumeric() && !(s.known & Slot::NumberKnown)) {
                    s.SetNumber(value.ToDouble());
                }
                s.known |= mark;
            };
            // A value the child does not have reads as Empty and reports its key missing: while
            // no one hears the reports, they are counted together and Empty is added as the
            // general way adds it.
            const bool isMissingCounted =
                sums->set->LayoutVersion() == sums->layoutVersion && !sums->set->VBObj()->IsHeard();
            const VBVariant empty;
            const bool isEmptyNumeric = empty.IsNumeric();
            const bool isEmptyMoneyAdded = empty.VarType() == vbCurrency || isEmptyNumeric;
            const VBCurrency emptyMoney = isEmptyMoneyAdded ? empty.ToCurrency() : VBCurrency();
            const double emptyNumber = isEmptyNumeric ? empty.ToDouble() : 0;
            struct Unheard
            {
                quint64 count = 0;
                ~Unheard() { CountUnheardFailures(count); }
            } unheard;
            // The stored values of the slots not ready, by kept column.
            std::vector<const VBVariant *> fetched(kept.size());
            Slot *const first = sums->Rows();
            const size_t stride = sums->slotsPerRow;
            const auto isMissing = [&](const Slot &s) {
                return (s.known & Slot::Fetched) && (s.facts & Slot::IsMissing);
            };
            // By sets: where grouping knew the sets of the group's children, each kept sum takes
            // each set's sum, made once for all the groups, less the rows the general way took
            // already. Money is a whole number of units, and a number a whole number of steps
            // of its grid, so that no order of adding changes the sum while every partial sum
            // stays in range; any other case takes the rows one by one below.
            using Gives = ChildSums::Gives;
            // What a row gives a kept sum, its facts read into its slot as the rows' loop
            // reads them.
            const auto gives = [&](qint32 nRow, const Kept &c, qint64 &rUnits, double &rNumber) {
                Slot &s = first[size_t(nRow) * stride + c.slot];
                if (!(s.known & c.ready) && !isMissing(s)) {
                    if ((s.known & Slot::Fetched) && !(s.facts & Slot::IsStored))
                        return Gives::Unfit;
                    const CVBProps &child = *sums->childOfRow[size_t(nRow)];
                    const int column = c.open->childColumn;
                    const VBVariant *stored = child.StoredValueOfColumn(column);
                    s.known |= Slot::Fetched;
                    if (!stored) {
                        if (child.IsValueOfColumnMissing(column))
                            s.facts |= Slot::IsMissing;
                        return isMissing(s) ? Gives::Missing : Gives::Unfit;
                    }
                    s.facts |= Slot::IsStored;
                    adding = c.open->column;
                    ready(s, *stored, c.ready);
                }
                if (!(s.facts & Slot::IsStored))
                    return Gives::Missing;
                if (c.ready == Slot::MoneyReady) {
                    if (!(s.facts & Slot::IsMoneyAdded))
                        return Gives::Nothing;
                    rUnits = s.Money().Units();
                    return Gives::Adds;
                }
                if (!(s.facts & Slot::IsNumeric))
                    return Gives::Nothing;
                rNumber = s.Number();
                return Gives::Adds;
            };
            // The steps of a number on a grid of 2^-nGrid, when it is a whole number of them
            // that an exact double holds.
            constexpr double kStepsMax = 9007199254740992.0; // 2^53
            const auto stepsOf = [](double number, int nGrid) -> std::optional<__int128> {
                if (!std::isfinite(number) || (number == 0 && std::signbit(number)))
                    return std::nullopt;
                const double steps = std::ldexp(number, nGrid);
                if (steps != std::trunc(steps) || std::fabs(steps) > kStepsMax)
                    return std::nullopt;
                return __int128(steps);
            };
            // The finest grid a number needs, or a large one for a number no grid holds.
            const auto gridOf = [](double number) {
                if (!std::isfinite(number) || number == 0)
                    return 0;
                int exponent = 0;
                const double fraction = std::frexp(number, &exponent);
                const qint64 mantissa = qint64(std::ldexp(std::fabs(fraction), 53));
                return std::max(0, 53 - std::countr_zero(quint64(mantissa)) - exponent);
            };
            constexpr int kGridMax = 40;
            const auto totalsOf = [&](const ChildSums::GroupSets &rSets,
                                      const Kept &c) -> const ChildSums::SetTotals & {
                const auto key = std::make_tuple(rSets.setOf.get(), c.slot, c.ready);
                const auto known = sums->setTotals.find(key);
                if (known != sums->setTotals.end())
                    return known->second;
                ChildSums::SetTotals &t = sums->setTotals[key];
                t.bySet.resize(rSets.setCount);
                const std::vector<quint32> &setOf = *rSets.setOf;
                const bool isMoney = c.ready == Slot::MoneyReady;
                std::vector<double> numbers(isMoney ? 0 : setOf.size());
                std::vector<Gives> given(setOf.size());
                for (size_t row = 0; row < setOf.size(); ++row) {
                    ChildSums::SetTotal &total = t.bySet[setOf[row]];
                    ++total.rows;
                    qint64 units = 0;
                    double number = 0;
                    given[row] = gives(qint32(row), c, units, number);
                    if (given[row] == Gives::Unfit)
                        ++total.unfit;
                    else if (given[row] == Gives::Missing)
                        ++total.missing;
                    else if (given[row] == Gives::Adds && isMoney) {
                        ++total.adds;
                        total.sum += units;
                        total.magnitude += units < 0 ? -__int128(units) : __int128(units);
                    } else if (given[row] == Gives::Adds) {
                        numbers[row] = number;
                        if (const int grid = gridOf(number); grid <= kGridMax)
                            t.grid = std::max(t.grid, grid);
                    }
                }
                for (size_t row = 0; row < numbers.size(); ++row) {
                    if (given[row] != Gives::Adds)
                        continue;
                    ChildSums::SetTotal &total = t.bySet[setOf[row]];
                    const std::optional<__int128> steps = stepsOf(numbers[row], t.grid);
                    if (!steps) {
                        ++total.unfit;
                        continue;
                    }
                    ++total.adds;
                    total.sum += *steps;
                    total.magnitude += *steps < 0 ? -*steps : *steps;
                }
                return t;
            };
            // Sums the rows from k on by their sets, or leaves them all to the rows' loop.
            const auto sumBySets = [&]() {
                constexpr size_t kTakenMax = 64; // rows the general way took, taken back here
                const ChildSums::GroupSets *sets = sums->groupSets;
                if (!sets || !sums->isRowPerChild || k >= rChildren.size() || k > kTakenMax)
                    return false;
                struct Rest
                {
                    __int128 sum = 0;
                    __int128 magnitude = 0;
                    qint64 missing = 0;
                    qint64 adds = 0;
                    int grid = 0;
                };
                std::vector<Rest> rest(kept.size());
                for (size_t i = 0; i < kept.size(); ++i) {
                    const Kept &c = kept[i];
                    const bool isMoney = c.ready == Slot::MoneyReady;
                    const ChildSums::SetTotals &t = totalsOf(*sets, c);
                    Rest &r = rest[i];
                    r.grid = t.grid;
                    size_t count = 0;
                    for (const quint32 set : sets->sets) {
                        const ChildSums::SetTotal &total = t.bySet[set];
                        if (total.unfit > 0)
                            return false;
                        count += total.rows;
                        r.sum += total.sum;
                        r.magnitude += total.magnitude;
                        r.missing += total.missing;
                        r.adds += total.adds;
                    }
                    if (count != rChildren.size())
                        return false;
                    for (size_t j = 0; j < k; ++j) {
                        qint64 units = 0;
                        double number = 0;
                        const Gives g = gives((*rows)[j], c, units, number);
                        if (g == Gives::Missing) {
                            --r.missing;
                        } else if (g == Gives::Adds) {
                            const std::optional<__int128> steps =
                                isMoney ? std::optional<__int128>(units) : stepsOf(number, r.grid);
                            if (!steps)
                                return false;
                            --r.adds;
                            r.sum -= *steps;
                        } else if (g == Gives::Unfit) {
                            return false;
                        }
                    }
                    if (r.missing > 0 &&
                        (!isMissingCounted ||
                         (isMoney
                              ? isEmptyMoneyAdded && emptyMoney.Units() != 0
                              : isEmptyNumeric && (emptyNumber != 0 || std::signbit(emptyNumber)))))
                        return false;
                    if (isMoney) {
                        const qint64 held = c.money.Units();
                        if ((held < 0 ? -__int128(held) : __int128(held)) + r.magnitude >
                            __int128(std::numeric_limits<qint64>::max()))
                            return false;
                    } else if (r.adds > 0 || (r.missing > 0 && isEmptyNumeric)) {
                        const std::optional<__int128> held = stepsOf(c.number, r.grid);
                        if (!held ||
                            (*held < 0 ? -*held : *held) + r.magnitude > __int128(kStepsMax))
                            return false;
                    }
                }
                for (size_t i = 0; i < kept.size(); ++i) {
                    Kept &c = kept[i];
                    const Rest &r = rest[i];
                    const bool isMoney = c.ready == Slot::MoneyReady;
                    if (r.adds > 0) {
                        if (isMoney)
                            c.money = VBCurrency::FromUnits(c.money.Units() + qint64(r.sum));
                        else
                            c.number = c.number + std::ldexp(double(r.sum), -r.grid);
                        c.isChanged = true;
                    }
                    if (r.missing > 0) {
                        unheard.count += quint64(r.missing);
                        if (isMoney ? isEmptyMoneyAdded : isEmptyNumeric)
                            c.isChanged = true;
                    }
                }
                return true;
            };
            if (sumBySets())
                return rChildren.size();
            for (; k < rChildren.size(); ++k) {
                const qint32 row = (*rows)[k];
                if (row < 0)
                    return k;
                Slot *const cells = first + size_t(row) * stride;
                bool isReady = true;
                for (const Kept &c : kept) {
                    const Slot &s = cells[c.slot];
                    if (!(s.known & c.ready) && !(isMissingCounted && isMissing(s))) {
                        isReady = false;
                        break;
                    }
                }
                if (!isReady) {
                    for (size_t i = 0; i < kept.size(); ++i) {
                        Slot &s = cells[kept[i].slot];
                        if ((s.known & kept[i].ready) || (isMissingCounted && isMissing(s)))
                            continue;
                        if ((s.known & Slot::Fetched) && !(s.facts & Slot::IsStored))
                            return k;
                        const CVBProps &child = *rChildren[k];
                        const int column = kept[i].open->childColumn;
                        fetched[i] = child.StoredValueOfColumn(column);
                        s.known |= Slot::Fetched;
                        if (!fetched[i]) {
                            if (child.IsValueOfColumnMissing(column))
                                s.facts |= Slot::IsMissing;
                            if (isMissingCounted && isMissing(s))
                                continue;
                            return k;
                        }
                        s.facts |= Slot::IsStored;
                    }
                    for (size_t i = 0; i < kept.size(); ++i) {
                        Slot &s = cells[kept[i].slot];
                        if (!(s.known & kept[i].ready) && (s.facts & Slot::IsStored)) {
                            adding = kept[i].open->column;
                            ready(s, *fetched[i], kept[i].ready);
                        }
                    }
                }
                for (Kept &c : kept) {
                    const Slot &s = cells[c.slot];
                    if (!(s.facts & Slot::IsStored)) {
                        ++unheard.count;
                        if (c.ready == Slot::MoneyReady ? isEmptyMoneyAdded : isEmptyNumeric) {
                            if (c.ready == Slot::MoneyReady)
                                c.money = c.money + emptyMoney;
                            else
                                c.number = c.number + emptyNumber;
                            c.isChanged = true;
                        }
                        continue;
                    }
                    if (c.ready == Slot::MoneyReady) {
                        if (s.facts & Slot::IsMoneyAdded) {
                            // Added in place; an overflow is raised by the money's own sum.
                            qint64 units = 0;
                            if (__builtin_add_overflow(c.money.Units(), s.Money().Units(),
                                                       &units)) {
                                adding = c.open->column;
                                c.money = c.money + s.Money();
                            }
                            c.money = VBCurrency::FromUnits(units);
                            c.isChanged = true;
                        }
                    } else if (s.facts & Slot::IsNumeric) {
                        c.number = c.number + s.Number();
                        c.isChanged = true;
                    }
                }
            }
            return k;
        };
        bool isKeptSum = false;
        for (size_t k = 0; k < rChildren.size(); ++k) {
            if (isKeptSum) {
                isKeptSum = false;
                k = sumKept(k);
                if (k >= rChildren.size())
                    break;
            }
            const CVBPropsRef &child = rChildren[k];
            if (open.empty())
                break;
            const ChildSums::Row row = rows   ? sums->RowAt((*rows)[k])
                                       : sums ? sums->RowOf(child.get())
                                              : ChildSums::Row(nullptr, -1);
            const CVBPropInfos *set = row ? sums->set : child->VBPropInfos().get();
            if (set != childSet) {
                childSet = set;
                for (Open *o : open) {
                    o->childColumn = childSet->ColumnPosition(o->column->Key);
                    o->slot = sums && childSet == sums->set && o->childColumn >= 0
                                  ? sums->slotOfColumn[o->childColumn]
                                  : -1;
                }
            }
            size_t kept = 0;
            for (size_t n = 0; n < open.size(); ++n) {
                Open &o = *open[n];
                bool isOpen = true;
                const CVBPropInfo &column = *o.column;
                adding = &column;
                const VBVariant *stored = child->StoredValueOfColumn(o.childColumn);
                // Only a stored value has its facts kept in a slot.
                ChildSums::Slot *slot = row && o.slot >= 0 && stored ? &row[o.slot] : nullptr;
                if (slot) {
                    slot->known |= Slot::Fetched;
                    slot->facts |= Slot::IsStored;
                }
                if (!stored) {
                    read = child->VBPropValueOfColumn(o.childColumn, column.Key);
                    stored = &read;
                }
                const VBVariant &childValue = *stored;
                // Read once per slot; every time for a value without one.
                const auto fact = [&](quint8 known, quint8 fact, auto read) {
                    if (!slot)
                        return bool(read());
                    if (!(slot->known & known)) {
                        const bool is = read();
                        slot->facts = is ? quint8(slot->facts | fact) : quint8(slot->facts & ~fact);
                        slot->known |= known;
                    }
                    return (slot->facts & fact) != 0;
                };
                const auto childIsNumeric = [&] {
                    if (!slot)
                        return GroupingCache::IsNumeric(cache, childValue);
                    return fact(Slot::NumericKnown, Slot::IsNumeric,
                                [&] { return childValue.IsNumeric(); });
                };
                const auto childMoney = [&] {
                    if (!slot)
                        return GroupingCache::Money(cache, childValue);
                    if (!(slot->known & Slot::MoneyKnown))
                        slot->SetMoney(childValue.ToCurrency());
                    return slot->Money();
                };
                const auto childNumber = [&] {
                    if (!slot)
                        return GroupingCache::Number(cache, childValue);
                    if (!(slot->known & Slot::NumberKnown))
                        slot->SetNumber(childValue.ToDouble());
                    return slot->Number();
                };
                if (o.acc == Acc::Money) {
                    // A Currency child is added as it is, any other number as money.
                    if (fact(Slot::MoneyAddedKnown, Slot::IsMoneyAdded, [&] {
                            return childValue.VarType() == vbCurrency || childIsNumeric();
                        })) {
                        o.money = o.money + childMoney();
                        o.isChanged = true;
                    }
                    open[kept++] = &o;
                    continue;
                }
                if (o.acc == Acc::Number) {
                    if (childIsNumeric()) {
                        o.number = o.number + childNumber();
                        o.isChanged = true;
                    }
                    open[kept++] = &o;
                    continue;
                }
                // A value the target cannot keep as given is read back after every change; a
                // column the target has no property for takes no value at all.
                if (!o.isRead) {
                    o.isRead = true;
                    values[o.at] = target.VBPropValue(o.key);
                    if (!target.HasVBProp(column.Key))
                        continue;
                    o.isKept = !column.IsFileName;
                } else if (!o.isKept) {
                    values[o.at] = target.VBPropValue(o.key);
                }
                VBVariant &value = values[o.at];
                switch (column.SummaryType) {
                case vbSummarySum: {
                    bool isAdded = false;
                    if (o.isMoney && value.VarType() == vbCurrency &&
                        childValue.VarType() == vbCurrency) {
                        value = VBVariant(value.ToCurrency() + childMoney());
                        isAdded = true;
                    } else if (childIsNumeric() && value.IsNumeric()) {
                        value = o.isMoney ? VBVariant(value.ToCurrency() + childMoney())
                                          : VBVariant(value.ToDouble() + childNumber());
                        isAdded = true;
                    }
                    if (isAdded) {
                        markChanged(o);
                        if (o.isKept) {
                            o.acc = o.isMoney ? Acc::Money : Acc::Number;
                            if (o.isMoney)
                                o.money = value.ToCurrency();
                            else
                                o.number = value.ToDouble();
                        }
                    }
                    break;
                }
                case vbSummaryMean:
                    // Divided once at the end, so that three tens mean 10, not three rounded
                    // thirds.
                    if (childIsNumeric() && value.IsNumeric()) {
                        if (o.isMoney)
                            o.meanMoney += childMoney();
                        else
                            o.meanSum += childNumber();
                        o.meanSeen = true;
                    }
                    break;
                case vbSummaryCount:
                    target.SetVBPropValue(o.key, AddCount(value, count));
                    isOpen = false;
                    break;
                case vbSummaryTotalText:
                    target.SetVBPropValue(o.key, VBVariant(QStringLiteral("Total")));
                    isOpen = false;
                    break;
                default:
                    isOpen = false;
                    break;
                }
                if (isOpen)
                    open[kept++] = &o;
            }
            open.resize(kept);
            isKeptSum = IsFastPathsUsed() && rows && row && !open.empty() &&
                        std::all_of(open.begin(), open.end(), [](const Open *o) {
                            return o->acc != Acc::Value && o->slot >= 0;
                        });
        }
        adding = nullptr;
        for (const Open &o : all) {
            if (o.meanSeen) {
                const VBVariant &value = values[o.at];
                target.SetVBPropValue(
                    o.key, o.isMoney ? VBVariant(value.ToCurrency() + o.meanMoney / double(count))
                                     : VBVariant(value.ToDouble() + o.meanSum / count));
            } else if (o.isChanged) {
                target.SetVBPropValue(o.key, o.acc == Acc::Money    ? VBVariant(o.money)
                                             : o.acc == Acc::Number ? VBVariant(o.number)
                                                                    : values[o.at]);
            }
        }
        target.IsSummary = true;
        return true;
    });
    if (!isDone)
        m_incompleteColumn = adding;
    return isDone;
}

bool CVBPropInfos::SummarizeSetProps(const ChildList &rChildren, const CVBPropsRef &rTarget,
                                     CVBString &rVBStringTemp) const
{
    return Guard(this, false, [&] {
        CVBProps &target = VBNeed(rTarget);
        if (rChildren.empty())
            return true;
        const CVBPropInfosRef set = target.VBPropInfos();
        const std::vector<CVBPropInfoRef> columns = set->Columns();

        GroupRelationEntries found;
        GroupingCache *cache = m_grouping;
        for (const CVBPropInfoRef &column : columns) {
            if (column->SummaryType == vbSummaryFromChild) {
                const VBVariant childKey = column->SummarySetFromChildPropKey;
                const QString *childKeyText = childKey.StringIf();
                const CVBPropInfos *childSet = nullptr;
                int childColumn = -1;
                // A key that the grouped children's columns lack is reported for each of them,
                // as reading it would, without reading them: while no one hears the reports,
                // they are counted together.
                const ChildSums *sums = m_childSums;
                const std::vector<qint32> *rows =
                    sums && sums->rows && sums->rows->size() == rChildren.size() ? sums->rows
                                                                                 : nullptr;
                const bool isLackReported =
                    childKeyText && rows && sums->set->LayoutVersion() == sums->layoutVersion &&
                    !sums->set->VBObj()->IsHeard() && sums->set->ColumnPosition(*childKeyText) < 0;
                struct Unheard
                {
                    quint64 count = 0;
                    ~Unheard() { CountUnheardFailures(count); }
                } unheard;
                // Each child of one set without keys of its own lacks the key alike.
                if (isLackReported && sums->isRowPerChild && !sums->hasAnyOrphans) {
                    unheard.count += rChildren.size();
                    continue;
                }
                for (size_t k = 0; k < rChildren.size(); ++k) {
                    const CVBPropsRef &child = rChildren[k];
                    if (isLackReported && (*rows)[k] >= 0 && !sums->hasOrphans[(*rows)[k]]) {
                        ++unheard.count;
                        continue;
                    }
                    if (childKeyText && child->VBPropInfos().get() != childSet) {
                        childSet = child->VBPropInfos().get();
                        childColumn = childSet->ColumnPosition(*childKeyText);
                    }
                    // A stored value is looked at where it is; others are read as before.
                    const VBVariant *stored = childKeyText && childColumn >= 0
                                                  ? child->StoredValueOfColumn(childColumn)
                                                  : nullptr;
                    if (stored) {
                        if (stored->IsBlank())
                            continue;
                        target.SetVBPropValue(VBVariant(column->Key), *stored);
                        break;
                    }
                    const VBVariant value =
                        childKeyText ? child->VBPropValueOfColumn(childColumn, *childKeyText)
                                     : child->VBPropValue(childKey);
                    if (!value.IsBlank()) {
                        target.SetVBPropValue(VBVariant(column->Key), value);
                        break;
                    }
                }
            } else if (column->SummaryType == vbSummaryFromGroupRelation) {
                SummarizeFromGroupRelation(rChildren, target, *column, rVBStringTemp, found);
            }
        }

        for (const CVBPropInfoRef &column : columns) {
            const qint16 rule = column->SummaryType;
            if (rule != vbSummarySumOfProps && rule != vbSummaryProductOfProps &&
                rule != vbSummarySumOfPropsFloored)
                continue;
            const QStringList keys =
                FormulaKeys(rVBStringTemp, column->SummaryOtherPropKeys, int(columns.size()));
            if (keys.isEmpty())
                continue;
            const VBVariant key(column->Key);
            const bool isMoney = column->VarType() == vbCurrency;
            if (rule == vbSummaryProductOfProps) {
                // Rates multiply as numbers; money factors keep their four decimals.
                double factor = 1;
                std::optional<VBCurrency> money;
                for (const QString &k : keys) {
                    const VBVariant value = target.VBPropValue(VBVariant(k));
                    if (!GroupingCache::IsNumeric(cache, value))
                        continue;
                    if (IsCurrencyColumn(*set, k) || value.VarType() == vbCurrency) {
                        const VBCurrency factorMoney = GroupingCache::Money(cache, value);
                        money = money ? *money * factorMoney : factorMoney;
                    } else
                        factor *= value.ToDoubleAsShown(); // a Single rate of 0.073 is 0.073
                }
                if (isMoney)
                    target.SetVBPropValue(
                        key, VBVariant(money ? *money * factor : VBCurrency::FromDouble(factor)));
                else
                    target.SetVBPropValue(key,
                                          VBVariant(money ? money->ToDouble() * factor : factor));
                continue;
            }
            VBCurrency moneySum;
            double sum = 0;
            for (const QString &k : keys) {
                const VBVariant value = target.VBPropValue(VBVariant(k));
                if (!GroupingCache::IsNumeric(cache, value))
                    continue;
                if (isMoney)
                    moneySum += GroupingCache::Money(cache, value);
                else
                    sum += GroupingCache::Number(cache, value);
            }
            if (rule == vbSummarySumOfPropsFloored) {
                if (isMoney && !(moneySum > VBCurrency()))
                    moneySum = VBCurrency();
                if (!isMoney && !(sum > 0))
                    sum = 0;
            }
            target.SetVBPropValue(key, isMoney ? VBVariant(moneySum) : VBVariant(sum));
        }
        target.IsSummary = true;
        return true;
    });
}

// The value a group takes from the relation of its children: entry i of every relation key of
// a bill item belongs to the same related contact, so the group's own entry is found first and
// the relation key's entry at the same position is the one taken.
void CVBPropInfos::SummarizeFromGroupRelation(const ChildList &rChildren, CVBProps &rTarget,
                                              const CVBPropInfo &rColumn, CVBString &rVBStringTemp,
                                              GroupRelationEntries &rFound) const
{
    const QString groupKey = rTarget.GroupPropKey;
    const QString groupName = rTarget.GroupPropValue;
    const QString relationKey = rColumn.SummarySetFromGroupRelationKey.IsEmpty()
                                    ? QString()
                                    : rColumn.SummarySetFromGroupRelationKey.ToString();
    if (groupKey.isEmpty() || groupName.isEmpty() || relationKey.isEmpty() || rChildren.empty())
        return;

    const CVBPropInfosRef set = rTarget.VBPropInfos();
    const auto search = [&]() -> std::optional<QString> {
        const VBCollectionRef &keysToRelationKeys = set->CollGroupKeysToRelationKeys();
        const bool isItemKeyMapped = keysToRelationKeys->HasKey(groupKey);
        const QString itemKey =
            isItemKeyMapped ? keysToRelationKeys->Item(VBVariant(groupKey)).ToString() : groupKey;

        const CVBPropsRef &first = rChildren.front();
        const CVBPropInfoRef itemColumn = first->VBPropInfo(VBVariant(itemKey));
        const CVBPropInfoRef relationColumn = first->VBPropInfo(VBVariant(relationKey));
        if (!itemColumn || !relationColumn)
            return std::optional<QString>();
        const bool isCaseSensitive = itemColumn->IsGroupPropCaseSensitive;
        const QString parseDelim = first->VBPropInfos()->SummarySetFromGroupParseDelim;

        // A group whose name is looked up in another key (a category group: the related contacts'
        // categories) is found in the field of each related record that the column set from the
        // group key takes; a contact may have several categories, so positions would not align.
        const CVBPropInfo *fieldColumn = nullptr;
        if (isItemKeyMapped) {
            for (const CVBPropInfoRef &c : set->Columns()) {
                if (c->SummaryType == vbSummaryFromGroupRelation &&
                    c->SummarySetFromGroupIsParsed && !c->SetFromGroupKey.IsEmpty() &&
                    c->SetFromGroupKey.ToString() == groupKey &&
                    !c->SummarySetFromGroupRelationKey.IsEmpty() &&
                    VBText::EqualsNoCase(c->SummarySetFromGroupRelationKey.ToString(),
                                         relationKey)) {
                    fieldColumn = c.get();
                    break;
                }
            }
        }

        // A text is read through views into it; the entry found is the only text made.
        const auto isName = [&](QStringView name) {
            return isCaseSensitive ? name == groupName
                                   : name.compare(groupName, Qt::CaseInsensitive) == 0;
        };
        const qsizetype fieldAt = fieldColumn ? fieldColumn->SummarySetFromGroupParseIndex - 1 : 0;
        // Whether a record's field names the group.
        const auto isFieldNamed = [&](QStringView field) {
            bool isNamed = false;
            VBPropsTokens::ForEachToken(field, itemColumn->Delimiter, VBPropsTokens::TokensMax,
                                        [&](QStringView name) {
                                            isNamed = isName(name);
                                            return !isNamed;
                                        });
            return isNamed;
        };
        // Whether the field of a record names the group.
        const auto isRecordNamed = [&](QStringView record) {
            if (fieldAt < 0)
                return false;
            std::optional<QStringView> field;
            qsizetype n = 0;
            VBPropsTokens::ForEachToken(record, parseDelim, VBPropsTokens::TokensMax,
                                        [&](QStringView f) {
                                            if (n++ < fieldAt)
                                                return true;
                                            field = f;
                                            return false;
                                        });
            return field && isFieldNamed(*field);
        };
        std::optional<QString> entry;
        // Children that relate through a table read their records there, as the tokens of the
        // relation text would give them; every entry of the table is tested once.
        enum : signed char { Unknown, Named, NotNamed, Unusual };
        const CVBRelationTable *testedIn = nullptr;
        qsizetype keyInTable = -1;
        std::vector<signed char> tested;
        std::unique_ptr<RecordFields> ownFields;
        RecordFields *fields = nullptr;
        const auto testOf = [&](qint32 e) {
            signed char &state = tested[size_t(e)];
            if (state == Unknown) {
                const RecordFields::Entry &f = fields->Of(e);
                state = f.shape == RecordFields::Unusual                          ? Unusual
                        : f.shape == RecordFields::Field && isFieldNamed(f.field) ? Named
                                                                                  : NotNamed;
            }
            return state;
        };
        // A group that no entry of the table names (a work category among the contacts'
        // categories) would have every child's entries tested in vain: once many children have
        // found nothing, the whole table is tested once, and when none of its entries is named
        // or unusual, a child that relates through it alone is passed without its entries.
        constexpr qsizetype kVisitsBeforeTableTest = 64;
        qsizetype visitsInTable = 0;
        bool isTableSilent = false;
        const auto findInTable = [&](const CVBProps &child) {
            const CVBRelationTable *table = child.RelationTable();
            if (!table)
                return false;
            if (table != testedIn) {
                testedIn = table;
                keyInTable = table->KeyPosition(relationKey);
                tested.assign(size_t(table->Count()), Unknown);
                fields = nullptr;
                visitsInTable = 0;
                isTableSilent = false;
            }
            const qsizetype k = keyInTable;
            if (k < 0 || !child.IsRelationSplitBy(table, k, relationColumn->Delimiter))
                return false;
            if (isTableSilent)
                return true;
            const CVBRelatedEntries &related = child.RelatedEntries();
            if (!fields) {
                const QString &delim = relationColumn->Delimiter;
                if (m_grouping) {
                    fields = &m_grouping->FieldsFor(*table, k, fieldAt, delim, parseDelim);
                } else {
                    ownFields =
                        std::make_unique<RecordFields>(*table, k, fieldAt, delim, parseDelim);
                    fields = ownFields.get();
                }
            }
            if (++visitsInTable == kVisitsBeforeTableTest) {
                isTableSilent = true;
                for (qint32 e = 0; e < table->Count() && isTableSilent; ++e)
                    isTableSilent = testOf(e) == NotNamed;
                if (isTableSilent)
                    return true;
            }
            for (qint32 e : related) {
                if (testOf(e) == Unusual)
                    return false;
            }
            for (qint32 e : related) {
                if (tested[size_t(e)] == Named) {
                    entry = VBPropsTokens::Trimmed(table->Value(e, k)).toString();
                    break;
                }
            }
            return true;
        };
        const VBVariant itemKeyIndex(itemKey);
        const CVBPropInfos *checkedSet = nullptr;
        bool isItemKeyValid = false;
        // Children grouped that all have the set of the sums are not visited to learn it.
        const ChildSums *sums = m_childSums;
        const bool isOneSet = sums && sums->isRowPerChild && rChildren.All() == sums->grouped;
        if (isOneSet) {
            checkedSet = sums->set;
            isItemKeyValid = checkedSet->IsIndexValid(itemKeyIndex);
        }
        // A value the child stores is looked at where it is, its column found once per set;
        // any other is read by its key, with the same reports.
        const CVBPropInfos *placedSet = nullptr;
        int itemAt = -1;
        int relationAt = -1;
        VBVariant read;
        for (const CVBPropsRef &child : rChildren) {
            if (!isOneSet && child->VBPropInfos().get() != checkedSet) {
                checkedSet = child->VBPropInfos().get();
                isItemKeyValid = checkedSet->IsIndexValid(itemKeyIndex);
            }
            if (!isItemKeyValid)
                continue;
            if (fieldColumn && findInTable(*child)) {
                if (entry)
                    break;
                continue;
            }
            if (checkedSet != placedSet) {
                placedSet = checkedSet;
                itemAt = placedSet->ColumnPosition(itemKey);
                relationAt = placedSet->ColumnPosition(relationKey);
            }
            // A relation read from the table reports nothing and is long where the child
            // shares a list: it is read only for the child that names the group.
            const VBVariant *stored = child->StoredValueOfColumn(relationAt);
            const bool isRelationLate =
                !stored && !fieldColumn && child->RelationKeyOf(relationKey) >= 0;
            if (!stored && !isRelationLate) {
                read = child->VBPropValue(VBVariant(relationKey));
                stored = &read;
            }
            const VBVariant &relation = stored ? *stored : read;
            const QString *relationText = stored ? relation.StringIf() : nullptr;
            if (fieldColumn && relationText) {
                VBPropsTokens::ForEachToken(*relationText, relationColumn->Delimiter,
                                            VBPropsTokens::TokensMax, [&](QStringView record) {
                                                const bool isNamed = isRecordNamed(record);
                                                if (isNamed)
                                                    entry = record.toString();
                                                return !isNamed;
                                            });
            } else if (fieldColumn) {
                const QStringList entries =
                    VBPropsTokens::Split(rVBStringTemp, relationColumn->Delimiter, relation);
                for (const QString &record : entries) {
                    const QStringList fields =
                        VBPropsTokens::Split(rVBStringTemp, parseDelim, VBVariant(record));
                    if (fieldAt < 0 || fieldAt >= fields.size())
                        continue;
                    const QStringList names = VBPropsTokens::Split(
                        rVBStringTemp, itemColumn->Delimiter, VBVariant(fields[fieldAt]));
                    if (IndexOfName(names, groupName, isCaseSensitive) >= 0) {
                        entry = record;
                        break;
                    }
                }
            } else {
                // A text is split as Split splits it, its names compared where they lie.
                const VBVariant *item = child->StoredValueOfColumn(itemAt);
                const QString *itemText = item ? item->StringIf() : nullptr;
                qsizetype at = -1;
                if (itemText && !itemColumn->Delimiter.isEmpty()) {
                    qsizetype n = 0;
                    VBPropsTokens::ForEachToken(*itemText, itemColumn->Delimiter,
                                                VBPropsTokens::TokensMax, [&](QStringView name) {
                                                    if (!isName(name)) {
                                                        ++n;
                                                        return true;
                                                    }
                                                    at = n;
                                                    return false;
                                                });
                } else {
                    const QStringList names =
                        VBPropsTokens::Split(rVBStringTemp, itemColumn->Delimiter,
                                             item ? *item : child->VBPropValue(VBVariant(itemKey)));
                    at = IndexOfName(names, groupName, isCaseSensitive);
                }
                if (at >= 0) {
                    if (isRelationLate) {
                        read = child->VBPropValue(VBVariant(relationKey));
                        relationText = read.StringIf();
                    }
                    if (relationText) {
                        qsizetype n = 0;
                        VBPropsTokens::ForEachToken(*relationText, relationColumn->Delimiter,
                                                    VBPropsTokens::TokensMax,
                                                    [&](QStringView record) {
                                                        if (n++ < at)
                                                            return true;
                                                        entry = record.toString();
                                                        return false;
                                                    });
                    } else {
                        const QStringList entries = VBPropsTokens::Split(
                            rVBStringTemp, relationColumn->Delimiter, relation);
                        if (at < entries.size())
                            entry = entries[at];
                    }
                }
            }
            if (entry)
                break;
        }
        return entry;
    };
    // A search that reported a failure is run again for the next column, which reports it too.
    std::optional<QString> entry;
    if (const auto known = rFound.byRelationKey.find(relationKey);
        known != rFound.byRelationKey.end()) {
        entry = known->second;
    } else {
        const quint64 failures = FailureReportCount();
        entry = search();
        if (FailureReportCount() == failures)
            rFound.byRelationKey.emplace(relationKey, entry);
    }
    if (!entry)
        return;
    const QString parseDelim = rChildren.front()->VBPropInfos()->SummarySetFromGroupParseDelim;

    QString related = *entry;
    if (rColumn.SummarySetFromGroupIsParsed) {
        auto known = rFound.fieldsOfEntry.find(related);
        if (known == rFound.fieldsOfEntry.end()) {
            known = rFound.fieldsOfEntry.emplace(related, GroupRelationEntries::Fields()).first;
            GroupRelationEntries::Fields &fields = known->second;
            // Views into the key, which the map keeps in place; a delimiter the views cannot
            // split by takes the text service's way.
            if (parseDelim.isEmpty()) {
                fields.texts = VBPropsTokens::Split(rVBStringTemp, parseDelim, VBVariant(related));
                for (const QString &text : std::as_const(fields.texts))
                    fields.views.push_back(text);
            } else {
                VBPropsTokens::ForEachToken(known->first, parseDelim, VBPropsTokens::TokensMax,
                                            [&](QStringView field) {
                                                fields.views.push_back(field);
                                                return true;
                                            });
            }
        }
        const std::vector<QStringView> &pieces = known->second.views;
        const qsizetype at = rColumn.SummarySetFromGroupParseIndex - 1;
        // A record too short for this field gives this column no value; the others go on.
        if (at < 0 || size_t(at) >= pieces.size())
            return;
        related = pieces[size_t(at)].toString();
    }
    rTarget.SetVBPropValue(VBVariant(rColumn.Key),
                           VBVariant(rColumn.Key == groupKey ? groupName : related));
    const QString additional = rColumn.SummarySetFromGroupRelationAdditionalField.IsEmpty()
                                   ? QString()
                                   : rColumn.SummarySetFromGroupRelationAdditionalField.ToString();
    if (!additional.isEmpty() && set->IsIndexValid(VBVariant(additional)))
        rTarget.SetVBPropValue(VBVariant(additional), VBVariant(related));
}

bool CVBPropInfos::SummarizeCopyValues(const CVBPropsRef &rVBPropsFrom,
                                       const CVBPropsRef &rVBPropsTo) const
{
    return Guard(this, false, [&] {
        CVBProps &to = VBNeed(rVBPropsTo);
        const CVBProps &from = VBNeed(rVBPropsFrom);
        const CVBPropInfos &toSet = *to.VBPropInfos();
        const CVBPropInfos &fromSet = *from.VBPropInfos();
        std::vector<CopiedColumn> own;
        const std::vector<CopiedColumn> &columns = m_grouping
                                                       ? m_grouping->CopiedFor(toSet, fromSet)
                                                       : (own = CopiedColumns(toSet, fromSet));
        for (const CopiedColumn &c : columns)
            to.SetVBPropValueOfColumn(c.to, c.key, from.VBPropValueOfColumn(c.from, c.key));
        return true;
    });
}
