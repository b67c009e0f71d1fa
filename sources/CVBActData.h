#pragma once

#include "CVBQuorvelDataSrc.h"
#include "CVBString.h"
#include "IVBQuorvelDataSrc.h"
#include "VBActDatabase.h"
#include "VBLoadPerCent.h"
#include "VBObject.h"
#include "VBTrapForms.h"
#include "VBVariant.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class CVBContactFields;
class CVBQuorvelData;
class CVBQuorvelLoadData;

// The data source of the contact manager (kind 3), read through its database object and never
// written. Each file of the load becomes a file node with its calls, meetings, tasks and
// contacts below it; group membership becomes the categories of activities and contacts.
class CVBActData : public VBObject, public IVBQuorvelDataSrc, public VBTrapForms<CVBActData>
{
public:
    CVBActData();
    ~CVBActData() override;

    QString TypeName() const override { return QStringLiteral("CVBActData"); }

    QString Tag() const override;
    void SetTag(const QString &sTag) override;
    // The file names come from the data settings: no list is offered.
    VBCollectionRef GetDBFiles() override;
    bool LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                  CVBQuorvelLoadData &rVBQuorvelLoadData) override;
    CVBObjRef VBObj() override;

    // The dates of a series that fall inside the load window, ascending; types 1 daily,
    // 2 weekly, 3 monthly by date, 4 monthly by weekday; any other type gives none.
    std::vector<VBDate> LoadRecurringDates(const VBVariant &vLoadStart, const VBVariant &vLoadEnd,
                                           const VBVariant &vStart, const VBVariant &vUntil,
                                           const VBVariant &vType, const VBVariant &vFrequency,
                                           const VBVariant &vDaysOfMonthBits,
                                           const VBVariant &vDaysOfWeekBits,
                                           const VBVariant &vWeeksOfMonthBits);
    // 1 when the date is the first of its weekday in its month, 2 for the second, ...
    qint32 GetWeekdayOccurenceInMonth(const VBVariant &vDate);

    static QString GetActivityTypeName(qint32 nAF_Type, bool bIsPlural);
    static QString GetContactTypeName(bool bIsPlural);

protected:
    // The field IDs of one table in their order; some are keyed by the bill-item or contact key
    // their field fills.
    struct FieldIDs
    {
        std::vector<qint32> Ids;
        QHash<QString, qint32> ByKey;
        // Each ID's index, by ID (-1 for none): every value of a record is found by its ID.
        std::vector<int> IndexById;
        void Add(qint32 nId, const QString &sKey = QString());
        int IndexOf(qint32 nId) const;
        qint32 IdOf(const QString &sKey) const;
    };
    // One row: one value per ID of its table's list, Empty for an ID the table does not offer.
    struct Record
    {
        std::vector<VBVariant> Values;
    };
    // The records of one table, with the first record of each row identifier found fast. An
    // activity's record keeps no identifier: it is found only by its row.
    struct Records
    {
        explicit Records(const FieldIDs &rFields)
            : Fields(&rFields)
        {
        }
        const FieldIDs *Fields;
        std::vector<Record> Rows;
        VBVariant &Entry(Record &rRecord, qint32 nId) const;
        const VBVariant &Entry(const Record &rRecord, qint32 nId) const;
        QString Text(const Record &rRecord, qint32 nId) const;

    private:
        friend class CVBActData;
        QHash<QString, int> m_firstById;
        size_t m_indexedRows = 0;
        // The table row each record was read from, and for each such row its record (-1 for
        // none), so that a row in scope finds its record without its identifier's text.
        const void *m_rowsOf = nullptr; // VBActTable::Rows of the table read
        std::vector<int> m_tableRows;
        std::vector<int> m_recordOfRow;
        size_t m_rowIndexedRows = 0;
        void IndexIds();
    };
    // One scope pass: which records name the scopes, which get the names, and where.
    struct ScopePass
    {
        Records *ScopeItems = nullptr;
        Records *Targets = nullptr;
        qint32 ScopeKind = 0;
        qint32 ScopeField = 1;
        qint32 NameField = 0;
        qint32 TargetField = 0;
        bool IsBack = false;
        qint32 BackField = 0;
        qint32 TargetNameField = 0;
    };
    // The pass that writes the name of each group or contact (nScopeKind) into the records of
    // rTargets it scopes.
    static ScopePass NewScopePass(Records &rScopeItems, qint32 nScopeKind, Records &rTargets);

    bool Init(const QString &sKind);
    VBActDatabaseRef CreateACTOleDBObject();
    void Clear();
    bool IsInit() const { return m_actOleDBObject != nullptr; }
    bool OpenFile(VBActDatabaseRef &rDatabase, const QString &sFile, const QString &sOpenName);
    // How the user check of a shared database ended.
    enum class Logon { Accepted, Canceled, NoForm };
    // The user check of a shared database: asks until the database accepts or the user cancels.
    Logon LogOn(VBActDatabase &rDatabase, const QString &sFile);

    // Where each field a table offers goes in a record of the list: (field ID, index).
    struct FieldPlaces
    {
        size_t Count = 0;
        std::vector<std::pair<qint32, int>> Places;
    };
    FieldPlaces PlacesOfFields(VBActTable &rTable, const Records &rRecords);
    bool LoadFieldsByID(VBActTable &rTable, const FieldPlaces &rPlaces, Record &rRecord);
    bool LoadTableObj(VBActTable &rTable, Records &rRecords, qint32 nTableKind);
    Record *GetCollForID(Records &rRecords, qint32 nFieldId, const QString &sText);
    // The record GetCollForID finds by the identifier of the table's current row.
    Record *GetCollForRow(Records &rRecords, VBActTable &rTable);
    bool LoadTableObjScope(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad,
                           const ScopePass &rPass, VBActTable &rTable, qint32 nTableKind);

    bool LoadActivities(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad,
                        std::vector<CVBPropsRef> &rCollOut, VBActTable &rTable, qint32 nAF_Type,
                        Records &rGroups, Records &rContacts, const QString &sFileName);
    bool LoadContactsFromData(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad,
                              std::vector<CVBPropsRef> &rCollOut, Records &rContacts,
                              Records &rGroups, VBActTable &rGroupTable, const QString &sFileName);

    const FieldIDs &CollFieldIDsActivity() const { return m_fieldIDsActivity; }
    const FieldIDs &CollFieldIDsContact() const { return m_fieldIDsContact; }
    const FieldIDs &CollFieldIDsGroup() const { return m_fieldIDsGroup; }

    // A message for the user at once; the routine goes on.
    void RaiseSWErr(const QString &sRoutine, const QString &sMessage);

private:
    friend class VBTrapForms<CVBActData>;
    // Traps report through the record's reporter, the one VBObj hands out.
    CVBObj &TrapReporter() const { return *Src().VBObj(); }
    CVBQuorvelDataSrc &Src() const;
    // Sets, in a list joined by ",", a name unless the list holds it already.
    void AddName(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad, VBVariant &rList,
                 const QString &sName);

    mutable CVBQuorvelDataSrcRef m_src;
    // While a load runs, each table read of a file, each kind of its activities and its
    // contacts are one step; the rows read fill a step.
    VBLoadPerCent m_perCent{[this](qint16 nPerCent) {
        VBObj()->StatusPerCent(nPerCent);
    }};
    VBActDatabaseRef m_actOleDBObject;
    // The last OpenFile ended in the user's Cancel of the logon.
    bool m_isLogonCanceled = false;
    FieldIDs m_fieldIDsActivity;
    FieldIDs m_fieldIDsContact;
    FieldIDs m_fieldIDsGroup;
    // The weekday bits, by weekday from Sunday = 1.
    QHash<QString, qint32> m_daysOfWeekBits;
};

using CVBActDataRef = std::shared_ptr<CVBActData>;
