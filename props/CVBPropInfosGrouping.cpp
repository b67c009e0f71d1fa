#include "CVBPropInfos.h"

#include "VBPropsTokens.h"
#include "VBText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <unordered_map>
#include <vector>

namespace {

void SetCaptionValue(CVBProps &rBag, const QString &sCaption)
{
    rBag.SetVBPropValue(VBVariant(rBag.KeyForCaptionProp()), VBVariant(sCaption));
}

using VBText::ViewEqual;
using VBText::ViewHash;

// Places the children being grouped in groups. When the children are the items of their
// parent's collection one for one, the groups of values share its entries, so that a child
// costs each of its groups a pointer. A list of all the children gets entries of its own, laid
// out one after another, as it is the list walked row by row in the grid; the parent's may lie
// scattered among its children.
class ChildPlacer
{
public:
    ChildPlacer(const CVBProps &rFrom, const std::vector<CVBPropsRef> &rChildren)
        : m_items(rFrom.CollRelatedVBProps())
        , m_children(rChildren)
        , m_isShared(size_t(m_items->Count()) == rChildren.size())
    {
    }
    // The children at these positions, in their order.
    void Add(CVBProps &rGroup, const std::shared_ptr<const std::vector<qint32>> &rAt) const
    {
        if (m_isShared) {
            rGroup.CollRelatedVBProps()->TakeEachFrom(*m_items, rAt);
            return;
        }
        for (const qint32 at : *rAt)
            rGroup.AddChild(m_children[size_t(at)]);
    }
    void AddAll(CVBProps &rGroup) const
    {
        for (const CVBPropsRef &child : m_children)
            rGroup.AddChild(child);
    }

private:
    const VBCollectionRef &m_items;
    const std::vector<CVBPropsRef> &m_children;
    bool m_isShared;
};

} // namespace

// The children being grouped lie scattered in memory, and each grouping column that reads a
// relation key from a table visits every one of them: what each child relates to is read here
// in one visit for all those columns, and kept in lists walked in order.
struct CVBPropInfos::GroupingRelations
{
    // The columns read here, at most one bit each of a child's splits.
    static constexpr size_t kColumnsMax = 8;
    std::vector<const CVBPropInfo *> columns;
    // By child position: its table, the columns whose key splits into its entries, and its
    // entries, copied while the copies stay within a few per child (else read from the child).
    std::vector<const CVBRelationTable *> tableOf;
    std::vector<quint8> splits;
    std::vector<quint32> firstEntry; // one more than the children; equal bounds: not copied
    std::vector<char> isCopied;
    std::vector<qint32> entries;

    GroupingRelations(const std::vector<CVBPropsRef> &rChildren,
                      const std::vector<CVBPropInfoRef> &rGroupBys)
    {
        for (const CVBPropInfoRef &groupBy : rGroupBys) {
            if (groupBy->IsGroupPropDelimited && columns.size() < kColumnsMax)
                columns.push_back(groupBy.get());
        }
        if (columns.empty())
            return;
        const size_t count = rChildren.size();
        const size_t entriesMax = 8 * count + 1024;
        tableOf.resize(count);
        splits.resize(count);
        isCopied.resize(count);
        firstEntry.reserve(count + 1);
        std::vector<qsizetype> keys(columns.size());
        const CVBRelationTable *keysOf = nullptr;
        for (size_t at = 0; at < count; ++at) {
            firstEntry.push_back(quint32(entries.size()));
            const CVBProps &child = *rChildren[at];
            const CVBRelationTable *table = child.RelationTable();
            tableOf[at] = table;
            if (!table)
                continue;
            if (table != keysOf) {
                keysOf = table;
                for (size_t c = 0; c < columns.size(); ++c)
                    keys[c] = table->KeyPosition(columns[c]->Key);
            }
            quint8 split = 0;
            for (size_t c = 0; c < columns.size(); ++c) {
                if (child.IsRelationSplitBy(table, keys[c], columns[c]->Delimiter))
                    split |= quint8(1U << c);
            }
            splits[at] = split;
            if (split && entries.size() < entriesMax) {
                for (const qint32 entry : child.RelatedEntries())
                    entries.push_back(entry);
                isCopied[at] = 1;
            }
        }
        firstEntry.push_back(quint32(entries.size()));
    }
    // The bit of a column among a child's splits, -1 for a column not read here.
    int BitOf(const CVBPropInfo *pColumn) const
    {
        const auto it = std::find(columns.begin(), columns.end(), pColumn);
        return it == columns.end() ? -1 : int(it - columns.begin());
    }
    std::span<const qint32> EntriesOf(size_t nAt) const
    {
        return {entries.data() + firstEntry[nAt], entries.data() + firstEntry[nAt + 1]};
    }
};

CVBPropsRef CVBPropInfos::LoadChildrenGroups(
    const CVBPropsRef &rVBPropsFrom, const QString &sAllItemsCaption, const QString &sGroupPrefix,
    bool bIsNoneGroupLoaded, const QString &sNoneGroupCaption, bool bIsCaseSensitive,
    bool bIsSummarized, const CVBObjRef &rVBObjForStatus, const CVBStringRef &rVBStringTemp,
    const Progress &fnProgress) const
{
    if (!rVBPropsFrom)
        return nullptr;
    const auto status = [&](const QString &sStatus) {
        if (rVBObjForStatus)
            rVBObjForStatus->Status(sStatus);
    };
    CVBStringRef ownString;
    CVBString &text = VBPropsTokens::Scratch(rVBStringTemp, ownString);
    CVBPropsRef result;
    bool isQuiet = false; // a bag that is not grouped leaves the status alone
    // The grouping's share of the per cent is the first fifth, each column an equal part of it
    // by the children it visited; the summaries' the rest, each group by its children. The per
    // cent told never goes back.
    constexpr double kGroupingShare = 20;
    bool isStopped = false;
    qint16 perCentTold = -1;
    const auto progress = [&](double perCent) {
        if (!fnProgress || isStopped)
            return !isStopped;
        perCentTold = std::max(perCentTold, qint16(std::clamp(perCent, 0.0, 100.0)));
        isStopped = !fnProgress(perCentTold);
        return !isStopped;
    };
    Guard(this, 0, [&] {
        bool isCopied = false;
        result = CopyOf(rVBPropsFrom, CVBProps::ModeValuesAndColumns, &isCopied);
        if (!isCopied)
            return 0;
        const std::vector<CVBPropsRef> children = rVBPropsFrom->Children();
        if (children.empty()) {
            isQuiet = true;
            return 0;
        }
        const QString caption =
            rVBPropsFrom->VBPropValue(VBVariant(rVBPropsFrom->KeyForCaptionProp())).ToString();
        BeginChildSums(children);
        struct EndSums
        {
            const CVBPropInfos *infos;
            ~EndSums() { infos->EndChildSums(); }
        } endSums{this};

        const ChildPlacer placer(*rVBPropsFrom, children);
        const CVBPropsRef &firstChild = children.front();
        const CVBPropsRef groupTemplate = firstChild->VBPropInfos()->VBPropsGroupFormatDefault();
        if (!groupTemplate) {
            placer.AddAll(*result);
            isQuiet = true;
            return 0;
        }
        CVBPropsRef rootTemplate = groupTemplate->VBPropInfos()->VBPropsGroupFormatDefault();
        if (!rootTemplate)
            rootTemplate = groupTemplate;

        std::vector<CVBPropsRef> levels;
        const std::vector<CVBPropInfoRef> groupBys =
            FindGroupVBPropInfos(firstChild->VBPropInfos());
        const GroupingRelations relations(children, groupBys);
        const double count = double(children.size());
        const double columnShare = kGroupingShare / double(std::max<size_t>(groupBys.size(), 1));
        double groupingDone = 0;
        for (const CVBPropInfoRef &groupBy : groupBys) {
            status(QStringLiteral("Grouping ") + sGroupPrefix + groupBy->Label());
            std::function<bool(size_t)> childDone;
            if (fnProgress)
                childDone = [&](size_t nAt) {
                    return progress(groupingDone + columnShare * double(nAt) / count);
                };
            CVBPropsRef level = LoadChildrenGroupBy(
                rVBPropsFrom, children, groupBy, rootTemplate, groupTemplate, text,
                bIsNoneGroupLoaded, sNoneGroupCaption, bIsCaseSensitive, &relations, childDone);
            if (isStopped)
                return 0;
            groupingDone += columnShare;
            if (!progress(groupingDone))
                return 0;
            if (level && level->CollRelatedVBPropsCount() > 0)
                levels.push_back(std::move(level));
        }

        CVBPropsRef allGroup = CopyOf(rootTemplate, CVBProps::ModeValuesAndColumns, &isCopied);
        if (!isCopied)
            return 0;
        SetCaptionValue(*allGroup, sAllItemsCaption);
        allGroup->IsGroupsGroup = true;
        allGroup->IsAllGroup = true;
        placer.AddAll(*allGroup);
        auto all = std::make_shared<std::vector<qint32>>(children.size());
        std::iota(all->begin(), all->end(), 0);
        NoteGroupChildren(allGroup.get(), std::move(all));

        if (!levels.empty()) {
            result->AddChild(allGroup);
            for (const CVBPropsRef &level : levels)
                result->AddChild(level);
        } else {
            allGroup->ImageKey = rVBPropsFrom->ImageKey;
            result = allGroup;
        }
        SetCaptionValue(*result, caption);

        if (bIsSummarized) {
            if (result->IsAllGroup) {
                status(QStringLiteral("Summarizing ") + result->Caption() + QStringLiteral("..."));
                SummarizeCollRelatedVBPropsRecursive(result, rVBStringTemp);
                progress(100);
                return 0;
            }
            const std::vector<CVBPropsRef> levelsSummed = result->Children();
            double summaries = 0;
            for (const CVBPropsRef &child : levelsSummed) {
                summaries += double(child->CollRelatedVBPropsCount());
                if (!child->IsAllGroup) {
                    for (const CVBPropsRef &group : child->Children())
                        summaries += double(group->CollRelatedVBPropsCount());
                }
            }
            double summarized = 0;
            const auto summaryDone = [&](const CVBPropsRef &rSummed) {
                summarized += double(rSummed->CollRelatedVBPropsCount());
                return progress(kGroupingShare +
                                (100 - kGroupingShare) * summarized / std::max(summaries, 1.0));
            };
            for (const CVBPropsRef &child : levelsSummed) {
                if (!child->IsAllGroup) {
                    for (const CVBPropsRef &group : child->Children()) {
                        status(QStringLiteral("Summarizing ") + child->Caption() +
                               QStringLiteral(" ") + group->Caption() + QStringLiteral("..."));
                        if (!SummarizeCollRelatedVBPropsRecursive(group, rVBStringTemp))
                            return 0;
                        if (!summaryDone(group))
                            return 0;
                    }
                }
                status(QStringLiteral("Summarizing ") + child->Caption() + QStringLiteral("..."));
                if (!SummarizeCollRelatedVBPropsRecursive(child, rVBStringTemp))
                    return 0;
                if (!summaryDone(child))
                    return 0;
            }
        }
        return 0;
    });
    if (!isQuiet)
        status(QString());
    return isStopped ? nullptr : result;
}

CVBPropsRef CVBPropInfos::LoadChildrenGroupBy(
    const CVBPropsRef &rVBPropsFrom, const std::vector<CVBPropsRef> &rChildren,
    const CVBPropInfoRef &rGroupBy, const CVBPropsRef &rRootTemplate,
    const CVBPropsRef &rGroupTemplate, CVBString &rVBStringTemp, bool bIsNoneGroupLoaded,
    const QString &sNoneGroupCaption, bool bIsCaseSensitive, const GroupingRelations *pRelations,
    const std::function<bool(size_t)> &fnChildDone) const
{
    return Guard(this, CVBPropsRef(), [&]() -> CVBPropsRef {
        const CVBPropInfo &groupBy = VBNeed(rGroupBy);
        bool isCopied = false;
        CVBPropsRef level = CopyOf(rRootTemplate, CVBProps::ModeValuesAndColumns, &isCopied);
        if (!isCopied)
            return nullptr;
        SetCaptionValue(*level, groupBy.Label());
        const std::vector<CVBPropsRef> &children = rChildren;
        if (children.empty())
            return nullptr;
        const ChildPlacer placer(VBNeed(rVBPropsFrom), children);

        const QString key = groupBy.Key;
        const VBVariant keyIndex(key);
        const CVBPropInfoRef templateColumn = VBNeed(rGroupTemplate).VBPropInfo(keyIndex);
        const VBCollectionRef names = templateColumn ? templateColumn->GroupNamesToBeLoaded()
                                                     : std::make_shared<::VBCollection>();
        const VBCollectionRef &groups = level->CollRelatedVBProps();

        // The children of each group, by their positions, placed once all are known so that
        // each group's list is made at its size.
        struct Joined
        {
            CVBProps *group = nullptr;
            std::vector<qint32> children;
            size_t lastChild = SIZE_MAX; // a child joins a group once
        };
        std::vector<Joined> groupsJoined;
        std::unordered_map<const CVBProps *, size_t> joinedOf;
        // Each distinct token is looked up in the names to load and in the groups once; the
        // group it finds stays its group, as groups are only ever added.
        struct TokenGroup
        {
            bool isLoaded = false;
            size_t joined = 0; // its group's place in groupsJoined
        };
        std::unordered_map<QString, TokenGroup, ViewHash, ViewEqual> byToken;
        bool isFailed = false;
        const auto groupOf = [&](QStringView token) -> const TokenGroup * {
            const auto known = byToken.find(token);
            if (known != byToken.end())
                return known->second.isLoaded ? &known->second : nullptr;
            const QString text = token.toString();
            TokenGroup &found = byToken[text];
            if (names->Count() > 0 && rVBStringTemp.FindIndexOfTokenInTokens(
                                          names, text, bIsCaseSensitive, true, true) < 0)
                return nullptr;
            QString groupKey = text;
            if (!bIsCaseSensitive && !groups->HasKey(groupKey))
                groupKey = VBText::FoldCase(text);
            CVBPropsRef group;
            if (groups->HasKey(groupKey)) {
                group = groups->Item(VBVariant(groupKey)).ToObjectAs<CVBProps>();
            } else {
                group = CopyOf(rGroupTemplate, CVBProps::ModeValuesAndColumns, &isCopied);
                if (!isCopied || !SetGroup(group, text, key)) {
                    isFailed = true;
                    return nullptr;
                }
                groups->Add(VBVariant(group), groupKey);
            }
            found.isLoaded = true;
            const auto [place, isNew] = joinedOf.emplace(group.get(), groupsJoined.size());
            if (isNew)
                groupsJoined.push_back({group.get(), {}});
            found.joined = place->second;
            return &found;
        };

        std::vector<QStringView> tokens;
        QString value;
        const CVBPropInfos *valueSet = nullptr;
        int valueColumn = -1;
        const CVBRelationTable *table = nullptr;
        qsizetype tableKey = -1;
        // What each entry of the table gives as a token: its group is the token's, found once
        // per entry. An entry holding the delimiter makes the child's text the one to split.
        enum : signed char { Unread, Unusual, Blank, Token };
        struct EntryToken
        {
            signed char shape = Unread;
            bool isGroupFound = false;
            const TokenGroup *group = nullptr;
        };
        std::vector<EntryToken> entryTokens;
        const auto isEntryUsual = [&](qint32 entry) {
            EntryToken &e = entryTokens[size_t(entry)];
            if (e.shape == Unread) {
                const QString &text = table->Value(entry, tableKey);
                e.shape = text.contains(groupBy.Delimiter)         ? Unusual
                          : VBPropsTokens::Trimmed(text).isEmpty() ? Blank
                                                                   : Token;
            }
            return e.shape != Unusual;
        };
        size_t at = 0;
        const auto join = [&](const TokenGroup *found) {
            if (!found)
                return;
            Joined &j = groupsJoined[found->joined];
            if (j.lastChild != at) {
                j.lastChild = at;
                j.children.push_back(qint32(at));
            }
        };
        // Whether the child joined the groups of its entries: false when an entry is unusual.
        const auto joinEntries = [&](const auto &entries) {
            if (entries.empty() || !std::all_of(entries.begin(), entries.end(), isEntryUsual))
                return false;
            for (const qint32 entry : entries) {
                EntryToken &e = entryTokens[size_t(entry)];
                if (e.shape == Blank)
                    continue;
                if (!e.isGroupFound) {
                    e.group = groupOf(VBPropsTokens::Trimmed(table->Value(entry, tableKey)));
                    if (isFailed)
                        return true;
                    e.isGroupFound = true;
                }
                join(e.group);
            }
            return true;
        };
        const int bit =
            pRelations && groupBy.IsGroupPropDelimited ? pRelations->BitOf(&groupBy) : -1;
        // Told of the children visited every few thousand of them.
        constexpr size_t kChildrenPerTelling = 4096;
        for (; at < children.size(); ++at) {
            if (fnChildDone && at % kChildrenPerTelling == 0 && at > 0 && !fnChildDone(at))
                return nullptr;
            const CVBPropsRef &child = children[at];
            // A relation key is read from the child's table without making its text.
            const CVBRelationTable *childTable = !groupBy.IsGroupPropDelimited ? nullptr
                                                 : bit >= 0 ? pRelations->tableOf[at]
                                                            : child->RelationTable();
            if (childTable && childTable != table) {
                table = childTable;
                tableKey = table->KeyPosition(key);
                entryTokens.assign(size_t(table->Count()), EntryToken());
            }
            if (childTable && childTable == table &&
                (bit >= 0 ? (pRelations->splits[at] >> bit & 1) != 0
                          : child->IsRelationSplitBy(table, tableKey, groupBy.Delimiter))) {
                const bool isJoined = bit >= 0 && pRelations->isCopied[at]
                                          ? joinEntries(pRelations->EntriesOf(at))
                                          : joinEntries(child->RelatedEntries());
                if (isFailed)
                    return nullptr;
                if (isJoined)
                    continue;
            }
            tokens.clear();
            // The key's column is found once per column set and the value read by position.
            if (child->VBPropInfos().get() != valueSet) {
                valueSet = child->VBPropInfos().get();
                valueColumn = valueSet->ColumnPosition(key);
            }
            const VBVariant *stored = child->StoredValueOfColumn(valueColumn);
            value = stored ? stored->ToString()
                           : child->VBPropValueOfColumn(valueColumn, key).ToString();
            if (value.isEmpty()) {
                if (bIsNoneGroupLoaded)
                    tokens.push_back(sNoneGroupCaption);
            } else if (groupBy.IsGroupPropDelimited) {
                VBPropsTokens::ForEachToken(value, groupBy.Delimiter, VBPropsTokens::TokensMax,
                                            [&](QStringView token) {
                                                tokens.push_back(token);
                                                return true;
                                            });
            } else {
                tokens.push_back(value);
            }

            // A child joins a group once, however often its value names it.
            for (const QStringView token : tokens) {
                if (groupBy.IsGroupPropDelimited && token.isEmpty() && !value.isEmpty())
                    continue;
                const TokenGroup *group = groupOf(token);
                if (isFailed)
                    return nullptr;
                join(group);
            }
        }
        for (Joined &j : groupsJoined) {
            const auto at = std::make_shared<const std::vector<qint32>>(std::move(j.children));
            placer.Add(*j.group, at);
            NoteGroupChildren(j.group, at);
        }
        return level;
    });
}

bool CVBPropInfos::SetGroup(const CVBPropsRef &rGroup, const QString &sToken,
                            const QString &sKey) const
{
    return Guard(this, false, [&] {
        CVBProps &group = VBNeed(rGroup);
        group.GroupPropValue = sToken;
        group.GroupPropKey = sKey;
        group.IsGroupsGroup = true;
        for (const CVBPropInfoRef &column : group.VBPropInfos()->Columns()) {
            if (!column->SetFromGroupKey.IsEmpty() && column->SetFromGroupKey.ToString() == sKey)
                group.SetVBPropValue(VBVariant(column->Key), VBVariant(sToken));
        }
        group.ImageKey = sKey;
        return true;
    });
}

std::vector<CVBPropInfoRef>
CVBPropInfos::FindGroupVBPropInfos(const CVBPropInfosRef &rVBPropInfos) const
{
    std::vector<CVBPropInfoRef> found;
    Guard(this, 0, [&] {
        for (const CVBPropInfoRef &column : VBNeed(rVBPropInfos).Columns()) {
            if (column->IsGroupProp)
                found.push_back(column);
        }
        return 0;
    });
    return found;
}
