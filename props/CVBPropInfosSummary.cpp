#include "CVBPropInfos.h"
#include "CVBPropInfosSummary_p.h"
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
    const CVBPropInfo *adding = nullptr;
    const bool isDone = Guard(this, false, [&] {
        CVBProps &target = VBNeed(rTarget);
        if (rChildren.empty())
            return true;
        ChildPass pass(*this, rChildren, target, adding);
        if (!pass.OpenColumns())
            return true;
        for (size_t k = 0; k < rChildren.size() && !pass.open.empty();) {
            // Where the fast paths can add the rows that follow, they do; they leave the child
            // they cannot add to the rules.
            if (pass.isKeptSum) {
                pass.isKeptSum = false;
                k = pass.SumKeptRows(k);
                continue;
            }
            pass.SumChild(k++);
        }
        adding = nullptr;
        pass.Store();
        target.IsSummary = true;
        return true;
    });
    if (!isDone)
        m_incompleteColumn = adding;
    return isDone;
}

CVBPropInfos::ChildPass::ChildPass(const CVBPropInfos &rInfos, const ChildList &rChildren,
                                   CVBProps &rTarget, const CVBPropInfo *&rAdding)
    : infos(rInfos)
    , children(rChildren)
    , target(rTarget)
    , adding(rAdding)
    , sums(rInfos.m_childSums)
    , cache(rInfos.m_grouping)
    , rows(sums && sums->rows && sums->rows->size() == rChildren.size() ? sums->rows : nullptr)
    , count(static_cast<qint32>(rChildren.size()))
{
}

bool CVBPropInfos::ChildPass::OpenColumns()
{
    const std::vector<CVBPropInfoRef> &columns = target.VBPropInfos()->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->SummaryType == vbSummaryNone)
            continue;
        OpenSum o;
        o.at = i;
        o.column = columns[i].get();
        o.key = VBVariant(columns[i]->Key);
        o.isMoney = columns[i]->VarType() == vbCurrency;
        all.push_back(std::move(o));
    }
    if (all.empty())
        return false;
    open.reserve(all.size());
    for (OpenSum &o : all)
        open.push_back(&o);
    values.resize(columns.size());
    return true;
}

void CVBPropInfos::ChildPass::SumChild(size_t k)
{
    using Acc = OpenSum::Acc;
    using Slot = ChildSums::Slot;
    const CVBPropsRef &child = children[k];
    const ChildSums::Row row = rows   ? sums->RowAt((*rows)[k])
                               : sums ? sums->RowOf(child.get())
                                      : ChildSums::Row(nullptr, -1);
    // The children's columns are found once per column set, not per child.
    const CVBPropInfos *set = row ? sums->set : child->VBPropInfos().get();
    if (set != childSet) {
        childSet = set;
        for (OpenSum *o : open) {
            o->childColumn = childSet->ColumnPosition(o->column->Key);
            o->slot = sums && childSet == sums->set && o->childColumn >= 0
                          ? sums->slotOfColumn[o->childColumn]
                          : -1;
        }
    }
    size_t kept = 0;
    for (size_t n = 0; n < open.size(); ++n) {
        OpenSum &o = *open[n];
        bool isOpen = true;
        const CVBPropInfo &column = *o.column;
        adding = &column;
        const VBVariant *stored = child->StoredValueOfColumn(o.childColumn);
        // Only a stored value has its facts kept in a slot, each read once; a value without
        // one is read every time.
        Slot *slot = row && o.slot >= 0 && stored ? &row[o.slot] : nullptr;
        if (slot) {
            slot->known |= Slot::Fetched;
            slot->facts |= Slot::IsStored;
        }
        if (!stored) {
            read = child->VBPropValueOfColumn(o.childColumn, column.Key);
            stored = &read;
        }
        const VBVariant &childValue = *stored;
        const auto childIsNumeric = [&] {
            return slot ? slot->IsNumericOf(childValue)
                        : GroupingCache::IsNumeric(cache, childValue);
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
            if (slot)
                slot->Ready(childValue, Slot::MoneyReady);
            if (slot ? (slot->facts & Slot::IsMoneyAdded) != 0
                     : SummaryRules::IsAddedToMoney(childValue, childIsNumeric)) {
                SummaryRules::Add(o.money, childMoney());
                o.isChanged = true;
            }
            open[kept++] = &o;
            continue;
        }
        if (o.acc == Acc::Number) {
            if (childIsNumeric()) {
                SummaryRules::Add(o.number, childNumber());
                o.isChanged = true;
            }
            open[kept++] = &o;
            continue;
        }
        // A value the target cannot keep as given is read back after every change; a column
        // the target has no property for takes no value at all.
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
            if ((o.isMoney && value.VarType() == vbCurrency &&
                 childValue.VarType() == vbCurrency) ||
                (childIsNumeric() && value.IsNumeric())) {
                if (o.isMoney) {
                    VBCurrency sum = value.ToCurrency();
                    SummaryRules::Add(sum, childMoney());
                    value = VBVariant(sum);
                } else {
                    double sum = value.ToDouble();
                    SummaryRules::Add(sum, childNumber());
                    value = VBVariant(sum);
                }
                isAdded = true;
            }
            if (isAdded) {
                if (!o.isKept) {
                    target.SetVBPropValue(o.key, value);
                } else {
                    // From here on the sum runs as money or a number.
                    o.isChanged = true;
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
            // Divided once at the end, so that three tens mean 10, not three rounded thirds.
            if (childIsNumeric() && value.IsNumeric()) {
                if (o.isMoney)
                    SummaryRules::Add(o.meanMoney, childMoney());
                else
                    SummaryRules::Add(o.meanSum, childNumber());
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
                std::all_of(open.begin(), open.end(),
                            [](const OpenSum *o) { return o->acc != Acc::Value && o->slot >= 0; });
}

void CVBPropInfos::ChildPass::Store()
{
    using Acc = OpenSum::Acc;
    for (const OpenSum &o : all) {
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
