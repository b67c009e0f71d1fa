#pragma once

#include "CVBQuorvelDataSrc.h"
#include "IVBQuorvelDataSrc.h"
#include "VBLoadPerCent.h"
#include "VBNotesSession.h"
#include "VBObject.h"
#include "VBTrapForms.h"
#include "VBVariant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class CVBQuorvelData;
class CVBQuorvelLoadData;

// The data source of Notes databases (kind 4), read through the Notes session and never
// written. A load runs two passes over the selected databases: their appointments and tasks
// become bill items under a node per database and document type, then the person documents
// related to them become contacts. It is the one reader that offers its data files to choose.
class CVBNotesData : public VBObject, public IVBQuorvelDataSrc, public VBTrapForms<CVBNotesData>
{
public:
    ~CVBNotesData() override;

    QString TypeName() const override { return QStringLiteral("CVBNotesData"); }

    QString Tag() const override;
    void SetTag(const QString &sTag) override;
    // Every database of the server's directory; none when the session cannot be set up.
    VBCollectionRef GetDBFiles() override;
    bool LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                  CVBQuorvelLoadData &rVBQuorvelLoadData) override;
    CVBObjRef VBObj() override;

    static QString TypeAppointment() { return QStringLiteral("Appointment"); }
    static QString TypeTask() { return QStringLiteral("Task"); }
    static QString TypePerson() { return QStringLiteral("Person"); }

protected:
    // Set-up: the session once, kept for the reader's life.
    bool Init(const QString &sKind);
    VBNotesSessionRef CreateNotesSession();
    void Clear();

    VBCollectionRef getDBNames(const VBNotesSessionRef &rSession, const QString &sServer);
    bool GetAddressBookFilePaths(const VBNotesSessionRef &rSession, bool bIsPrivateOnly,
                                 const VBCollectionRef &rCollOut);
    bool OpenDB(const QString &sServer, const QString &sFile, const VBNotesSessionRef &rSession,
                VBNotesDatabaseRef &rDatabase, bool bIsReuseTested);
    // The documents of one type in the database; none when the search failed.
    VBNotesDocumentCollectionRef SearchDocs(const VBNotesDatabaseRef &rDatabase,
                                            CVBQuorvelData &rVBQuorvelData, const QString &sType);
    // The documents a search found, of one type; false when there are none because the search
    // failed, or when the load was stopped.
    bool LoadDocs(const VBNotesDocumentCollectionRef &rDocuments, const QString &sFilePath,
                  CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rVBQuorvelLoadData,
                  const VBCollectionRef &rCollOut, const QString &sType);
    void LoadDoc(const VBNotesDocumentRef &rDocument, CVBQuorvelData &rVBQuorvelData,
                 CVBQuorvelLoadData &rVBQuorvelLoadData, const QString &sType,
                 const QString &sItemName, const VBCollectionRef &rCollOut,
                 const QString &sFilePath);
    void LoadPersonDoc(const VBNotesDocumentRef &rDocument, CVBQuorvelData &rVBQuorvelData,
                       CVBQuorvelLoadData &rVBQuorvelLoadData, const VBCollectionRef &rCollOut,
                       const QString &sFilePath);

    // Every value of the item as text, joined by ","; "" when it has none.
    QString GetItemText(const VBNotesDocumentRef &rDocument, const QString &sItemName);
    // A date value as text; a load meets the same dates in document after document.
    QString DateText(const VBDate &date);
    // The item's values that are dates, in order.
    bool GetItemDates(const VBNotesDocumentRef &rDocument, const QString &sItemName,
                      QList<VBVariant> &rDates);
    QString GetItemNameForType(const QString &sType);
    QString GetSearchFormula(const QString &sType);

    void StatusPerCent(qint32 nDone, qint32 nCount);

private:
    friend class VBTrapForms<CVBNotesData>;
    // Traps report through the record's reporter, the one VBObj hands out.
    CVBObj &TrapReporter() const { return *Src().VBObj(); }
    CVBQuorvelDataSrc &Src() const;

    mutable CVBQuorvelDataSrcRef m_src;
    VBNotesSessionRef m_session;
    // The databases of the running load whose faults were reported.
    QSet<QString> m_faultsReported;
    // The texts of the dates the running load made text, by their serial, for the regional
    // settings of that generation.
    QHash<double, QString> m_dateTexts;
    quint64 m_dateTextsRegional = 0;
    // While a load runs, each search of a database (entries, tasks, people) is one step.
    VBLoadPerCent m_perCent{[this](qint16 nPerCent) {
        VBObj()->StatusPerCent(nPerCent);
    }};
};
