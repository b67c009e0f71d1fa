#include "VBOLStore.h"

#include "VBDataFolder.h"
#include "VBError.h"
#include "VBFileRead.h"
#include "VBICalReader.h"
#include "VBProfile.h"
#include "VBText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough of each file to tell what it holds without reading a large store twice.
constexpr qint64 KindScanBytes = qint64(64) * 1024;

QString FolderMetaFile()
{
    return QStringLiteral("folder.ini");
}

// Where a synchronised collection keeps its human name (vdirsyncer's "metadata" file).
QString DisplayNameFile()
{
    return QStringLiteral("displayname");
}

// A name, not a document: what lies beyond is not read.
constexpr qint64 DisplayNameBytes = 4096;

QString StoreMetaFile()
{
    return QStringLiteral("store.ini");
}

// A kind written as its number or as its name.
qint32 ItemTypeFromText(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    *ok = true;
    if (isNumber && n >= olMailItem && n <= olJournalItem)
        return n;
    static const std::array<std::pair<const char *, qint32>, 5> names{{
        {"Mail", olMailItem},
        {"Appointment", olAppointmentItem},
        {"Contact", olContactItem},
        {"Task", olTaskItem},
        {"Journal", olJournalItem},
    }};
    for (const auto &[name, type] : names) {
        if (VBText::EqualsNoCase(t, QString::fromLatin1(name)))
            return type;
    }
    *ok = false;
    return olMailItem;
}

// The entries of each kind that BEGIN lines start in a file's head, whatever their case. Each
// colon is looked at where it lies: the head is neither copied nor changed.
struct KindCounts
{
    qint64 events = 0, cards = 0, todos = 0, journals = 0;
};

KindCounts CountKinds(const QByteArray &head)
{
    KindCounts counts;
    const char *const begin = head.constData();
    const char *const end = begin + head.size();
    auto follows = [end](const char *at, QByteArrayView word) {
        return end - at >= word.size() && qstrnicmp(at, word.data(), word.size()) == 0;
    };
    for (const char *colon = begin;
         (colon = static_cast<const char *>(std::memchr(colon, ':', size_t(end - colon))));
         ++colon) {
        // Most colons follow no BEGIN: their last letter tells without the comparison.
        if (colon - begin < 5 || (colon[-1] | 0x20) != 'n' || qstrnicmp(colon - 5, "BEGIN", 5) != 0)
            continue;
        const char *name = colon + 1;
        if (follows(name, "VEVENT"))
            ++counts.events;
        else if (follows(name, "VTODO"))
            ++counts.todos;
        else if (follows(name, "VJOURNAL"))
            ++counts.journals;
        else if (follows(name, "VCARD"))
            ++counts.cards;
    }
    return counts;
}

// Why the folder's contents cannot be listed, in the system's words; "" when they can. Listing
// takes reading the folder, and telling its files from its folders takes searching it.
QString WhyNotListable(const QString &folder)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), R_OK | X_OK, AT_EACCESS) == 0)
        return QString();
    return qt_error_string(errno);
}

QString Unlistable(const QString &entryId, const QString &why)
{
    return QStringLiteral("The folder %1 could not be read: %2; its entries and folders were "
                          "left out")
        .arg(entryId, why);
}

// Whether the folder lists a file whose name ends in ".<suffix>", whatever it is.
bool HasFiles(const QString &folder, const QString &suffix)
{
    return !QDir(folder)
                .entryList({QStringLiteral("*.") + suffix}, QDir::Files | QDir::System)
                .isEmpty();
}

// A file as the system knows it, whatever names reach it; none for a link that leads nowhere.
using FileId = std::pair<quint64, quint64>;

std::optional<FileId> IdOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId(quint64(info.st_dev), quint64(info.st_ino));
}

bool IsHiddenPath(const QString &relativePath)
{
    const QStringList names = relativePath.split(u'/');
    return std::any_of(names.cbegin(), names.cend(),
                       [](const QString &name) { return name.startsWith(u'.'); });
}

} // namespace

VBOLStore::VBOLStore(QString root)
    : m_root(std::move(root))
{
}

QString VBOLStore::FindRoot()
{
    return VBFindDataFolder("QUORVEL_STORE", QStringLiteral("store"));
}

void VBOLStore::NeedRoot() const
{
    if (!QFileInfo(m_root).isDir())
        VBRaise(vbErrApplication, QStringLiteral("NameSpace"),
                QStringLiteral("The calendar store folder \"%1\" does not exist; set %2 to the "
                               "folder of a calendar store")
                    .arg(QDir::toNativeSeparators(m_root), VBOL::StoreVariable()));
    if (const QString why = WhyNotListable(m_root); !why.isEmpty())
        VBRaise(vbErrApplication, QStringLiteral("NameSpace"),
                QStringLiteral("The calendar store folder \"%1\" cannot be read: %2")
                    .arg(QDir::toNativeSeparators(m_root), why));
}

void VBOLStore::NeedFolder(const QString &entryId) const
{
    NeedRoot();
    if (!FolderExists(entryId))
        VBRaise(vbErrApplication, QStringLiteral("MAPIFolder"),
                QStringLiteral("The folder \"%1\" is not in the calendar store \"%2\"")
                    .arg(entryId, QDir::toNativeSeparators(m_root)));
}

bool VBOLStore::FolderExists(const QString &entryId) const
{
    if (entryId.isEmpty() || entryId.startsWith(u'/'))
        return false;
    // ".." and "." start with a dot too.
    for (const QString &name : entryId.split(u'/')) {
        if (name.startsWith(u'.'))
            return false;
    }
    const QFileInfo dir(DirOf(entryId));
    return dir.isDir() && dir.canonicalFilePath().startsWith(CanonicalRoot() + u'/');
}

QString VBOLStore::CanonicalRoot() const
{
    return QFileInfo(m_root).canonicalFilePath();
}

QString VBOLStore::DirOf(const QString &entryId) const
{
    return entryId.isEmpty() ? m_root : m_root + u'/' + entryId;
}

QStringList VBOLStore::SubFolders(const QString &entryId, QStringList *skipped) const
{
    QStringList names;
    for (const QFileInfo &info :
         QDir(DirOf(entryId)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The listing holds links to devices too: they are no folders, and the files name them.
        if (!info.isDir())
            continue;
        if (!info.isSymLink())
            names << info.fileName();
        else if (skipped)
            *skipped << SkippedLink(entryId, info);
    }
    return names;
}

QStringList VBOLStore::Faults(const QString &entryId) const
{
    QStringList faults;
    // The root is the store itself: NeedRoot raises.
    if (!entryId.isEmpty()) {
        if (const QString why = WhyNotListable(DirOf(entryId)); !why.isEmpty())
            faults << Unlistable(entryId, why);
    }
    const QStringList metaFiles = entryId.isEmpty()
                                      ? QStringList{StoreMetaFile()}
                                      : QStringList{FolderMetaFile(), DisplayNameFile()};
    for (const QString &meta : metaFiles) {
        const QString name = entryId.isEmpty() ? meta : entryId + u'/' + meta;
        if (const QString why = ForeignLink(name, QFileInfo(DirOf(entryId) + u'/' + meta));
            !why.isEmpty())
            faults << why;
    }
    return faults;
}

QString VBOLStore::ForeignLink(const QString &name, const QFileInfo &file) const
{
    if (!file.isSymLink())
        return QString();
    const QString root = CanonicalRoot();
    QString target = file.canonicalFilePath();
    // A link to nothing names where it would lead.
    if (target.isEmpty())
        target = QDir::cleanPath(file.absoluteDir().absoluteFilePath(file.symLinkTarget()));
    if (!target.startsWith(root + u'/'))
        return QStringLiteral("%1 is a link to a file outside the store (%2) and was not read")
            .arg(name, QDir::toNativeSeparators(target));
    const QString inside = target.mid(root.size() + 1);
    if (IsHiddenPath(inside))
        return QStringLiteral("%1 is a link to the hidden file %2 and was not read")
            .arg(name, inside);
    return QString();
}

QString VBOLStore::MetaFile(const QString &entryId, const QString &name) const
{
    const QString path = DirOf(entryId) + u'/' + name;
    const QFileInfo file(path);
    return ForeignLink(name, file).isEmpty() ? path : QString();
}

QString VBOLStore::SkippedLink(const QString &entryId, const QFileInfo &link) const
{
    const QString name = entryId.isEmpty() ? link.fileName() : entryId + u'/' + link.fileName();
    const QString root = QFileInfo(m_root).canonicalFilePath();
    const QString target = link.canonicalFilePath();
    if (target == root)
        return QStringLiteral("%1 is a link to the store's root folder and was not followed")
            .arg(name);
    if (target.isEmpty() || !target.startsWith(root + u'/'))
        return QStringLiteral("%1 is a link to a folder outside the store (%2) and was not "
                              "followed")
            .arg(name, QDir::toNativeSeparators(target.isEmpty() ? link.symLinkTarget() : target));
    const QString inside = target.mid(root.size() + 1);
    if (!FolderExists(inside))
        return QStringLiteral("%1 is a link to the hidden folder %2 and was not followed")
            .arg(name, inside);
    return QStringLiteral("%1 is a link to the folder %2, which is read under its own name; the "
                          "link was not followed")
        .arg(name, inside);
}

QStringList VBOLStore::Files(const QString &entryId, const QString &suffix,
                             QStringList *skipped) const
{
    const QDir dir(DirOf(entryId));
    if (skipped && !entryId.isEmpty()) {
        if (const QString why = WhyNotListable(dir.path()); !why.isEmpty()) {
            *skipped << Unlistable(entryId, why);
            return {};
        }
    }
    QStringList files;
    // Outside a load two names of a file are met in one folder at most.
    QHash<FileId, QString> folderNames;
    QHash<FileId, QString> &firstNames = m_fileNames ? *m_fileNames : folderNames;
    // Pipes, devices and sockets too, so that their readers name and refuse them, unopened.
    for (const QString &name : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        if (!VBText::EqualsNoCase(QFileInfo(name).suffix(), suffix))
            continue;
        const QString path = dir.filePath(name);
        const QString named = entryId + u'/' + name;
        QString why = ForeignLink(named, QFileInfo(path));
        // A link that leads nowhere has no file to know it by: its reader names it.
        if (const std::optional<FileId> id = IdOf(path); why.isEmpty() && id) {
            const QString first = firstNames.value(*id);
            if (first.isEmpty())
                firstNames.insert(*id, named);
            else if (first != named)
                why = QStringLiteral("%1 is another name of %2 and was not read again")
                          .arg(named, first);
        }
        if (!why.isEmpty()) {
            if (skipped)
                *skipped << why;
            continue;
        }
        files << path;
    }
    return files;
}

qint32 VBOLStore::DefaultItemType(const QString &entryId) const
{
    return ItemTypes(entryId).first();
}

void VBOLStore::KeepFileNames(bool isKept) const
{
    m_fileNames.reset();
    if (isKept)
        m_fileNames.emplace();
}

void VBOLStore::KeepItemTypes(bool isKept) const
{
    m_keptItemTypes.reset();
    if (isKept)
        m_keptItemTypes.emplace();
}

QList<qint32> VBOLStore::ItemTypes(const QString &entryId) const
{
    if (!m_keptItemTypes)
        return ReadItemTypes(entryId);
    if (const auto kept = m_keptItemTypes->constFind(entryId); kept != m_keptItemTypes->cend())
        return *kept;
    QList<qint32> types = ReadItemTypes(entryId);
    m_keptItemTypes->insert(entryId, types);
    return types;
}

QList<qint32> VBOLStore::ReadItemTypes(const QString &entryId) const
{
    const QString meta = MetaFile(entryId, FolderMetaFile());
    if (!meta.isEmpty() && QFileInfo(meta).isFile()) {
        bool ok = false;
        const qint32 type = ItemTypeFromText(
            VBProfile::ReadValue(meta, QStringLiteral("Folder"), QStringLiteral("DefaultItemType")),
            &ok);
        if (ok)
            return {type};
    }

    // Appointments, contacts, tasks and journal entries, in the order that breaks a tie.
    std::array<qint64, 4> counts{};
    for (const QString &path : Files(entryId, QStringLiteral("ics"))) {
        const KindCounts kinds = CountKinds(VBFileRead::Head(path, KindScanBytes));
        counts[0] += kinds.events;
        counts[2] += kinds.todos;
        counts[3] += kinds.journals;
    }
    for (const QString &path : Files(entryId, QStringLiteral("vcf")))
        counts[1] += CountKinds(VBFileRead::Head(path, KindScanBytes)).cards;
    QList<qint32> types;
    for (qint32 type = olAppointmentItem; type <= olJournalItem; ++type) {
        if (counts[type - 1] > 0)
            types << type;
    }
    std::stable_sort(types.begin(), types.end(),
                     [&counts](qint32 a, qint32 b) { return counts[a - 1] > counts[b - 1]; });
    if (!types.isEmpty())
        return types;

    const qsizetype slash = entryId.lastIndexOf(u'/');
    const qint32 parentType = slash < 0 ? olMailItem : DefaultItemType(entryId.left(slash));
    // Files that hold no entry (empty or damaged ones, names that are left out) are still read
    // as what their names say, so that what keeps them from being read is told.
    const bool isCalendar = HasFiles(DirOf(entryId), QStringLiteral("ics"));
    if (isCalendar && parentType != olAppointmentItem && parentType != olTaskItem &&
        parentType != olJournalItem)
        return {olAppointmentItem};
    if (!isCalendar && HasFiles(DirOf(entryId), QStringLiteral("vcf")))
        return {olContactItem};
    return {parentType};
}

QString VBOLStore::DisplayName(const QString &entryId) const
{
    const QString file = MetaFile(entryId, DisplayNameFile());
    QString name = file.isEmpty() ? QString()
                                  : QString::fromUtf8(VBFileRead::Head(file, DisplayNameBytes))
                                        .section(u'\n', 0, 0)
                                        .trimmed();
    if (!name.isEmpty())
        return name;
    return entryId.section(u'/', -1);
}

const std::shared_ptr<VBICalTexts> &VBOLStore::SharedTexts() const
{
    if (!m_sharedTexts)
        m_sharedTexts = VBICalReader::newSharedTexts();
    return m_sharedTexts;
}

QString VBOLStore::StoreValue(const QString &key) const
{
    return VBProfile::ReadValue(MetaFile(QString(), StoreMetaFile()), QStringLiteral("Store"), key)
        .trimmed();
}

QString VBOLStore::FolderName() const
{
    // The root of the file system has no name of its own.
    const QString name = QDir(m_root).dirName();
    return name.isEmpty() ? QDir::toNativeSeparators(QDir::cleanPath(m_root)) : name;
}

bool VBOLStore::HoldsEntries() const
{
    return HoldsEntries(QString());
}

bool VBOLStore::HoldsEntries(const QString &entryId) const
{
    // A folder that cannot be listed is told where it is met; what it holds is not known.
    if (!WhyNotListable(DirOf(entryId)).isEmpty())
        return true;
    // The root's own files are no folder's entries.
    if (!entryId.isEmpty()) {
        for (const QString &path : Files(entryId, QStringLiteral("ics"))) {
            const KindCounts kinds = CountKinds(VBFileRead::Head(path, KindScanBytes));
            if (kinds.events + kinds.todos + kinds.journals > 0)
                return true;
        }
        for (const QString &path : Files(entryId, QStringLiteral("vcf"))) {
            if (CountKinds(VBFileRead::Head(path, KindScanBytes)).cards > 0)
                return true;
        }
    }
    const QStringList names = SubFolders(entryId);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
        return HoldsEntries(entryId.isEmpty() ? name : entryId + u'/' + name);
    });
}
