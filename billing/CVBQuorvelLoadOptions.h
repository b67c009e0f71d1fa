#pragma once

#include "VBCollection.h"
#include "VBVariant.h"

#include <QString>
#include <memory>

// What one load reads and never changes: the files, the date window, the keywords of the notes,
// the delimiters and the flags. The engine makes them from the settings before every load; a
// data source sets its own delimiters and notes flags when it starts, before it reads anything.
class CVBQuorvelLoadOptions
{
public:
    VBCollectionRef CollFileNames = std::make_shared<VBCollection>();
    VBVariant DateStart;
    VBVariant DateEnd;
    // The categories the user chose; the load narrows them to the ones it met once the data
    // source has read everything.
    VBCollectionRef CollCategoriesUserSelected = std::make_shared<VBCollection>();
    bool IsAllItemsToBeLoaded = false;
    bool IsCaseSensitive = false;
    QString HourlyRateKey;
    QString MileageRateKey;
    QString CategoryKey;
    QString ExcludeKey;
    QString MileageInfoKey;
    QString AccountInfoKey;
    QString BillingInfoKey;
    QString CostKey;
    QString HoursKey;
    QString DelimContacts = QStringLiteral(",");
    QString DelimCategories = QStringLiteral(",");
    VBCollectionRef CollFoldersExcludedFromLoad = std::make_shared<VBCollection>();
    VBCollectionRef CollNotesKeysForBillItem = std::make_shared<VBCollection>();
    VBCollectionRef CollNotesKeysForContact = std::make_shared<VBCollection>();
    QString DelimNameValuePairs = QStringLiteral(";");
    QString EqualSign = QStringLiteral("=");
    bool IsContactEmailAddrMatched = false;
    float HoursPerDay = 8.0f;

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
    // 1 start date, 2 completed date, 3 due date.
    qint32 TaskLoadDateType() const { return m_taskLoadDateType; }
    void SetTaskLoadDateType(qint32 nType) { m_taskLoadDateType = nType; }
    // 1 actual work, 2 total work.
    qint32 TaskLoadWorkType() const { return m_taskLoadWorkType; }
    void SetTaskLoadWorkType(qint32 nType) { m_taskLoadWorkType = nType; }

    // Every member back to its start value, each list a new one: a list a caller kept from the
    // last load never fills with the next load's names.
    void Init() { *this = CVBQuorvelLoadOptions(); }

private:
    bool m_isContactNotesSearchedForFields = false;
    bool m_isBillItemNotesSearchedForFields = false;
    qint32 m_taskLoadDateType = 2;
    qint32 m_taskLoadWorkType = 1;
};
