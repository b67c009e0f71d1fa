/*
 * Resolves an absolute path one name at a time, each looked up relative to the folder last opened.
 * Walk keeps a queue of names still to visit: a link puts the names of its target at the front,
 * and a folder just made goes back there to be looked at like any other. The open descriptor, the
 * path as text and the folder's stat data must change together, since the next name is judged by
 * them. For root, OpenToOthers decides whether a link may be followed.
 */
#include "VBPathWalk_p.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace VBPathWalk {

namespace {

// As the system counts links on one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// The owner of a name that nobody has made yet: whoever makes it.
constexpr uid_t kNoOwnerYet = uid_t(-1);

int OpenAt(int folderFd, const QByteArray &name)
{
    return ::openat(folderFd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// "/a//./b/" gives a and b. ".." stays, as what it leads to depends on the folder reached by then.
QStringList Names(const QString &path)
{
    QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    names.removeAll(QStringLiteral("."));
    return names;
}

QString Below(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// "/usr/lib" gives "/usr"; "/usr" and "/" both give "/", as the system has it for ".." at the
// root.
QString Above(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

} // namespace

Folder::~Folder()
{
    if (Fd >= 0)
        ::close(Fd);
}

// The source is left with -1, so that its destructor does not close the descriptor now held here.
Folder::Folder(Folder &&other) noexcept
    : Fd(std::exchange(other.Fd, -1))
    , Path(std::move(other.Path))
    , Missing(std::move(other.Missing))
    , Fault(std::move(other.Fault))
    , OpenToOthers(std::move(other.OpenToOthers))
    , OpenToOthersAt(std::move(other.OpenToOthersAt))
{
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    if (this != &other) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = std::exchange(other.Fd, -1);
        Path = std::move(other.Path);
        Missing = std::move(other.Missing);
        Fault = std::move(other.Fault);
        OpenToOthers = std::move(other.OpenToOthers);
        OpenToOthersAt = std::move(other.OpenToOthersAt);
    }
    return *this;
}

QString AccountName(uid_t uid)
{
    std::array<char, 4096> buffer{};
    struct passwd entry = {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString OpenToOthers(const struct stat &folder, uid_t entryOwner)
{
    // An owner can change the mode at will, so another account's folder counts as open whatever
    // its bits say.
    if (folder.st_uid != 0)
        return QStringLiteral("a folder of ") + AccountName(folder.st_uid);
    if (!(folder.st_mode & (S_IWGRP | S_IWOTH)))
        return QString();
    // In a sticky folder (as /tmp) only the owner of an entry, or of the folder, may replace it.
    if ((folder.st_mode & S_ISVTX) && entryOwner == 0)
        return QString();
    return (folder.st_mode & S_IWOTH) ? QStringLiteral("a folder that every account may write")
                                      : QStringLiteral("a folder that its group may write");
}

QString LinkTarget(const Folder &folder, const QString &sName)
{
    std::array<char, 4096> target{};
    const ssize_t size =
        ::readlinkat(folder.Fd, QFile::encodeName(sName).constData(), target.data(), target.size());
    // readlinkat cuts a long target without saying so, so a full buffer counts as too long; errno
    // is set for Walk, which reports it.
    if (size <= 0 || size_t(size) >= target.size()) {
        if (size > 0)
            errno = ENAMETOOLONG;
        return QString();
    }
    return QFile::decodeName(QByteArray(target.data(), size));
}

Folder Walk(const QString &path, bool bMake)
{
    const bool isRoot = ::geteuid() == 0;
    Folder folder;
    // Moves folder out, so each use must return at once; the result still holds the last folder
    // reached beside the fault.
    const auto fail = [&](const QString &why) {
        folder.Fault = why;
        return std::move(folder);
    };
    folder.Fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    folder.Path = QStringLiteral("/");
    if (folder.Fd < 0 || !path.startsWith(u'/'))
        return fail(qt_error_string(folder.Fd < 0 ? errno : EINVAL));
    struct stat here = {};
    ::fstat(folder.Fd, &here);
    QStringList names = Names(path);
    int links = 0;
    while (!names.isEmpty()) {
        const QString name = names.takeFirst();
        const QByteArray native = QFile::encodeName(name);
        struct stat entry = {};
        if (::fstatat(folder.Fd, native.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || name == QLatin1String(".."))
                return fail(qt_error_string(errno));
            if (!bMake) {
                // With /a there and /a/b not, walking /a/b/c ends at /a with b and c in Missing.
                folder.Missing = QStringList{name} + names;
                break;
            }
            if (::mkdirat(folder.Fd, native.constData(), 0777) != 0 && errno != EEXIST)
                return fail(qt_error_string(errno));
            // A folder left to root in another account's folder would lock that account out.
            // Not following a link, should one stand there now: it would give its target away.
            if (isRoot && here.st_uid != 0 &&
                ::fchownat(folder.Fd, native.constData(), here.st_uid, here.st_gid,
                           AT_SYMLINK_NOFOLLOW) != 0) {
                const int error = errno;
                ::unlinkat(folder.Fd, native.constData(), AT_REMOVEDIR);
                return fail(qt_error_string(error));
            }
            // The new name is looked up again like one found there, so whatever another process
            // put in its place meanwhile is checked too.
            names.prepend(name);
            continue;
        }
        const QString open = isRoot ? OpenToOthers(here, entry.st_uid) : QString();
        if (folder.OpenToOthers.isEmpty() && !open.isEmpty()) {
            folder.OpenToOthers = open;
            folder.OpenToOthersAt = folder.Path;
        }
        if (S_ISLNK(entry.st_mode)) {
            // Judged by the folder that holds this link alone; one open to others further up is
            // recorded but does not stop the walk.
            if (!open.isEmpty())
                return fail(QStringLiteral("%1 is a link in %2, and root follows no such link")
                                .arg(Below(folder.Path, name), open));
            const QString target = LinkTarget(folder, name);
            if (target.isEmpty())
                return fail(qt_error_string(errno));
            // The 41st link fails, which also ends a loop of links.
            if (++links > kMaxLinks)
                return fail(qt_error_string(ELOOP));
            // A relative target starts from the link's own folder, which is still the open one: in
            // /a, a link to ../x with c left to visit gives the names .., x, c.
            names = Names(target) + names;
            if (target.startsWith(u'/')) {
                const int top = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (top < 0)
                    return fail(qt_error_string(errno));
                ::close(std::exchange(folder.Fd, top));
                folder.Path = QStringLiteral("/");
                ::fstat(folder.Fd, &here);
            }
            continue;
        }
        if (!S_ISDIR(entry.st_mode))
            return fail(qt_error_string(ENOTDIR));
        const int next = OpenAt(folder.Fd, native);
        struct stat opened = {};
        // The name must still be the folder looked at, not a link put there since.
        if (next < 0 || ::fstat(next, &opened) != 0 || !S_ISDIR(opened.st_mode) ||
            opened.st_ino != entry.st_ino || opened.st_dev != entry.st_dev) {
            const int error = next < 0 ? errno : ENOTDIR;
            if (next >= 0)
                ::close(next);
            return fail(qt_error_string(error));
        }
        ::close(std::exchange(folder.Fd, next));
        // Path holds no links, so for ".." it is enough to cut off its last name.
        folder.Path = name == QLatin1String("..") ? Above(folder.Path) : Below(folder.Path, name);
        here = opened;
    }
    // Others may also put what they like in the folder reached when it is theirs or open to
    // them: a name not there yet is theirs to make, sticky folder or not.
    if (isRoot && folder.OpenToOthers.isEmpty()) {
        // kNoOwnerYet is not 0, so the sticky exemption cannot apply: a root-owned /tmp of mode
        // 1777 passes while an entry of root is looked at, but is reported when the walk ends
        // there.
        folder.OpenToOthers = OpenToOthers(here, kNoOwnerYet);
        if (!folder.OpenToOthers.isEmpty())
            folder.OpenToOthersAt = folder.Path;
    }
    return folder;
}

} // namespace VBPathWalk
