/*
 * Builds the billing engine, wires up the six collaborators that do its work and forwards the
 * engine's calls to them. Each collaborator gets a reference to the engine, through whose
 * accessors it can reach the others. The forwarding members add no checks or traps: arguments,
 * including those changed by reference, and results pass straight through, and an error from a
 * raising routine travels on to the caller's trap. The factory for data-source readers is shared
 * by the whole program and has to be set before NewDataSrc can give a reader.
 */
#include "CVBQuorvelData.h"

#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadDriver.h"
#include "CVBQuorvelLoadFilters.h"
#include "CVBQuorvelNodeSchema.h"
#include "CVBQuorvelNotesParser.h"
#include "CVBQuorvelRelations.h"

namespace {

// Never destroyed: an object that lives as long as the program (a benchmark's shared data)
// may still set the factory while the program's statics go.
CVBQuorvelData::DataSrcFactory &Factory()
{
    // Starts as an empty std::function, made on the first call, so it does not depend on the
    // start-up order of other statics.
    static auto *factory = new CVBQuorvelData::DataSrcFactory;
    return *factory;
}

} // namespace

// Members are made in the order the class declares them, whatever the order of this list. A
// collaborator's constructor may keep the reference but must not reach for one declared after it,
// whose pointer is still null: while the amounts are made, Driver() has nothing to give.
CVBQuorvelData::CVBQuorvelData()
    : m_amounts(std::make_unique<CVBQuorvelAmounts>(*this))
    , m_filters(std::make_unique<CVBQuorvelLoadFilters>(*this))
    , m_notes(std::make_unique<CVBQuorvelNotesParser>(*this))
    , m_schema(std::make_unique<CVBQuorvelNodeSchema>(*this))
    , m_driver(std::make_unique<CVBQuorvelLoadDriver>(*this))
    , m_relations(std::make_unique<CVBQuorvelRelations>(*this))
{
    Trap(QStringLiteral("Class_Initialize"), [&] {
        // CollRelationKeys promises its readers this order, so a new key must not disturb it by
        // accident.
        m_relationKeys = {VBNodeKey::AllRelCont,    VBNodeKey::CatForCont,
                          VBNodeKey::CompForCont,   VBNodeKey::DeptForCont,
                          VBNodeKey::OfficeForCont, VBNodeKey::AllFieldsForCont};
        // The leading space belongs to the text, which the bill item columns take over as their
        // summary caption. A text changed later reaches only the column sets made after the
        // change.
        StrSummaryCaption = QStringLiteral(" TOTAL");
        StrCaptionCaption = QStringLiteral("Name");
        StrLoading = QStringLiteral("Loading");
        StrFiltering = QStringLiteral("Filtering");
    });
}

// Defined here because the unique_ptr members need the collaborators' full types to delete them,
// and the header only declares those names.
CVBQuorvelData::~CVBQuorvelData() = default;

// Fills the mutable member on the first call even though the engine is const. The reference is to
// that member, so a holder that may outlive the engine copies the shared_ptr.
const std::shared_ptr<CVBDateSpan> &CVBQuorvelData::VBDateSpan() const
{
    if (!m_dateSpan)
        m_dateSpan = std::make_shared<CVBDateSpan>();
    return m_dateSpan;
}

CVBObjRef CVBQuorvelData::VBObjEventListener() const
{
    return VBObj()->VBObjEventListener;
}

// The listener is kept by the object VBObj() gives, the one HandleErr also passes reports to, so
// the engine holds no second copy.
void CVBQuorvelData::SetVBObjEventListener(const CVBObjRef &rListener)
{
    VBObj()->VBObjEventListener = rListener;
}

void CVBQuorvelData::HandleErr(const VBErr *rErr, const VBObject *rObj,
                               const QString &sMethod) const
{
    VBObj()->HandleErr(rErr, rObj, sMethod);
}

// Replaces the factory for all engines at once. An empty function removes it, and NewDataSrc then
// gives null.
void CVBQuorvelData::SetDataSrcFactory(DataSrcFactory factory)
{
    Factory() = std::move(factory);
}

IVBQuorvelDataSrcRef CVBQuorvelData::NewDataSrc(qint32 nDataSrc)
{
    const DataSrcFactory &factory = Factory();
    // Calling an empty std::function throws std::bad_function_call, hence the test; the caller has
    // to check for a null reader.
    return factory ? factory(nDataSrc) : nullptr;
}

// The load filters' routines under the engine's names.

bool CVBQuorvelData::ParseCategoriesIntoColl(const QString &sList, const QString &sDelim,
                                             VBCollectionRef &rColl, const CVBStringRef &rVBString)
{
    return Filters().ParseCategoriesIntoColl(sList, sDelim, rColl, rVBString);
}

bool CVBQuorvelData::IsCategoryInCategories(const QString &sCategories, const QString &sCategory,
                                            const CVBStringRef &rVBString, bool bIsCaseSensitive,
                                            const QString &sDelim)
{
    return Filters().IsCategoryInCategories(sCategories, sCategory, rVBString, bIsCaseSensitive,
                                            sDelim);
}

bool CVBQuorvelData::IsCategoryUserSelected(const QString &sCategory, const QString &sDelim,
                                            const CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Filters().IsCategoryUserSelected(sCategory, sDelim, rVBQuorvelLoadData);
}

void CVBQuorvelData::SetIsCategoryUserSelected(const QString &sCategory, const QString &sDelim,
                                               CVBQuorvelLoadData &rVBQuorvelLoadData,
                                               bool bIsSelected)
{
    Filters().SetIsCategoryUserSelected(sCategory, sDelim, rVBQuorvelLoadData, bIsSelected);
}

QString CVBQuorvelData::CategoriesUserSelected(const CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Filters().CategoriesUserSelected(rVBQuorvelLoadData);
}

void CVBQuorvelData::SetCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                               const QString &sCategories)
{
    Filters().SetCategoriesUserSelected(rVBQuorvelLoadData, sCategories);
}

VBRaises<bool>
CVBQuorvelData::IsAllCategoriesUserSelected(const CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Filters().IsAllCategoriesUserSelected(rVBQuorvelLoadData);
}

VBRaises<void>
CVBQuorvelData::SetIsAllCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                               bool bIsAllSelected)
{
    Filters().SetIsAllCategoriesUserSelected(rVBQuorvelLoadData, bIsAllSelected);
}

bool CVBQuorvelData::IsFolderToBeLoaded(const CVBQuorvelLoadData &rVBQuorvelLoadData,
                                        const QString &sFolderName)
{
    return Filters().IsFolderToBeLoaded(rVBQuorvelLoadData, sFolderName);
}

bool CVBQuorvelData::IsBillItemDateInRange(const CVBQuorvelLoadData &rVBQuorvelLoadData,
                                           VBVariant &vDate, bool bIsTask,
                                           const VBVariant &vDateStart, const VBVariant &vDateComp,
                                           const VBVariant &vDateDue)
{
    return Filters().IsBillItemDateInRange(rVBQuorvelLoadData, vDate, bIsTask, vDateStart,
                                           vDateComp, vDateDue);
}

// The caller's categories, included flag, billing text and both collections go by reference, and
// the filters may change them.
bool CVBQuorvelData::LoadCategoriesFromBillItemCategoryString(
    QString &sCategories, const QString &sContacts, CVBQuorvelLoadData &rVBQuorvelLoadData,
    bool &bIsIncluded, QString &sBillInfo, bool bIsInRange, const QString &sNotes,
    VBCollectionRef &rCollNames, VBCollectionRef &rCollValues)
{
    return Filters().LoadCategoriesFromBillItemCategoryString(
        sCategories, sContacts, rVBQuorvelLoadData, bIsIncluded, sBillInfo, bIsInRange, sNotes,
        rCollNames, rCollValues);
}

bool CVBQuorvelData::IsContactToBeLoaded(const QString &sFullName, QString &sCategories,
                                         CVBQuorvelLoadData &rVBQuorvelLoadData,
                                         const QString &sEmail, const QString &sNotes)
{
    return Filters().IsContactToBeLoaded(sFullName, sCategories, rVBQuorvelLoadData, sEmail,
                                         sNotes);
}

// The load driver's routines under the engine's names.

bool CVBQuorvelData::InitVBQuorvelLoadDataForLoad(
    CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive, const QString &sCategoriesDelim,
    const QString &sDelimFileNames, const CVBPropsRef &rVBPropsBillItemFormat,
    const CVBPropsRef &rVBQuorvelDataVBProps, bool bIsLoadDataAppended)
{
    return Driver().InitVBQuorvelLoadDataForLoad(
        rVBQuorvelLoadData, bIsCaseSensitive, sCategoriesDelim, sDelimFileNames,
        rVBPropsBillItemFormat, rVBQuorvelDataVBProps, bIsLoadDataAppended);
}

bool CVBQuorvelData::LoadMain(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Driver().LoadMain(rVBQuorvelLoadData);
}

bool CVBQuorvelData::IsRootClearNeeded(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Driver().IsRootClearNeeded(rVBQuorvelLoadData);
}

VBRaises<void> CVBQuorvelData::ClearRoot(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    // IsRootClearNeeded is not asked here; whether to clear is the caller's decision.
    Driver().ClearRoot(rVBQuorvelLoadData);
}

bool CVBQuorvelData::RefreshVBProps(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    // The driver sees only the settings bag and the format collection, not the whole context.
    return Driver().RefreshVBProps(rVBQuorvelLoadData.VBQuorvelDataVBProps,
                                   rVBQuorvelLoadData.VBPropsFormatColl);
}

VBCollectionRef CVBQuorvelData::GetDataSrcDBFiles(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Driver().GetDataSrcDBFiles(rVBQuorvelLoadData);
}
