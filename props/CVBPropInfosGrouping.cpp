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
// in one visit for all those columns.
struct CVBPropInfos::GroupingRelations
{
    // The columns read here, at most one bit each of a child's splits.
    static constexpr size_t kColumnsMax = 8;
    std::vector<const CVBPropInfo *> columns;
    // By child position: its table, and the columns whose key splits into its entries.
    std::vector<const CVBRelationTable *> tableOf;
    std::vector<quint8> splits;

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
        tableOf.resize(count);
        splits.resize(count);
        std::vector<qsizetype> keys(columns.size());
        const CVBRelationTable *keysOf = nullptr;
        for (size_t at = 0; at < count; ++at) {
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
        }
    }
    // The bit of a column among a child's splits, -1 for a column not read here.
    int BitOf(const CVBPropInfo *pColumn) const
    {
        const auto it = std::find(columns.begin(), columns.end(), pColumn);
        return it == columns.end() ? -1 : int(it - columns.begin());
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
            ~EndSums()
            {
                infos->EndChildSums();
                infos->m_totalsTeller = nullptr;
            }
        } endSums{this};
        m_totalsTeller = rVBObjForStatus.get();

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

        // The groups in the order first joined. A child joins a set of them, kept once for all
        // the children that join the same groups; each group's list of children is made at its
        // size once all are known, a run of children of one set at a time.
        std::vector<CVBProps *> groupsJoined;
        std::unordered_map<const CVBProps *, size_t> joinedOf;
        // The groups of the child at hand, each once: marked with the child's stamp.
        std::vector<quint32> markOf;
        quint32 stamp = 0;
        std::vector<quint32> joining;
        const auto beginJoining = [&] {
            joining.clear();
            if (++stamp == 0) {
                std::fill(markOf.begin(), markOf.end(), 0);
                stamp = 1;
            }
        };
        const auto addPlace = [&](quint32 nPlace) {
            if (markOf[nPlace] != stamp) {
                markOf[nPlace] = stamp;
                joining.push_back(nPlace);
            }
        };
        std::vector<std::vector<quint32>> sets;
        std::unordered_map<quint64, std::vector<quint32>> setsOfHash;
        // The set of the groups joining holds, found by a hash that the order does not change.
        const auto setOfJoining = [&] {
            quint64 hash = joining.size();
            for (const quint32 place : joining) {
                quint64 x = place + 0x9E3779B97F4A7C15ULL;
                x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
                x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
                hash += x ^ (x >> 31);
            }
            std::vector<quint32> &ids = setsOfHash[hash];
            for (const quint32 id : ids) {
                const std::vector<quint32> &set = sets[id];
                if (set.size() == joining.size() &&
                    std::all_of(set.begin(), set.end(),
                                [&](quint32 place) { return markOf[place] == stamp; }))
                    return id;
            }
            ids.push_back(quint32(sets.size()));
            sets.push_back(joining);
            return ids.back();
        };
        std::vector<quint32> setOf(children.size());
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
            if (isNew) {
                groupsJoined.push_back(group.get());
                markOf.push_back(0);
            }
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
        // Joins the group of a usual entry, found on its first visit.
        const auto joinEntry = [&](qint32 entry) {
            EntryToken &e = entryTokens[size_t(entry)];
            if (e.shape == Blank)
                return;
            if (!e.isGroupFound) {
                e.group = groupOf(VBPropsTokens::Trimmed(table->Value(entry, tableKey)));
                if (isFailed)
                    return;
                e.isGroupFound = true;
            }
            if (e.group)
                addPlace(quint32(e.group->joined));
        };
        // Whether the child joined the groups of its entries: false when an entry is unusual.
        const auto joinEntries = [&](const CVBRelatedEntries &entries) {
            if (entries.empty() || !std::all_of(entries.begin(), entries.end(), isEntryUsual))
                return false;
            for (const qint32 entry : entries) {
                joinEntry(entry);
                if (isFailed)
                    return true;
            }
            return true;
        };
        // The groups of a shared list of entries, known once every entry of it has its group:
        // a child that takes the list but a few places of it joins the list's groups but those
        // whose every entry it leaves out, and then those of its own entries.
        struct ListGroups
        {
            size_t resolved = 0; // the entries before this one have their groups
            bool isUnusual = false;
            bool isKnown = false;
            std::vector<qint32> placeAt;         // by position in the list, -1: no group
            std::vector<quint32> entriesOfPlace; // by place, how many entries have it
            quint32 set = 0;                     // of all the list's groups
        };
        std::unordered_map<const std::vector<qint32> *, ListGroups> listGroups;
        std::vector<std::pair<qint32, qint32>> gaps; // of a child's list, [begin, end)
        std::vector<quint32> leftOut; // by place, the entries of a child's list left out
        std::vector<quint32> missing; // places the child's list leaves out altogether
        std::vector<quint32> ownPlaces;
        // The list's groups, or nullptr while an entry of it has none yet: groups are made in
        // the order the children's entries first name them.
        const auto groupsOfList = [&](const std::vector<qint32> &rList) -> ListGroups * {
            ListGroups &l = listGroups[&rList];
            if (l.isUnusual)
                return nullptr;
            if (l.isKnown)
                return &l;
            for (; l.resolved < rList.size(); ++l.resolved) {
                const qint32 entry = rList[l.resolved];
                if (!isEntryUsual(entry)) {
                    l.isUnusual = true;
                    return nullptr;
                }
                const EntryToken &e = entryTokens[size_t(entry)];
                if (e.shape != Blank && !e.isGroupFound)
                    return nullptr;
            }
            l.placeAt.assign(rList.size(), -1);
            l.entriesOfPlace.assign(groupsJoined.size(), 0);
            beginJoining();
            for (size_t p = 0; p < rList.size(); ++p) {
                const EntryToken &e = entryTokens[size_t(rList[p])];
                if (e.shape == Blank || !e.group)
                    continue;
                l.placeAt[p] = qint32(e.group->joined);
                ++l.entriesOfPlace[e.group->joined];
                addPlace(quint32(e.group->joined));
            }
            l.set = setOfJoining();
            l.isKnown = true;
            return &l;
        };
        // The set of a child that takes stretches of one shared list whose groups are known and
        // entries of its own; -1 for a child that needs its entries walked.
        const auto setOfListTaker = [&](const CVBRelatedEntries &rEntries) -> qint64 {
            if (!IsFastPathsUsed() || rEntries.StretchCount() == 0 || rEntries.empty())
                return -1;
            const CVBRelatedEntries::Shared &list = rEntries.StretchList(0);
            for (size_t r = 1; r < rEntries.StretchCount(); ++r) {
                if (rEntries.StretchList(r) != list)
                    return -1;
            }
            ListGroups *l = groupsOfList(*list);
            if (!l)
                return -1;
            const std::span<const qint32> own = rEntries.OwnEntries();
            if (!std::all_of(own.begin(), own.end(), isEntryUsual))
                return -1;
            // The stretches, ascending and apart as a list cut at a few places makes them,
            // leave out the gaps between them.
            gaps.clear();
            qint32 from = 0;
            for (size_t r = 0; r < rEntries.StretchCount(); ++r) {
                const auto [begin, end] = rEntries.StretchBounds(r);
                if (begin < from || end < begin)
                    return -1;
                if (begin > from)
                    gaps.emplace_back(from, begin);
                from = end;
            }
            if (size_t(from) > list->size())
                return -1;
            if (size_t(from) < list->size())
                gaps.emplace_back(from, qint32(list->size()));
            // The places whose every entry in the list is left out.
            missing.clear();
            leftOut.resize(l->entriesOfPlace.size());
            for (const auto &[begin, end] : gaps) {
                for (qint32 p = begin; p < end; ++p) {
                    const qint32 place = l->placeAt[size_t(p)];
                    if (place >= 0 && ++leftOut[size_t(place)] == l->entriesOfPlace[size_t(place)])
                        missing.push_back(quint32(place));
                }
            }
            for (const auto &[begin, end] : gaps) {
                for (qint32 p = begin; p < end; ++p) {
                    if (const qint32 place = l->placeAt[size_t(p)]; place >= 0)
                        leftOut[size_t(place)] = 0;
                }
            }
            ownPlaces.clear();
            for (const qint32 entry : own) {
                EntryToken &e = entryTokens[size_t(entry)];
                if (e.shape == Blank)
                    continue;
                if (!e.isGroupFound) {
                    e.group = groupOf(VBPropsTokens::Trimmed(table->Value(entry, tableKey)));
                    if (isFailed)
                        return -1;
                    e.isGroupFound = true;
                }
                if (e.group)
                    ownPlaces.push_back(quint32(e.group->joined));
            }
            // Mostly the child's own entries name again what it leaves out of the list.
            const auto isOwn = [&](quint32 place) {
                return std::find(ownPlaces.begin(), ownPlaces.end(), place) != ownPlaces.end();
            };
            const auto isInList = [&](quint32 place) {
                return place < l->entriesOfPlace.size() && l->entriesOfPlace[place] > 0;
            };
            if (std::all_of(missing.begin(), missing.end(), isOwn) &&
                std::all_of(ownPlaces.begin(), ownPlaces.end(), isInList))
                return l->set;
            beginJoining();
            for (const quint32 place : missing)
                markOf[place] = stamp; // left out: not added below
            for (const quint32 place : sets[l->set])
                addPlace(place);
            for (const quint32 place : missing)
                markOf[place] = 0;
            for (const quint32 place : ownPlaces)
                addPlace(place);
            return setOfJoining();
        };
        size_t at = 0;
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
                listGroups.clear();
            }
            if (childTable && childTable == table &&
                (bit >= 0 ? (pRelations->splits[at] >> bit & 1) != 0
                          : child->IsRelationSplitBy(table, tableKey, groupBy.Delimiter))) {
                const CVBRelatedEntries &entries = child->RelatedEntries();
                const qint64 set = setOfListTaker(entries);
                if (isFailed)
                    return nullptr;
                if (set >= 0) {
                    setOf[at] = quint32(set);
                    continue;
                }
                beginJoining();
                const bool isJoined = joinEntries(entries);
                if (isFailed)
                    return nullptr;
                if (isJoined) {
                    setOf[at] = setOfJoining();
                    continue;
                }
            }
            beginJoining();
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
                if (group)
                    addPlace(quint32(group->joined));
            }
            setOf[at] = setOfJoining();
        }
        // Each run of children of one set, in order: counted into its groups, then placed.
        const auto forEachRun = [&](const auto &fnRun) {
            for (size_t begin = 0; begin < children.size();) {
                size_t end = begin + 1;
                while (end < children.size() && setOf[end] == setOf[begin])
                    ++end;
                for (const quint32 place : sets[setOf[begin]])
                    fnRun(place, qint32(begin), qint32(end));
                begin = end;
            }
        };
        std::vector<size_t> sizes(groupsJoined.size(), 0);
        forEachRun(
            [&](quint32 place, qint32 begin, qint32 end) { sizes[place] += size_t(end - begin); });
        std::vector<std::vector<qint32>> lists(groupsJoined.size());
        for (size_t place = 0; place < lists.size(); ++place)
            lists[place].reserve(sizes[place]);
        forEachRun([&](quint32 place, qint32 begin, qint32 end) {
            std::vector<qint32> &list = lists[place];
            for (qint32 position = begin; position < end; ++position)
                list.push_back(position);
        });
        std::vector<std::vector<quint32>> setsOfGroup(groupsJoined.size());
        for (size_t set = 0; set < sets.size(); ++set) {
            for (const quint32 place : sets[set])
                setsOfGroup[place].push_back(quint32(set));
        }
        const auto shared = std::make_shared<const std::vector<quint32>>(std::move(setOf));
        for (size_t place = 0; place < groupsJoined.size(); ++place) {
            const auto at = std::make_shared<const std::vector<qint32>>(std::move(lists[place]));
            placer.Add(*groupsJoined[place], at);
            NoteGroupChildren(groupsJoined[place], at);
            NoteGroupSets(groupsJoined[place], shared, quint32(sets.size()),
                          std::move(setsOfGroup[place]));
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
