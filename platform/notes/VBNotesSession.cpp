#include "VBNotesSession.h"

#include "VBComponents.h"
#include "VBDataFolder.h"
#include "VBText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

// Paths below the folder of every database file, sorted by path, hidden entries left out.
QStringList DatabaseFiles(const QString &folder)
{
    QStringList paths;
    const QDir root(folder);
    QDirIterator it(folder, {QStringLiteral("*.nsf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        const QStringList names = relative.split(u'/');
        if (std::none_of(names.begin(), names.end(),
                         [](const QString &name) { return name.startsWith(u'.'); }))
            paths << relative;
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

QString VBNotesSession::FindDataFolder()
{
    return VBFindDataFolder("QUORVEL_NOTES_DATA", QStringLiteral("notes"));
}

void VBNotesSession::Initialize()
{
    const QString folder = FindDataFolder();
    if (!QFileInfo(folder).isDir())
        VBRaise(vbErrApplication, TypeName(),
                QStringLiteral("The Notes data folder \"%1\" does not exist; set %2 to the "
                               "folder of the Notes databases")
                    .arg(QDir::toNativeSeparators(folder), DataFolderVariable()));
    m_dataFolder = folder;
}

void VBNotesSession::NeedInitialized() const
{
    if (m_dataFolder.isEmpty())
        VBRaise(vbErrInvalidCall, TypeName(),
                QStringLiteral("The session is used before Initialize"));
}

void VBNotesSession::NeedLocal(const QString &server) const
{
    if (!server.isEmpty())
        VBRaise(vbErrApplication, TypeName(),
                QStringLiteral("There is no server \"%1\"; only the local data folder (\"\")")
                    .arg(server));
}

QString VBNotesSession::ServerName() const
{
    NeedInitialized();
    return QString();
}

VBNotesDbDirectoryRef VBNotesSession::GetDbDirectory(const QString &server)
{
    NeedInitialized();
    NeedLocal(server);
    return std::make_shared<VBNotesDbDirectory>(m_dataFolder, DatabaseFiles(m_dataFolder));
}

QList<VBNotesDatabaseRef> VBNotesSession::AddressBooks()
{
    NeedInitialized();
    const QDir root(m_dataFolder);
    for (const QString &name : root.entryList(QDir::Files)) {
        if (VBText::EqualsNoCase(name, AddressBookFileName()))
            return {std::make_shared<VBNotesDatabase>(m_dataFolder, name, true)};
    }
    return {};
}

VBNotesDatabaseRef VBNotesSession::GetDatabase(const QString &server, const QString &file)
{
    NeedInitialized();
    NeedLocal(server);
    const bool isAddressBook =
        QDir::cleanPath(file).compare(AddressBookFileName(), Qt::CaseInsensitive) == 0;
    return std::make_shared<VBNotesDatabase>(m_dataFolder, file, isAddressBook);
}

void RegisterNotesStandIn()
{
    VBComponents::Register(QStringLiteral("Lotus.NotesSession"),
                           [] { return std::make_shared<VBNotesSession>(); });
}
