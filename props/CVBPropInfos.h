#pragma once

#include "VBTrapCore.h"

#include "CVBCollection.h"
#include "CVBPropInfo.h"
#include "CVBProps.h"
#include "CVBString.h"
#include "VBReportingObject.h"
#include "VBText.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CVBPropsExportInfo;

// The ordered, keyed column descriptions of one bag type, shared by all bags of that type
// through a registry keyed by type name (a VBCollection of sets).
class CVBPropInfos : public VBReportingObject
{
public:
    CVBPropInfos();
    ~CVBPropInfos() override;

    QString TypeName() const override { return QStringLiteral("CVBPropInfos"); }

    const std::shared_ptr<CVBPropsExportInfo> &VBPropsExportInfo() const;
    QString SummaryCaption;
    QString SummarySetFromGroupParseDelim = QStringLiteral("|");
    VBVariant IndexForCaptionProp = VBVariant(qint16(1));
    QString ImageKeySummary;
    bool IsVaryingChildrenPropCountAllowed = false;
    const VBCollectionRef &CollGroupKeysToRelationKeys() const;
    qint32 HeaderHeightTwips = 500;

    const CVBPropsRef &VBPropsGroupFormatDefault() const { return m_groupFormatDefault; }
    void SetVBPropsGroupFormatDefault(CVBPropsRef bag) { m_groupFormatDefault = std::move(bag); }
    VBVariant VBPropInfoValueDefault(const VBVariant &Index) const;
    void SetVBPropsIsVisiblePrint(bool bIsVisiblePrint);
    void SetVBPropsIsVisibleAllowed(bool bIsVisibleAllowed);
    void SetVBPropsIsVisible(bool bIsVisible);
    qint16 VBPropInfosCountIsVisiblePrint() const;
    qint16 VBPropInfosCount() const { return static_cast<qint16>(m_columns.size()); }
    qint16 VBPropInfosCountIsVisible() const;
    const std::shared_ptr<CVBCollection> &VBCollection() const;
    CVBPropInfoRef VBPropInfoIsVisible(qint16 nIndexIsVisible) const;
    CVBPropInfoRef VBPropInfoIsVisiblePrint(qint16 nIndexIsVisiblePrint) const;
    qint16 IndexFromIndexIsVisiblePrint(qint16 nIndexIsVisiblePrint) const;
    qint16 IndexFromIndexIsVisible(qint16 nIndexIsVisible) const;
    bool SetSortInfo(const CVBPropsRef &rVBPropsParent, const QString &sKey, qint32 nSortType,
                     const VBCollectionRef &rCollOrderedIDs) const;
    QString LabelDefault(const VBVariant &Index) const;
    QString KeyForSortProp() const;
    bool IsINIFileSavedAsSection(const VBVariant &Index) const;
    void SetIsINIFileSavedAsSection(const VBVariant &Index, bool bIsSection);
    bool IsIndexValid(const VBVariant &Index) const;
    bool CopyCaptionsVBProps(const CVBPropsRef &rVBPropsFrom, const CVBPropsRef &rVBPropsTo) const;
    bool Copy(const CVBPropInfosRef &rVBPropInfos, bool bIsCreate);
    static bool IsCollKeyMatch(const VBCollectionRef &rColl, const VBVariant &sKey);
    CVBPropInfoRef VBPropInfoAdd(const QString &sKey);
    CVBPropInfoRef VBPropInfoForIDRuntime(qint32 nIDRuntime) const;
    CVBPropInfoRef VBPropInfo(const VBVariant &Index) const;
    void SetVBPropDefaultValue(CVBProps &rVBProps, const VBVariant &Index, qint16 nVarType,
                               const VBVariant &vValue);
    QString TypeNameObjRuntime() const { return m_typeName; }
    void SetTypeNameObjRuntime(const QString &sTypeName) { m_typeName = sTypeName; }
    void Clear();
    QString Label(const VBVariant &Index) const;
    void SetLabel(const VBVariant &Index, const QString &sLabel);
    void SetLabelForAllSameKeyed(const QString &sKey, const VBCollectionRef &rVBPropInfosColl,
                                 const QString &sLabel);
    static bool IsTypeNameInCollection(const QString &sTypeName, const VBCollectionRef &rColl);

    // The columns in set order.
    const std::vector<CVBPropInfoRef> &Columns() const { return m_columns; }
    // Finds a column without reporting; nullptr when absent.
    CVBPropInfoRef FindColumn(const VBVariant &Index) const;
    // The 0-based position of the column of a key, -1 when absent.
    int ColumnPosition(const QString &sKey) const;
    // Changes whenever columns leave the set, so that positions taken before no longer hold;
    // columns added at the end keep it.
    quint64 LayoutVersion() const { return m_layoutVersion; }

    // The failure report of sets and their bags: an assertion whose detail is the error text,
    // heard by no one unless a caller links the set's reporter. Call it from a catch handler.
    void ReportFailure(const VBObject *obj, const VBRoutine &routine) const;
    // The same report of a failure met without raising it.
    void ReportFailure(const VBObject *obj, const VBRoutine &routine, const VBErr &err) const;
    // The same for a key that has no property or column in a bag, whose report is made only
    // when someone hears it.
    void ReportMissingKey(const VBObject *obj, const VBRoutine &routine,
                          const QString &source) const;
    // How many failures sets and bags have reported (heard or not) since the program started:
    // a routine that repeats work can tell whether the work reported anything.
    static quint64 FailureReportCount();
    // Counts failures that no one hears as that many reports of them would.
    static void CountUnheardFailures(quint64 nCount);
    // The trap of sets and bags, under the name of the calling function or a name given for a
    // routine whose reported name differs. The error record is made only when the report is
    // heard, as most of these failures are answers no one listens to.
    template <class R, VBTrapBodyOf<R> F>
    R Guard(const VBObject *obj, R def, F &&body,
            const std::source_location &where = std::source_location::current()) const
    {
        return Guard(obj, VBRoutine(where), std::move(def), std::forward<F>(body));
    }
    template <class R, VBTrapBodyOf<R> F>
    R Guard(const VBObject *obj, const VBRoutine &routine, R def, F &&body) const
    {
        try {
            return body();
        } catch (...) {
            ReportFailure(obj, routine);
        }
        return def;
    }

    // Whether grouping and summaries take their fast paths: the groups of a shared list of
    // entries found once per grouping column, and sums taken from the children's kept values
    // and by sets of children. Off, every child walks its entries and is added on its own, the
    // plain statement of the rules, so that tests can hold the two equal.
    static void SetFastPathsUsed(bool bIsUsed);
    static bool IsFastPathsUsed();

    // Grouping of a bag's children: a new tree of an All group and one level per grouping
    // column, each level holding one group per value token (CVBPropInfosGrouping.cpp).
    // fnProgress, when given, is told the per cent done, never less than it was told before,
    // often while a large bag is grouped; when it answers false the grouping stops and gives
    // none.
    using Progress = std::function<bool(qint16 nPerCent)>;
    CVBPropsRef LoadChildrenGroups(const CVBPropsRef &rVBPropsFrom, const QString &sAllItemsCaption,
                                   const QString &sGroupPrefix, bool bIsNoneGroupLoaded,
                                   const QString &sNoneGroupCaption, bool bIsCaseSensitive,
                                   bool bIsSummarized, const CVBObjRef &rVBObjForStatus,
                                   const CVBStringRef &rVBStringTemp,
                                   const Progress &fnProgress = {}) const;

    // Summaries of a bag's children by the columns' summary rules (CVBPropInfosSummary.cpp).
    CVBPropsRef SummarizeCreateVBPropsCollRelatedVBProps(const CVBPropsRef &rVBProps) const;
    bool SummarizeCopyValues(const CVBPropsRef &rVBPropsFrom, const CVBPropsRef &rVBPropsTo) const;
    // Summary bag from the children, results copied back, derived rules on the bag itself.
    bool SummarizeCollRelatedVBPropsRecursive(const CVBPropsRef &rVBProps,
                                              const CVBStringRef &rVBStringTemp) const;

    // Search, matching and filtering over bag lists and trees (CVBPropInfosSearch.cpp).
    // Operators of the match test: whole value, token, token or words, token in groups.
    static constexpr qint32 MatchEqual = 0;
    static constexpr qint32 MatchToken = 1;
    static constexpr qint32 MatchTokenOrWords = 2;
    static constexpr qint32 MatchTokenInGroups = 3;
    CVBPropsRef FindFirstVBPropsInColl(const VBCollectionRef &rCollVBProps,
                                       const VBCollectionRef &rCollVBPropIndexes,
                                       const VBCollectionRef &rCollVBPropValues,
                                       bool bIsConditionsAnded, qint32 &nIndexOfFoundVBProps,
                                       bool bIsCaseSensitive, qint32 nOperator,
                                       const CVBStringRef &rVBStringTemp,
                                       qint32 &nGroupIndex) const;
    CVBPropsRef FindFirstChildForIDRuntime(const CVBPropsRef &rVBProps, bool bIsKeyVsIDUsed,
                                           const QString &sKeyRuntime, qint32 nIDRuntime,
                                           bool bIsRecursive, qint32 &nIndexOfFoundVBProps) const;
    CVBPropsRef FindFirstRelatedChildForTypeNameRecursive(const CVBPropsRef &rVBProps,
                                                          const QString &sTypeName,
                                                          bool bIsRecursive) const;
    bool FilterCollOfVBProps(const VBCollectionRef &rCollVBProps,
                             const VBCollectionRef &rCollVBPropsToAddTo,
                             const VBCollectionRef &rCollVBPropIndexes,
                             const VBCollectionRef &rCollVBPropValues, bool bIsConditionsAnded,
                             VBCollectionRef &rCollIndexesOfFoundItems, bool bIsCaseSensitive,
                             bool bIsMatchingAddedToColl, qint32 nOperator,
                             const CVBStringRef &rVBStringTemp) const;
    bool FilterCollVBPropsWithNonBlankVBProp(const VBCollectionRef &rCollVBProps,
                                             const VBCollectionRef &rCollVBPropsToAddTo,
                                             const VBCollectionRef &rCollUniqueTokens,
                                             const QString &sVBPropKey, const QString &sDelim,
                                             bool bIsCaseSensitive,
                                             const CVBStringRef &rVBStringTemp) const;
    bool FilterCollVBPropsByImageKey(const VBCollectionRef &rCollVBProps,
                                     const VBCollectionRef &rCollImageKeys,
                                     bool bIsMatchingAddedToColl,
                                     const VBCollectionRef &rCollVBPropsToAddTo) const;
    bool FindChildrenByImageKey(const CVBPropsRef &rVBProps, const VBCollectionRef &rCollImageKeys,
                                const VBCollectionRef &rCollVBPropsToAddTo,
                                bool bIsMatchingAddedToColl, bool bIsRecursive) const;
    bool IsVBPropsAMatch(const CVBPropsRef &rVBProps, const VBCollectionRef &rCollVBPropIndexes,
                         const VBCollectionRef &rCollVBPropValues, bool bIsConditionsAnded,
                         bool bIsCaseSensitive, qint32 nOperator, const CVBStringRef &rVBStringTemp,
                         qint32 &nGroupIndex) const;

    // Registry of shared sets.
    static CVBPropInfosRef RegistryFind(const VBCollectionRef &registry, const QString &typeName);
    // Drops the references that can tie sets and template bags into cycles.
    static void RegistryClear(const VBCollectionRef &registry);

private:
    void ClearReferences();

    // Grouping.
    // What the children relate to, read once for all the grouping columns
    // (CVBPropInfosGrouping.cpp).
    struct GroupingRelations;
    // rChildren: the children of rVBPropsFrom, listed once for all the grouping columns;
    // pRelations: what they relate to, nullptr to read it from each child.
    CVBPropsRef LoadChildrenGroupBy(const CVBPropsRef &rVBPropsFrom,
                                    const std::vector<CVBPropsRef> &rChildren,
                                    const CVBPropInfoRef &rGroupBy,
                                    const CVBPropsRef &rRootTemplate,
                                    const CVBPropsRef &rGroupTemplate, CVBString &rVBStringTemp,
                                    bool bIsNoneGroupLoaded, const QString &sNoneGroupCaption,
                                    bool bIsCaseSensitive, const GroupingRelations *pRelations,
                                    const std::function<bool(size_t)> &fnChildDone = {}) const;
    bool SetGroup(const CVBPropsRef &rGroup, const QString &sToken, const QString &sKey) const;
    std::vector<CVBPropInfoRef> FindGroupVBPropInfos(const CVBPropInfosRef &rVBPropInfos) const;

    // The children summed: a list of bags, or the bags at positions of such a list (a group's
    // children among those grouped, which are not listed again for each group).
    class ChildList
    {
    public:
        ChildList(const std::vector<CVBPropsRef> &rAll)
            : m_all(&rAll)
        {
        }
        ChildList(const std::vector<CVBPropsRef> &rAll, const std::vector<qint32> &rAt)
            : m_all(&rAll)
            , m_at(&rAt)
        {
        }
        size_t size() const { return m_at ? m_at->size() : m_all->size(); }
        bool empty() const { return size() == 0; }
        const CVBPropsRef &operator[](size_t k) const
        {
            return m_at ? (*m_all)[size_t((*m_at)[k])] : (*m_all)[k];
        }
        const CVBPropsRef &front() const { return (*this)[0]; }
        // The list the children are taken from, and a child's position in it.
        const std::vector<CVBPropsRef> *All() const { return m_all; }
        qint32 PositionAt(size_t k) const { return m_at ? (*m_at)[k] : qint32(k); }
        class const_iterator
        {
        public:
            const_iterator(const ChildList *pList, size_t k)
                : m_list(pList)
                , m_k(k)
            {
            }
            const CVBPropsRef &operator*() const { return (*m_list)[m_k]; }
            const_iterator &operator++()
            {
                ++m_k;
                return *this;
            }
            bool operator!=(const const_iterator &o) const { return m_k != o.m_k; }

        private:
            const ChildList *m_list;
            size_t m_k;
        };
        const_iterator begin() const { return {this, 0}; }
        const_iterator end() const { return {this, size()}; }

    private:
        const std::vector<CVBPropsRef> *m_all;
        const std::vector<qint32> *m_at = nullptr;
    };

    // Summaries: the summary bag made after a model child, the child pass, the derived pass, and
    // both in turn.
    CVBPropsRef SummarizeCreate(const ChildList &rChildren) const;
    QStringList FormulaKeys(const CVBString &rVBStringTemp, const QString &sKeys,
                            int nKeysMax) const;
    bool Summarize(const ChildList &rChildren, const CVBPropsRef &rTarget, CVBString &rVBStringTemp,
                   bool bIsChildPassRun) const;
    bool SummarizeColl(const ChildList &rChildren, const CVBPropsRef &rTarget) const;
    bool SummarizeSetProps(const ChildList &rChildren, const CVBPropsRef &rTarget,
                           CVBString &rVBStringTemp) const;
    // The related entries already found for one target, by relation key.
    struct GroupRelationEntries;
    // The summed values of the children being grouped, read once for all their groups.
    struct ChildSums;
    // The child pass and the columns it sums (CVBPropInfosSummary_p.h).
    struct OpenSum;
    struct ChildPass;
    void BeginChildSums(const std::vector<CVBPropsRef> &rChildren) const;
    void EndChildSums() const;
    // What grouping finds once for all its groups: patterns of the bags it makes many times
    // over, and the columns that summaries copy.
    struct GroupingCache;
    // A new bag as Copy(rFrom, true, nMode, false) makes it, nMode ModeValuesAndColumns or
    // ModeColumns: while children are grouped, from a pattern made once (CVBPropInfosSummary.cpp).
    CVBPropsRef CopyOf(const CVBPropsRef &rFrom, qint32 nMode, bool *pIsCopied) const;
    // The children at these positions among those grouped have joined the group, in this order,
    // after any noted before.
    void NoteGroupChildren(const CVBProps *pGroup,
                           std::shared_ptr<const std::vector<qint32>> pChildren) const;
    // The children grouped by one column fall into sets, a set holding the children that join the
    // same groups: by position, the set of each child; and the sets a group's children make up.
    // A sum that the order of adding cannot change is then taken once per set.
    void NoteGroupSets(const CVBProps *pGroup, std::shared_ptr<const std::vector<quint32>> pSetOf,
                       quint32 nSetCount, std::vector<quint32> sets) const;
    void SummarizeFromGroupRelation(const ChildList &rChildren, CVBProps &rTarget,
                                    const CVBPropInfo &rColumn, CVBString &rVBStringTemp,
                                    GroupRelationEntries &rFound) const;

    std::vector<CVBPropInfoRef> m_columns;
    std::unordered_map<QString, int, VBText::FoldedHash, VBText::FoldedEqual> m_columnIndex;
    quint64 m_layoutVersion;
    // Keys found recently, by where their text lies: callers mostly name columns by the same
    // few texts, so most look-ups end at one comparison of the text with the indexed key.
    struct RecentKey
    {
        const QChar *data = nullptr;
        const QString *indexed = nullptr; // the key in the index, which stays until it is cleared
        int column = -1;
    };
    static constexpr size_t kRecentKeys = 64;
    mutable std::unique_ptr<RecentKey[]> m_recentKeys;
    // The keys of the formula columns, split once: by the text and the most keys taken.
    mutable QHash<std::pair<QString, int>, QStringList> m_formulaKeys;
    // Set while children are grouped; their values do not change meanwhile.
    mutable ChildSums *m_childSums = nullptr;
    mutable GroupingCache *m_grouping = nullptr;
    // Who tells the user of a total that could not be made: the grouping's reporter while
    // children are grouped, else the set's own.
    mutable CVBObj *m_totalsTeller = nullptr;
    // The column whose sum the last child pass that failed could not make, if any.
    mutable const CVBPropInfo *m_incompleteColumn = nullptr;
    // Leaves the bag and its summary bag without a figure in that column and tells the user.
    void TellIncompleteTotal(CVBProps &rBag, CVBProps &rSummary) const;
    QString m_typeName;
    CVBPropsRef m_groupFormatDefault;
    mutable std::shared_ptr<CVBPropsExportInfo> m_exportInfo;
    mutable VBCollectionRef m_groupKeysToRelationKeys;
    mutable std::shared_ptr<CVBCollection> m_collection;
};
