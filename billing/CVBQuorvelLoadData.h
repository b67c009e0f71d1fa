#pragma once

#include "CVBCollection.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBRelationTable.h"
#include "CVBString.h"
#include "IVBQuorvelDataSrc.h"
#include "VBCollection.h"
#include "VBObject.h"

#include <QString>
#include <memory>

// The load context: the parameters and working state of one load of calendar data into the
// billing tree. The engine refills it from the settings before every load; the data source and
// the engine read and write it during the load. It owns its lists, its two services and the
// column-set registry.
class CVBQuorvelLoadData : public VBObject
{
public:
    CVBQuorvelLoadData();
    ~CVBQuorvelLoadData() override;

    QString TypeName() const override { return QStringLiteral("CVBQuorvelLoadData"); }

    IVBQuorvelDataSrcRef VBQuorvelDataSrc;
    CVBPropsRef VBQuorvelDataVBProps;
    CVBPropsRef VBPropsRoot;
    // Text and collection services shared by the engine and the source; made on first use.
    const CVBStringRef &VBStringTemp() const;
    const std::shared_ptr<CVBCollection> &VBCollectionTemp() const;
    VBCollectionRef VBPropInfosColl;
    VBCollectionRef VBPropsFormatColl;
    CVBObjRef VBObjEventListener;
    bool IsLoadCanceled = false;
    VBCollectionRef CollCategories;
    VBCollectionRef CollCategoriesFromLoadedEntries;
    VBCollectionRef CollCategoriesUserSelected;
    VBCollectionRef CollContacts;
    VBCollectionRef CollContactsFromLoadedEntries;
    QString RootName;
    bool IsRelationsOnlyLoaded = false;
    bool IsAggregateFoldersLoaded = true;
    VBCollectionRef CollFileNames;
    VBVariant DateStart;
    VBVariant DateEnd;
    QString HourlyRateKey;
    QString MileageRateKey;
    QString CategoryKey;
    QString ExcludeKey;
    QString MileageInfoKey;
    QString AccountInfoKey;
    QString BillingInfoKey;
    QString CostKey;
    QString HoursKey;
    bool IsCaseSensitive = false;
    bool IsAllItemsToBeLoaded = false;
    QString DelimContacts = QStringLiteral(",");
    QString DelimCategories = QStringLiteral(",");
    VBCollectionRef CollFoldersExcludedFromLoad;
    VBCollectionRef CollNotesKeysForBillItem;
    VBCollectionRef CollNotesKeysForContact;
    QString DelimNameValuePairs = QStringLiteral(";");
    QString EqualSign = QStringLiteral("=");
    bool IsContactEmailAddrMatched = false;
    float HoursPerDay = 8.0f;
    // The contacts related in this load and the values the bill items take from them; made
    // when relating starts (or on first use), kept by the items that relate through it.
    CVBRelationTableRef RelationTable;

    bool IsContactNotesSearchedForFields() const { return m_isContactNotesSearchedForFields; }
    void SetIsContactNotesSearchedForFields(bool bIsSearched)
    {
        m_isContactNotesSearchedForFields = bIsSearched;
    }
    bool IsBillItemNotesSearchedForFields() const { return m_isBillItemNotesSearchedForFields; }
    void SetIsBillItemNotesSearchedForFields(bool bIsSearched)
    {
        m_isBillItemNotesSearchedForFields = bIsSearched;
    }
    bool IsLoadRecursive() const { return m_isLoadRecursive; }
    void SetIsLoadRecursive(bool bIsLoadRecursive) { m_isLoadRecursive = bIsLoadRecursive; }
    // 1 start date, 2 completed date, 3 due date.
    qint32 TaskLoadDateType() const { return m_taskLoadDateType; }
    void SetTaskLoadDateType(qint32 nType) { m_taskLoadDateType = nType; }
    // 1 actual work, 2 total work.
    qint32 TaskLoadWorkType() const { return m_taskLoadWorkType; }
    void SetTaskLoadWorkType(qint32 nType) { m_taskLoadWorkType = nType; }

    // Each true flag resets one member that survives loads; every other member is reset always.
    void Init(bool bIsVBPropsRootCleared, bool bIsVBQuorvelDataVBPropsCleared,
              bool bIsLoadRecursiveInited, bool bIsRelationsOnlyLoadedInited,
              bool bIsVBPropInfosCollInited, bool bIsVBPropsFormatColl,
              bool bIsVBQuorvelDataSrcInited, bool bIsVBObjEventListenerInited,
              bool bIsAggregateFoldersLoadedInited);

private:
    mutable CVBStringRef m_vbStringTemp;
    mutable std::shared_ptr<CVBCollection> m_vbCollectionTemp;
    bool m_isContactNotesSearchedForFields = false;
    bool m_isBillItemNotesSearchedForFields = false;
    bool m_isLoadRecursive = false;
    qint32 m_taskLoadDateType = 2;
    qint32 m_taskLoadWorkType = 1;
};

using CVBQuorvelLoadDataRef = std::shared_ptr<CVBQuorvelLoadData>;
