#include "CVBQuorvelLoadData.h"

#include "CVBPropInfos.h"

namespace {

VBCollectionRef NewColl()
{
    return std::make_shared<VBCollection>();
}

} // namespace

CVBQuorvelLoadData::CVBQuorvelLoadData()
{
    Init(true, true, true, true, true, true, true, true, true);
}

CVBQuorvelLoadData::~CVBQuorvelLoadData()
{
    // The context owns the registry: its sets hold the format bags that hold the sets.
    CVBPropInfos::RegistryClear(VBPropInfosColl);
}

const CVBStringRef &CVBQuorvelLoadData::VBStringTemp() const
{
    if (!m_vbStringTemp)
        m_vbStringTemp = std::make_shared<CVBString>();
    return m_vbStringTemp;
}

const std::shared_ptr<CVBCollection> &CVBQuorvelLoadData::VBCollectionTemp() const
{
    if (!m_vbCollectionTemp)
        m_vbCollectionTemp = std::make_shared<CVBCollection>();
    return m_vbCollectionTemp;
}

void CVBQuorvelLoadData::Init(bool bIsVBPropsRootCleared, bool bIsVBQuorvelDataVBPropsCleared,
                              bool bIsLoadRecursiveInited, bool bIsRelationsOnlyLoadedInited,
                              bool bIsVBPropInfosCollInited, bool bIsVBPropsFormatColl,
                              bool bIsVBQuorvelDataSrcInited, bool bIsVBObjEventListenerInited,
                              bool bIsAggregateFoldersLoadedInited)
{
    if (bIsVBObjEventListenerInited)
        VBObjEventListener.reset();
    if (bIsVBQuorvelDataSrcInited)
        VBQuorvelDataSrc.reset();
    if (bIsVBPropsFormatColl)
        VBPropsFormatColl = NewColl();
    if (bIsVBPropInfosCollInited) {
        CVBPropInfos::RegistryClear(VBPropInfosColl);
        VBPropInfosColl = NewColl();
    }
    if (bIsVBPropsRootCleared)
        VBPropsRoot.reset();
    if (bIsVBQuorvelDataVBPropsCleared)
        VBQuorvelDataVBProps.reset();
    if (bIsLoadRecursiveInited)
        m_isLoadRecursive = false;
    if (bIsRelationsOnlyLoadedInited)
        IsRelationsOnlyLoaded = false;
    if (bIsAggregateFoldersLoadedInited)
        IsAggregateFoldersLoaded = true;

    RelationTable.reset();
    CollCategories = NewColl();
    CollCategoriesFromLoadedEntries = NewColl();
    CollCategoriesUserSelected = NewColl();
    CollContacts = NewColl();
    CollContactsFromLoadedEntries = NewColl();
    CollFileNames = NewColl();
    DateStart = VBVariant();
    DateEnd = VBVariant();
    IsAllItemsToBeLoaded = false;
    IsCaseSensitive = false;
    HourlyRateKey.clear();
    MileageRateKey.clear();
    CategoryKey.clear();
    ExcludeKey.clear();
    MileageInfoKey.clear();
    AccountInfoKey.clear();
    BillingInfoKey.clear();
    CostKey.clear();
    HoursKey.clear();
    DelimContacts = QStringLiteral(",");
    DelimCategories = QStringLiteral(",");
    m_isContactNotesSearchedForFields = false;
    m_isBillItemNotesSearchedForFields = false;
    CollNotesKeysForBillItem = NewColl();
    CollNotesKeysForContact = NewColl();
    DelimNameValuePairs = QStringLiteral(";");
    EqualSign = QStringLiteral("=");
    m_taskLoadDateType = 2;
    m_taskLoadWorkType = 1;
    IsContactEmailAddrMatched = false;
    RootName.clear();
    HoursPerDay = 8.0f;
    IsLoadCanceled = false;
    CollFoldersExcludedFromLoad = NewColl();
}
