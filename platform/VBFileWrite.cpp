#include "VBFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace VBFileWrite {

namespace {

constexpr int kNameTries = 64;

// The file a write replaces: a link is followed, so that the link stays and its file changes.
QString ResolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

// An account as the user knows it: its login name, else its number.
QString AccountName(uid_t uid)
{
    std::array<char, 4096> buffer{};
    struct passwd entry = {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// What a write will do, as far as it can be told before it starts.
struct Plan
{
    QString target;
    bool isReplacing = false;
    mode_t oldMode = 0;
    // Whom the new file must be given to, where that is not the writer: a file replaced keeps
    // its owner and group; a new file that root makes in another account's folder is that
    // account's. A file is never left in a folder of another account with another owner, so
    // that root running with a user's HOME leaves nothing behind that the user cannot write.
    std::optional<uid_t> owner;
    std::optional<gid_t> group;
};

// Why the write cannot start; "" when it can, with the plan filled in.
QString Prepare(const QString &path, Plan &plan)
{
    plan.target = ResolvedTarget(path);
    struct stat old = {};
    plan.isReplacing = ::stat(Native(plan.target).constData(), &old) == 0;
    if (plan.isReplacing) {
        if (S_ISDIR(old.st_mode))
            return qt_error_string(EISDIR);
        if (!S_ISREG(old.st_mode))
            return QStringLiteral("Not a regular file");
        // A file the user may not write is not replaced either, though its folder allows it.
        if (::access(Native(plan.target).constData(), W_OK) != 0)
            return qt_error_string(errno);
        plan.oldMode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return qt_error_string(errno);
    }
    // The new file is made beside the target.
    const QString folderPath = QFileInfo(plan.target).absolutePath();
    struct stat folder = {};
    if (::stat(Native(folderPath).constData(), &folder) != 0 ||
        ::access(Native(folderPath).constData(), W_OK | X_OK) != 0)
        return qt_error_string(errno);

    // Root follows a link that another account may have made only to a file of that account:
    // a link in a user's folder must not make root write over a file of the system.
    if (IsRoot() && QFileInfo(path).isSymLink()) {
        struct stat linkFolder = {};
        const QString linkFolderPath = QFileInfo(path).absolutePath();
        if (::stat(Native(linkFolderPath).constData(), &linkFolder) == 0 &&
            linkFolder.st_uid != 0 &&
            (plan.isReplacing ? old.st_uid : folder.st_uid) != linkFolder.st_uid)
            return QStringLiteral("it is a link in a folder of %1 to a file that is not %1's")
                .arg(AccountName(linkFolder.st_uid));
    }

    if (plan.isReplacing) {
        if (old.st_uid != ::geteuid()) {
            // Only root can give a file to another account: anyone else would take it over.
            if (!IsRoot())
                return QStringLiteral("it belongs to another account (%1)")
                    .arg(AccountName(old.st_uid));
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
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    QString existing = absolute;
    while (!QFileInfo(existing).isDir()) {
        const QString above = QFileInfo(existing).path();
        if (above == existing)
            break;
        missing.prepend(existing);
        existing = above;
    }
    for (const QString &folder : missing) {
        if (::mkdir(Native(folder).constData(), 0777) != 0 && errno != EEXIST) {
            if (why)
                *why = qt_error_string(errno);
            return false;
        }
        struct stat parent = {};
        // Not following a link, should one stand there now: it would give its target away.
        if (IsRoot() && ::stat(Native(QFileInfo(folder).path()).constData(), &parent) == 0 &&
            parent.st_uid != 0 &&
            ::lchown(Native(folder).constData(), parent.st_uid, parent.st_gid) != 0) {
            // A folder left to root in another account's folder would lock that account out.
            const int error = errno;
            ::rmdir(Native(folder).constData());
            if (why)
                *why = qt_error_string(error);
            return false;
        }
    }
    if (!QFileInfo(absolute).isDir()) {
        if (why)
            *why = qt_error_string(ENOTDIR);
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
    m_target = plan.target;

    // Beside the target, so that the rename stays on one file system; hidden, and unique.
    const QFileInfo target(m_target);
    for (int i = 0; i < kNameTries && m_fd < 0; ++i) {
        const QString name =
            QStringLiteral(".%1.%2.tmp")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_temp = target.absoluteDir().filePath(name);
        m_fd = ::open(Native(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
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
                     .arg(AccountName(*plan.owner), qt_error_string(errno)));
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
    if (::rename(Native(m_temp).constData(), Native(m_target).constData()) != 0) {
        Fail(errno);
        return refuse();
    }
    m_temp.clear();
    // The rename itself lasts only once the folder is synced; a folder that cannot be opened
    // or synced still holds the complete file.
    const int folder = ::open(Native(QFileInfo(m_target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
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
        ::unlink(Native(std::exchange(m_temp, QString())).constData());
}

} // namespace VBFileWrite
