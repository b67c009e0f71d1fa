/*
 * Keeps the ordered columns of one bag type and finds them by key, by position counted from 1, by
 * rank among the visible ones or by runtime number. FindColumn and ColumnPosition answer silently;
 * VBPropInfo builds on them and turns a miss into a counted report and a null result. The column
 * list and the key index must stay in step: VBPropInfoAdd extends both, and ClearReferences
 * empties both along with the recent-key table and draws a new layout version. Sorting, caption
 * copying and set copying work on top of these look-ups.
 */
#include "CVBPropInfos.h"

#include "CVBPropsExportInfo.h"
#include "VBText.h"
#include "VBTrap.h"

#include <atomic>
#include <cstring>
#include <unordered_map>

namespace {

// Layout versions come from one counter, so that no two sets, nor two layouts of one set,
// share one.
std::atomic<quint64> g_failureReports{0};

quint64 NextLayoutVersion()
{
    // The counter starts at 0 and 1 is added to the value fetched, so the first version is 1.
    // Relaxed order is enough, since the numbers need only differ and guard no other data.
    static std::atomic<quint64> versions{0};
    return versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

CVBPropInfos::CVBPropInfos()
    : m_layoutVersion(NextLayoutVersion())
{
}

CVBPropInfos::~CVBPropInfos()
{
    ClearReferences();
}

const std::shared_ptr<CVBPropsExportInfo> &CVBPropInfos::VBPropsExportInfo() const
{
    if (!m_exportInfo)
        m_exportInfo = std::make_shared<CVBPropsExportInfo>();
    return m_exportInfo;
}

const VBCollectionRef &CVBPropInfos::CollGroupKeysToRelationKeys() const
{
    if (!m_groupKeysToRelationKeys)
        m_groupKeysToRelationKeys = std::make_shared<::VBCollection>();
    return m_groupKeysToRelationKeys;
}

const std::shared_ptr<CVBCollection> &CVBPropInfos::VBCollection() const
{
    if (!m_collection)
        m_collection = std::make_shared<CVBCollection>();
    return m_collection;
}

quint64 CVBPropInfos::FailureReportCount()
{
    return g_failureReports.load(std::memory_order_relaxed);
}

namespace {
std::atomic<bool> g_isFastPathsUsed{true};
} // namespace

void CVBPropInfos::SetFastPathsUsed(bool bIsUsed)
{
    // One flag for the whole program, so a change reaches every set, not just one.
    g_isFastPathsUsed.store(bIsUsed, std::memory_order_relaxed);
}

bool CVBPropInfos::IsFastPathsUsed()
{
    return g_isFastPathsUsed.load(std::memory_order_relaxed);
}

void CVBPropInfos::CountUnheardFailures(quint64 nCount)
{
    g_failureReports.fetch_add(nCount, std::memory_order_relaxed);
}

void CVBPropInfos::ReportFailure(const VBObject *obj, const VBRoutine &routine) const
{
    // Counted before asking whether anyone listens, so that a caller comparing FailureReportCount
    // before and after its work also notices silent failures.
    g_failureReports.fetch_add(1, std::memory_order_relaxed);
    // A report no one hears is not worth its text.
    if (!VBObj()->IsHeard())
        return;
    // Reads the exception being handled, so this overload works only inside a catch handler; the
    // next one is given its error record.
    const VBErr err = VBErrFromCurrentException();
    const QString method = routine.Name();
    VBObj()->HandleAssert(obj, method, CVBObj::BuildErrMsg(&err, obj, method));
}

void CVBPropInfos::ReportFailure(const VBObject *obj, const VBRoutine &routine,
                                 const VBErr &err) const
{
    g_failureReports.fetch_add(1, std::memory_order_relaxed);
    if (!VBObj()->IsHeard())
        return;
    const QString method = routine.Name();
    VBObj()->HandleAssert(obj, method, CVBObj::BuildErrMsg(&err, obj, method));
}

void CVBPropInfos::ReportMissingKey(const VBObject *obj, const VBRoutine &routine,
                                    const QString &source) const
{
    g_failureReports.fetch_add(1, std::memory_order_relaxed);
    if (!VBObj()->IsHeard())
        return;
    const VBErr err{vbErrInvalidCall, VBErrorText(vbErrInvalidCall), source};
    const QString name = routine.Name();
    VBObj()->HandleAssert(obj, name, CVBObj::BuildErrMsg(&err, obj, name));
}

CVBPropInfoRef CVBPropInfos::FindColumn(const VBVariant &Index) const
{
    // Text is a key even when it looks like a number: the string 2 looks for a column with that
    // key, while the number 2 gives m_columns[1].
    if (Index.IsString()) {
        const int pos = ColumnPosition(*Index.StringIf());
        return pos < 0 ? nullptr : m_columns[pos];
    }
    if (Index.IsEmpty() || Index.IsObject() || Index.IsNull() || !Index.IsNumeric())
        return nullptr;
    // The range is checked as a double, before the conversion to Long, so that a huge number is
    // turned away rather than converted.
    const double pos = Index.ToDouble();
    if (pos < 1 || pos > m_columns.size())
        return nullptr;
    return m_columns[Index.ToLong() - 1];
}

// Tries the slot for the address of the key's text first and falls back on the index, which
// ignores case. The table is a cache, so this const method writes to it.
int CVBPropInfos::ColumnPosition(const QString &sKey) const
{
    const QChar *data = sKey.constData();
    RecentKey *recent = nullptr;
    if (m_recentKeys) {
        // Dropping the low four bits spreads neighbouring texts over the slots: address 0x1230
        // gives 291, and 291 % 64 is slot 35. Texts that share a slot push each other out.
        recent = &m_recentKeys[(reinterpret_cast<quintptr>(data) >> 4) % kRecentKeys];
        // The same address is not proof of the same key, as freed memory can be used again for
        // other text, so the characters are compared too. Sizes are compared first to keep memcmp
        // within both texts. A key spelled in another case than the indexed one fails here and
        // goes to the index each time.
        if (recent->data == data && recent->indexed && recent->indexed->size() == sKey.size() &&
            std::memcmp(data, recent->indexed->constData(), size_t(sKey.size()) * sizeof(QChar)) ==
                0)
            return recent->column;
    }
    const auto it = m_columnIndex.find(sKey);
    if (it == m_columnIndex.end())
        return -1;
    // Found keys only: a key that is missing now may be added later.
    if (!recent) {
        m_recentKeys = std::make_unique<RecentKey[]>(kRecentKeys);
        recent = &m_recentKeys[(reinterpret_cast<quintptr>(data) >> 4) % kRecentKeys];
    }
    recent->data = data;
    // Pointing into the index is sound because an unordered_map does not move its keys when it
    // grows. Clearing the index ends that, so the table must go with it.
    recent->indexed = &it->first;
    recent->column = it->second;
    return it->second;
}

CVBPropInfoRef CVBPropInfos::VBPropInfo(const VBVariant &Index) const
{
    return Guard(this, CVBPropInfoRef(), [&] {
        CVBPropInfoRef column = FindColumn(Index);
        // Raised and caught within the same Guard: the report tells an unknown key (invalid call)
        // from a bad position (subscript), and the caller gets null.
        if (!column)
            VBRaise(Index.IsString() ? vbErrInvalidCall : vbErrSubscript, TypeName());
        return column;
    });
}

bool CVBPropInfos::IsIndexValid(const VBVariant &Index) const
{
    return FindColumn(Index) != nullptr;
}

bool CVBPropInfos::IsCollKeyMatch(const VBCollectionRef &rColl, const VBVariant &sKey)
{
    return CVBCollection::IsCollKeyMatch(rColl, sKey);
}

VBVariant CVBPropInfos::VBPropInfoValueDefault(const VBVariant &Index) const
{
    return Guard(this, VBVariant(), [&] { return VBNeed(VBPropInfo(Index)).ValueDefault; });
}

void CVBPropInfos::SetVBPropsIsVisiblePrint(bool bIsVisiblePrint)
{
    // The setter is reported under the property's name instead of the C++ function's. The lambda
    // returns 0 only because Guard needs a value to pass on.
    Guard(this, QStringLiteral("VBPropsIsVisiblePrint"), 0, [&] {
        for (const CVBPropInfoRef &c : m_columns)
            c->SetIsVisiblePrint(c->IsVisibleAllowed() && bIsVisiblePrint);
        return 0;
    });
}

void CVBPropInfos::SetVBPropsIsVisibleAllowed(bool bIsVisibleAllowed)
{
    for (const CVBPropInfoRef &c : m_columns)
        c->SetIsVisibleAllowed(bIsVisibleAllowed);
}

void CVBPropInfos::SetVBPropsIsVisible(bool bIsVisible)
{
    // Hiding a column this way also takes it out of print, while showing it leaves its print bit
    // as it was.
    for (const CVBPropInfoRef &c : m_columns)
        c->SetIsVisible(c->IsVisibleAllowed() && bIsVisible);
}

qint16 CVBPropInfos::VBPropInfosCountIsVisiblePrint() const
{
    return static_cast<qint16>(std::count_if(m_columns.begin(), m_columns.end(),
                                             [](const auto &c) { return c->IsVisiblePrint(); }));
}

qint16 CVBPropInfos::VBPropInfosCountIsVisible() const
{
    return static_cast<qint16>(std::count_if(m_columns.begin(), m_columns.end(),
                                             [](const auto &c) { return c->IsVisible(); }));
}

qint16 CVBPropInfos::IndexFromIndexIsVisible(qint16 nIndexIsVisible) const
{
    qint16 count = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // The count rises at visible columns alone: with the first of three hidden, rank 2 is
        // reached at i = 2 and gives position 3. A rank of 0, or one beyond the visible columns,
        // gives -1.
        if (m_columns[i]->IsVisible() && ++count == nIndexIsVisible)
            return static_cast<qint16>(i + 1);
    }
    return -1;
}

qint16 CVBPropInfos::IndexFromIndexIsVisiblePrint(qint16 nIndexIsVisiblePrint) const
{
    qint16 count = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i]->IsVisiblePrint() && ++count == nIndexIsVisiblePrint)
            return static_cast<qint16>(i + 1);
    }
    return -1;
}

CVBPropInfoRef CVBPropInfos::VBPropInfoIsVisible(qint16 nIndexIsVisible) const
{
    // A rank that does not exist arrives as -1, which VBPropInfo reports as a bad position and
    // answers with null.
    return VBPropInfo(VBVariant(IndexFromIndexIsVisible(nIndexIsVisible)));
}

CVBPropInfoRef CVBPropInfos::VBPropInfoIsVisiblePrint(qint16 nIndexIsVisiblePrint) const
{
    return VBPropInfo(VBVariant(IndexFromIndexIsVisiblePrint(nIndexIsVisiblePrint)));
}

// Marks the sort column and puts the parent's children in the order of the given runtime numbers.
// For children numbered 5, 7, 5 and the list 7, 5, the new order is the second child, the first,
// then the third.
bool CVBPropInfos::SetSortInfo(const CVBPropsRef &rVBPropsParent, const QString &sKey,
                               qint32 nSortType, const VBCollectionRef &rCollOrderedIDs) const
{
    if (!rVBPropsParent || !rCollOrderedIDs)
        return false;
    return Guard(this, false, [&] {
        std::vector<CVBPropsRef> remaining = rVBPropsParent->Children();
        if (remaining.empty())
            return true;
        // The columns changed are those of the first child's set, which need not be this set.
        const CVBPropInfosRef &set = remaining.front()->VBPropInfos();
        // At most the column with exactly this key keeps a sort type, and KeyForSortProp relies on
        // that by stopping at the first it meets.
        for (const CVBPropInfoRef &c : set->Columns())
            c->SetSortType(c->Key == sKey ? nSortType : 0);
        // Each number takes the first child with it not taken yet, looked up by number, so
        // that a whole grid's order is written back in one pass.
        std::unordered_multimap<qint32, size_t> byID;
        byID.reserve(remaining.size());
        for (size_t i = remaining.size(); i-- > 0;)
            byID.emplace(remaining[i]->IDRuntime(), i);
        std::vector<bool> taken(remaining.size(), false);
        auto ordered = std::make_shared<::VBCollection>();
        for (const VBVariant &idValue : *rCollOrderedIDs) {
            const auto [first, last] = byID.equal_range(idValue.ToLong());
            size_t found = remaining.size();
            // Takes the lowest free position among children with the same number, without relying
            // on the order in which the map lists them.
            for (auto it = first; it != last; ++it)
                if (!taken[it->second] && it->second < found)
                    found = it->second;
            // A number with no child left to take is skipped, so an unknown or repeated number
            // cannot add a child twice.
            if (found == remaining.size())
                continue;
            taken[found] = true;
            ordered->Add(VBVariant(remaining[found]));
        }
        // Children the list did not name follow in their old order, so none is lost.
        for (size_t i = 0; i < remaining.size(); ++i)
            if (!taken[i])
                ordered->Add(VBVariant(remaining[i]));
        // The vector still holds a reference to each child, so emptying the old list cannot
        // destroy them.
        rVBPropsParent->CollRelatedVBProps()->Clear();
        rVBPropsParent->SetCollRelatedVBProps(ordered);
        return true;
    });
}

QString CVBPropInfos::LabelDefault(const VBVariant &Index) const
{
    return Guard(this, QString(), [&] { return VBNeed(VBPropInfo(Index)).LabelDefault; });
}

QString CVBPropInfos::KeyForSortProp() const
{
    for (const CVBPropInfoRef &c : m_columns) {
        if (c->SortType() != 0)
            return c->Key;
    }
    return QString();
}

bool CVBPropInfos::IsINIFileSavedAsSection(const VBVariant &Index) const
{
    return Guard(this, false, [&] { return VBNeed(VBPropInfo(Index)).IsINIFileSavedAsSection; });
}

void CVBPropInfos::SetIsINIFileSavedAsSection(const VBVariant &Index, bool bIsSection)
{
    Guard(this, QStringLiteral("IsINIFileSavedAsSection"), 0, [&] {
        VBNeed(VBPropInfo(Index)).IsINIFileSavedAsSection = bIsSection;
        return 0;
    });
}

// Walks positions up to the target bag's count, takes each key from this set and copies the
// caption if the source bag has that key. Keys are matched rather than positions, so the two bags
// may order their columns differently.
bool CVBPropInfos::CopyCaptionsVBProps(const CVBPropsRef &rVBPropsFrom,
                                       const CVBPropsRef &rVBPropsTo) const
{
    return Guard(this, false, [&] {
        CVBProps &to = VBNeed(rVBPropsTo);
        CVBProps &from = VBNeed(rVBPropsFrom);
        for (int i = 1; i <= to.VBPropsCount(); ++i) {
            const CVBPropInfoRef column = FindColumn(VBVariant(i));
            if (!column)
                continue;
            const VBVariant key(column->Key);
            if (from.VBPropInfos()->IsIndexValid(key))
                to.SetVBPropCaption(key, VBVariant(from.VBPropCaption(key)));
        }
        return true;
    });
}

bool CVBPropInfos::Copy(const CVBPropInfosRef &rVBPropInfos, bool bIsCreate)
{
    if (!rVBPropInfos)
        return false;
    // Must come before Clear, which would otherwise empty the very set being read.
    if (rVBPropInfos.get() == this)
        return true;
    // With bIsCreate the columns are rebuilt in the source's order; without it the existing ones
    // are refreshed by key and extra source columns are ignored. A failure part way returns false
    // and keeps the columns done so far, with the set-wide settings below untouched.
    return Guard(this, false, [&] {
        const CVBPropInfos &src = *rVBPropInfos;
        if (bIsCreate) {
            Clear();
            for (const CVBPropInfoRef &sc : src.Columns()) {
                if (!VBNeed(VBPropInfoAdd(sc->Key)).Copy(sc.get()))
                    return false;
            }
        } else {
            // With fewer columns the source cannot cover every key here, so this is refused before
            // anything changes.
            if (src.VBPropInfosCount() < VBPropInfosCount())
                return false;
            for (const CVBPropInfoRef &c : m_columns) {
                const CVBPropInfoRef sc = src.VBPropInfo(VBVariant(c->Key));
                if (!sc || !c->Copy(sc.get()))
                    return false;
            }
        }
        VBPropsExportInfo()->Copy(*src.VBPropsExportInfo());
        IndexForCaptionProp = src.IndexForCaptionProp;
        ImageKeySummary = src.ImageKeySummary;
        HeaderHeightTwips = src.HeaderHeightTwips;
        IsVaryingChildrenPropCountAllowed = src.IsVaryingChildrenPropCountAllowed;
        SummaryCaption = src.SummaryCaption;
        SummarySetFromGroupParseDelim = src.SummarySetFromGroupParseDelim;
        // The template bag is shared with the source, not cloned.
        m_groupFormatDefault = src.m_groupFormatDefault;
        m_typeName = src.m_typeName;
        return true;
    });
}

CVBPropInfoRef CVBPropInfos::VBPropInfoAdd(const QString &sKey)
{
    return Guard(this, CVBPropInfoRef(), [&] {
        const int pos = ColumnPosition(sKey);
        if (pos >= 0) {
            // A key that differs only in case finds the existing column, which takes the new
            // spelling. The index keeps the old one, and look-ups accept both.
            m_columns[pos]->Key = sKey;
            return m_columns[pos];
        }
        auto column = std::make_shared<CVBPropInfo>();
        column->Key = sKey;
        // The position is the size before the push below, so this line has to come first.
        m_columnIndex.emplace(sKey, static_cast<int>(m_columns.size()));
        m_columns.push_back(column);
        return column;
    });
}

CVBPropInfoRef CVBPropInfos::VBPropInfoForIDRuntime(qint32 nIDRuntime) const
{
    for (const CVBPropInfoRef &c : m_columns) {
        // Numbers belong to column objects, so a copied set does not answer to the numbers of its
        // source. A miss gives null without a report.
        if (c->IDRuntime() == nIDRuntime)
            return c;
    }
    return nullptr;
}

void CVBPropInfos::SetVBPropDefaultValue(CVBProps &rVBProps, const VBVariant &Index,
                                         qint16 nVarType, const VBVariant &vValue)
{
    Guard(this, QStringLiteral("VBPropDefaultValue"), 0, [&] {
        // The column comes from the bag's own set, so the new type and default reach every bag
        // that shares it, while the value is set in this bag alone. SetVarType also resets the
        // column's format text.
        CVBPropInfo &column = VBNeed(rVBProps.VBPropInfo(Index));
        column.SetVarType(nVarType);
        column.ValueDefault = vValue;
        rVBProps.SetVBPropValue(Index, vValue);
        return 0;
    });
}

void CVBPropInfos::Clear()
{
    // Dropped here and not in ClearReferences. Captions, header height and export settings survive
    // both.
    m_typeName.clear();
    ClearReferences();
}

void CVBPropInfos::ClearReferences()
{
    m_groupFormatDefault.reset();
    m_columns.clear();
    m_columnIndex.clear();
    // These entries point at keys of the index just cleared and would dangle if kept.
    m_recentKeys.reset();
    // Tells holders of earlier positions that those no longer apply.
    m_layoutVersion = NextLayoutVersion();
    m_groupKeysToRelationKeys = std::make_shared<::VBCollection>();
}

QString CVBPropInfos::Label(const VBVariant &Index) const
{
    return Guard(this, QString(), [&] { return VBNeed(VBPropInfo(Index)).Label(); });
}

void CVBPropInfos::SetLabel(const VBVariant &Index, const QString &sLabel)
{
    Guard(this, QStringLiteral("Label"), 0, [&] {
        VBNeed(VBPropInfo(Index)).SetLabel(sLabel);
        return 0;
    });
}

void CVBPropInfos::SetLabelForAllSameKeyed(const QString &sKey,
                                           const VBCollectionRef &rVBPropInfosColl,
                                           const QString &sLabel)
{
    Guard(this, QStringLiteral("LabelForAllSameKeyed"), 0, [&] {
        for (const VBVariant &item : VBNeed(rVBPropInfosColl)) {
            const auto set = item.ToObjectAs<CVBPropInfos>();
            // SetLabel traps its own failures, so a set without this key does not stop the others
            // from being labelled.
            if (set)
                set->SetLabel(VBVariant(sKey), sLabel);
        }
        return 0;
    });
}

bool CVBPropInfos::IsTypeNameInCollection(const QString &sTypeName, const VBCollectionRef &rColl)
{
    if (!rColl)
        return false;
    for (const VBVariant &item : *rColl) {
        // Compares exactly, case included, and passes over entries that are not strings.
        if (item.IsString() && item.ToString() == sTypeName)
            return true;
    }
    return false;
}

CVBPropInfosRef CVBPropInfos::RegistryFind(const VBCollectionRef &registry, const QString &typeName)
{
    // Asking HasKey first makes an unknown type name an ordinary null answer.
    if (!registry || !registry->HasKey(typeName))
        return nullptr;
    return registry->Item(VBVariant(typeName)).ToObjectAs<CVBPropInfos>();
}

void CVBPropInfos::RegistryClear(const VBCollectionRef &registry)
{
    if (!registry)
        return;
    for (const VBVariant &item : *registry) {
        // The sets stay registered with their columns; they let go of their template bags only.
        if (const auto set = item.ToObjectAs<CVBPropInfos>())
            set->SetVBPropsGroupFormatDefault(nullptr);
    }
}
