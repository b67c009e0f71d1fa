#include "VBNotesDatabase.h"

#include "VBFileRead.h"
#include "VBNotesDxl_p.h"
#include "VBNotesFormula_p.h"
#include "VBText.h"

#include <QDir>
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
    const QString path = QDir(m_dataFolder).absoluteFilePath(m_filePath);
    QString fault;
    const std::optional<QByteArray> data = VBFileRead::Whole(path, &fault);
    if (!data)
        VBRaise(vbErrApplication, TypeName(),
                QStringLiteral("The Notes database \"%1\" cannot be opened: %2")
                    .arg(m_filePath, fault));
    VBNotesDxl::Database database = VBNotesDxl::Read(*data, m_filePath);
    m_title = database.title;
    m_documents = std::move(database.documents);
    m_faults = std::move(database.faults);
    m_isOpen = true;
}

VBNotesDocumentCollectionRef VBNotesDatabase::Search(const QString &formula,
                                                     const VBVariant &vDateLimit, qint32 nMax)
{
    const VBNotesFormula sought = VBNotesFormula::Parse(formula);
    if (!vDateLimit.IsEmpty() && !(vDateLimit.IsObject() && !vDateLimit.ToObject()))
        VBRaise(vbErrApplication, TypeName(),
                QStringLiteral("A search limited by date is not supported"));
    if (!m_isOpen)
        Open();
    QList<VBNotesDocumentRef> found;
    for (const VBNotesDocumentRef &document : m_documents) {
        if (nMax > 0 && found.size() >= nMax)
            break;
        for (const VBVariant &value : document->GetItemValue(sought.item)) {
            if (value.IsString() && VBText::EqualsNoCase(value.ToString(), sought.text)) {
                found << document;
                break;
            }
        }
    }
    return std::make_shared<VBNotesDocumentCollection>(std::move(found));
}
