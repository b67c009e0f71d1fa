#pragma once

#include "VBNotesDocumentCollection.h"
#include "VBObject.h"
#include "VBVariant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A database of the data folder: a file of documents in the Notes export format. It is read
// when opened; until then only its path and name are known.
class VBNotesDatabase : public VBObject
{
public:
    // filePath as the directory lists it (relative to the data folder, or absolute).
    VBNotesDatabase(QString dataFolder, QString filePath, bool isPrivateAddressBook);
    QString TypeName() const override { return QStringLiteral("NotesDatabase"); }

    QString FilePath() const { return m_filePath; }
    QString FileName() const;
    // The title the export gives; "" until the database is open.
    QString Title() const { return m_title; }
    bool IsOpen() const { return m_isOpen; }
    bool IsPrivateAddressBook() const { return m_isPrivateAddressBook; }
    // Reads the file; a file that cannot be read at all (missing, not a regular file, too
    // large) raises, naming it. A damaged or foreign file opens with the documents that could
    // be read, and Faults() says what was wrong.
    void Open();
    // What the last Open could not read, each naming the file and the line.
    const QStringList &Faults() const { return m_faults; }
    // The documents the formula selects, in the file's order; at most nMax when nMax is above
    // 0. Only the formulas of VBNotesFormula are understood, and no date limit: anything else
    // raises with a message saying so. Opens the database when it is not open.
    VBNotesDocumentCollectionRef Search(const QString &formula, const VBVariant &vDateLimit,
                                        qint32 nMax);

private:
    QString m_dataFolder;
    QString m_filePath;
    bool m_isPrivateAddressBook = false;
    bool m_isOpen = false;
    QString m_title;
    VBNotesDocuments m_documents;
    QStringList m_faults;
};

using VBNotesDatabaseRef = std::shared_ptr<VBNotesDatabase>;
