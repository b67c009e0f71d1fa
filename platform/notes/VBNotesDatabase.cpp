/*
 * Opens an exported Notes file and searches its documents for one item holding a given text. Open
 * fills the title, the documents and the faults in one go; Search calls it when needed, then scans
 * the store by index. The collection it returns shares ownership of that store, so the hits
 * outlive this object.
 */
#include "VBNotesDatabase.h"

#include "VBFileRead.h"
#include "VBNotesDxl_p.h"
#include "VBNotesFormula_p.h"
#include "VBText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

VBNotesDatabase::VBNotesDatabase(QString dataFolder, QString filePath, bool isPrivateAddressBook)
    : m_dataFolder(std::move(dataFolder))
    , m_filePath(std::move(filePath))
    , m_isPrivateAddressBook(isPrivateAddressBook)
{
}

QString VBNotesDatabase::FileName() const
{
    return QFileInfo(m_filePath).fileName();
}

void VBNotesDatabase::Open()
{
    // A relative path is resolved against the data folder; an absolute one is kept as it is.
    const QString path = QDir(m_dataFolder).absoluteFilePath(m_filePath);
    QFile file;
    QString fault;
    if (!VBFileRead::Open(path, file, &fault))
        VBRaise(vbErrApplication, TypeName(),
                QStringLiteral("The Notes database \"%1\" cannot be opened: %2")
                    .arg(m_filePath, fault));
    // The members change only after the read has returned, so an Open that raises leaves the
    // earlier contents in place.
    VBNotesDxl::Database database = VBNotesDxl::Read(file, m_filePath);
    m_title = database.title;
    m_documents = std::move(database.documents);
    m_faults = std::move(database.faults);
    m_isOpen = true;
}

VBNotesDocumentCollectionRef VBNotesDatabase::Search(const QString &formula,
                                                     const VBVariant &vDateLimit, qint32 nMax)
{
    const VBNotesFormula sought = VBNotesFormula::Parse(formula);
    // Empty and an object variant holding nothing both count as no limit.
    if (!vDateLimit.IsEmpty() && !(vDateLimit.IsObject() && !vDateLimit.ToObject()))
        VBRaise(vbErrApplication, TypeName(),
                QStringLiteral("A search limited by date is not supported"));
    if (!m_isOpen)
        Open();
    const VBNotesStore &store = *m_documents.Store();
    std::vector<quint32> found;
    for (qsizetype document = 0; document < store.Count(); ++document) {
        // Zero or a negative nMax never stops the scan.
        if (nMax > 0 && qsizetype(found.size()) >= nMax)
            break;
        const qsizetype item = store.FindItem(document, sought.item);
        if (item < 0)
            continue;
        for (qsizetype value = store.FirstValue(item); value < store.EndValue(item); ++value) {
            const QString *text = store.Text(value);
            // Values without text are passed over; one match is enough, and the break keeps a
            // document with two matching values from being listed twice.
            if (text && VBText::EqualsNoCase(*text, sought.text)) {
                found.push_back(quint32(document));
                break;
            }
        }
    }
    // A search that found nothing keeps nothing of the database alive.
    std::shared_ptr<const VBNotesStore> kept;
    if (!found.empty())
        kept = m_documents.Store();
    return std::make_shared<VBNotesDocumentCollection>(std::move(kept), std::move(found));
}
