#include "VBFileWrite.h"

#include "VBPathWalk_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace VBFileWrite {

namespace {

constexpr int kNameTries = 64;
// As the system counts links on one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

// What a write will do, as far as it can be told before it starts.
struct Plan
{
    // The folder of the file written, held open: the file is made and renamed in it by name,
    // so that no link put on its path meanwhile can send the write elsewhere.
    VBPathWalk::Folder folder;
    // The file's name in it: the target's, a link on the way followed.
    QString name;
    bool isReplacing = false;
    mode_t oldMode = 0;
    // Whom the new file must be given to, where that is not the writer: a file replaced keeps
    // its owner and group; a new file that root makes in another account's folder is that
    // account's. A file is never left in a folder of another account with another owner, so
    // that root running with a user's HOME leaves nothing behind that the user cannot write.
    std::optional<uid_t> owner;
    std::optional<gid_t> group;
};

// Why the write cannot start; "" when it can, with the plan filled in. The path is walked a
// name at a time (VBPathWalk): root refuses a link that another account may change anywhere on
// it, the file's own name included.
QString Prepare(const QString &path, Plan &plan)
{
    QString target = QFileInfo(path).absoluteFilePath();
    struct stat old = {};
    for (int links = 0;; ++links) {
        if (links > kMaxLinks)
            return qt_error_string(ELOOP);
        const QFileInfo info(target);
        plan.folder = VBPathWalk::Walk(info.absolutePath(), false);
        if (!plan.folder.Fault.isEmpty())
            return plan.folder.Fault;
        if (!plan.folder.Missing.isEmpty())
            return qt_error_string(ENOENT);
        plan.name = info.fileName();
        const QByteArray name = Native(plan.name);
        plan.isReplacing =
            ::fstatat(plan.folder.Fd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        if (!plan.isReplacing && errno != ENOENT)
            return qt_error_string(errno);
        if (!plan.isReplacing || !S_ISLNK(old.st_mode))
            break;
        // A link is followed, so that the link stays and its file changes.
        struct stat folder = {};
        ::fstat(plan.folder.Fd, &folder);
        if (const QString open =
                IsRoot() ? VBPathWalk::OpenToOthers(folder, old.st_uid) : QString();
            !open.isEmpty())
            return QStringLiteral("it is a link in %1, and root follows no such link").arg(open);
        const QString linked = VBPathWalk::LinkTarget(plan.folder, plan.name);
        if (linked.isEmpty())
            return qt_error_string(errno);
        target = QFileInfo(QDir(plan.folder.Path), linked).absoluteFilePath();
    }
    const QByteArray name = Native(plan.name);
    if (plan.isReplacing) {
        if (S_ISDIR(old.st_mode))
            return qt_error_string(EISDIR);
        if (!S_ISREG(old.st_mode))
            return QStringLiteral("Not a regular file");
        // A file the user may not write is not replaced either, though its folder allows it.
        if (::faccessat(plan.folder.Fd, name.constData(), W_OK, 0) != 0)
            return qt_error_string(errno);
        plan.oldMode = old.st_mode & 07777;
    }
    // The new file is made beside the target.
    struct stat folder = {};
    if (::fstat(plan.folder.Fd, &folder) != 0 ||
        ::faccessat(plan.folder.Fd, ".", W_OK | X_OK, 0) != 0)
        return qt_error_string(errno);

    if (plan.isReplacing) {
        if (old.st_uid != ::geteuid()) {
            // Only root can give a file to another account: anyone else would take it over.
            if (!IsRoot())
                return QStringLiteral("it belongs to another account (%1)")
                    .arg(VBPathWalk::AccountName(old.st_uid));
            plan.owner = old.st_uid;
        }
        if (old.st_gid != ::getegid())
            plan.group = old.st_gid;
    } else if (IsRoot() && folder.st_uid != 0) {
        plan.owner = folder.st_uid;
        plan.group = folder.st_gid;
    }
    return QString();
}

} // namespace

QString WhyNotWritable(const QString &path)
{
    Plan plan;
    return Prepare(path, plan);
}

bool MakeFolders(const QString &path, QString *why)
{
    const VBPathWalk::Folder made = VBPathWalk::Walk(QFileInfo(path).absoluteFilePath(), true);
    if (!made.Fault.isEmpty()) {
        if (why)
            *why = made.Fault;
        return false;
    }
    return true;
}

bool Whole(const QString &path, const QByteArray &bytes, QString *why)
{
    Pending file(path);
    bool isWritten = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    isWritten = file.Commit(why) && isWritten;
    return isWritten;
}

Pending::Pending(const QString &path)
    : m_path(path)
{
}

Pending::~Pending()
{
    Discard();
}

bool Pending::open(OpenMode mode)
{
    if (isOpen() || m_fd >= 0 || !(mode & WriteOnly) ||
        (mode & ~(WriteOnly | Truncate | Unbuffered))) {
        Fail(EINVAL);
        return false;
    }
    m_fault.clear();
    Plan plan;
    if (const QString why = Prepare(m_path, plan); !why.isEmpty()) {
        Fail(why);
        return false;
    }
    CloseFolder();
    m_folderFd = std::exchange(plan.folder.Fd, -1);
    m_name = plan.name;

    // Beside the target, so that the rename stays on one file system; hidden, and unique.
    for (int i = 0; i < kNameTries && m_fd < 0; ++i) {
        m_temp = QStringLiteral(".%1.%2.tmp")
                     .arg(m_name)
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_fd = ::openat(m_folderFd, Native(m_temp).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        plan.isReplacing ? 0600 : 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        Fail(errno);
        m_temp.clear();
        return false;
    }
    // The owner first: a change of owner clears the bits that the mode then sets. An owner
    // that cannot be kept stops the write; a group of which the writer is no member stays the
    // writer's, as the file is.
    if (plan.owner) {
        if (::fchown(m_fd, *plan.owner, plan.group.value_or(gid_t(-1))) != 0) {
            Fail(QStringLiteral("it cannot be left to %1, whose it is: %2")
                     .arg(VBPathWalk::AccountName(*plan.owner), qt_error_string(errno)));
            Discard();
            return false;
        }
    } else if (plan.group) {
        [[maybe_unused]] const int kept = ::fchown(m_fd, uid_t(-1), *plan.group);
    }
    // The new file keeps the old one's permissions; a new one has the umask's.
    if (plan.isReplacing) {
        if (::fchmod(m_fd, plan.oldMode) != 0) {
            Fail(errno);
            Discard();
            return false;
        }
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool Pending::Commit(QString *why)
{
    const auto refuse = [&] {
        if (m_fault.isEmpty())
            Fail(EBADF);
        Discard();
        QIODevice::close();
        if (why)
            *why = m_fault;
        return false;
    };
    if (m_fd < 0 || !m_fault.isEmpty())
        return refuse();
    if (::fsync(m_fd) != 0) {
        Fail(errno);
        return refuse();
    }
    // Closed once only, even when interrupted: the descriptor is gone either way.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        Fail(errno);
        return refuse();
    }
    if (::renameat(m_folderFd, Native(m_temp).constData(), m_folderFd,
                   Native(m_name).constData()) != 0) {
        Fail(errno);
        return refuse();
    }
    m_temp.clear();
    // The rename itself lasts only once the folder is synced; a folder that cannot be opened
    // or synced still holds the complete file.
    const int folder = ::openat(m_folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    CloseFolder();
    QIODevice::close();
    return true;
}

qint64 Pending::readData(char *data, qint64 maxSize)
{
    Q_UNUSED(data);
    Q_UNUSED(maxSize);
    return -1;
}

qint64 Pending::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || !m_fault.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : EIO);
            return -1;
        }
        done += n;
    }
    return size;
}

void Pending::Fail(int error)
{
    Fail(qt_error_string(error));
}

void Pending::Fail(const QString &why)
{
    if (m_fault.isEmpty())
        m_fault = why;
    setErrorString(m_fault);
}

void Pending::Discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temp.isEmpty())
        ::unlinkat(m_folderFd, Native(std::exchange(m_temp, QString())).constData(), 0);
    CloseFolder();
}

void Pending::CloseFolder()
{
    if (m_folderFd >= 0)
        ::close(std::exchange(m_folderFd, -1));
}

} // namespace VBFileWrite
