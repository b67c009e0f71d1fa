#include "VBFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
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

} // namespace

QString WhyNotWritable(const QString &path)
{
    const QString target = ResolvedTarget(path);
    struct stat old = {};
    if (::stat(Native(target).constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return qt_error_string(EISDIR);
        if (!S_ISREG(old.st_mode))
            return QStringLiteral("Not a regular file");
        if (::access(Native(target).constData(), W_OK) != 0)
            return qt_error_string(errno);
    } else if (errno != ENOENT) {
        return qt_error_string(errno);
    }
    // The new file is made beside the target.
    const QString folder = QFileInfo(target).absolutePath();
    if (::access(Native(folder).constData(), W_OK | X_OK) != 0)
        return qt_error_string(errno);
    return QString();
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
    m_target = ResolvedTarget(m_path);
    struct stat old = {};
    const bool isReplacing = ::stat(Native(m_target).constData(), &old) == 0;
    if (isReplacing) {
        if (!S_ISREG(old.st_mode)) {
            if (S_ISDIR(old.st_mode))
                Fail(EISDIR);
            else
                Fail(QStringLiteral("Not a regular file"));
            return false;
        }
        // A file the user may not write is not replaced either, though its folder allows it.
        if (::access(Native(m_target).constData(), W_OK) != 0) {
            Fail(errno);
            return false;
        }
    } else if (errno != ENOENT) {
        Fail(errno);
        return false;
    }

    // Beside the target, so that the rename stays on one file system; hidden, and unique.
    const QFileInfo target(m_target);
    for (int i = 0; i < kNameTries && m_fd < 0; ++i) {
        const QString name =
            QStringLiteral(".%1.%2.tmp")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_temp = target.absoluteDir().filePath(name);
        m_fd = ::open(Native(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      isReplacing ? 0600 : 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        Fail(errno);
        m_temp.clear();
        return false;
    }
    // The new file keeps the old one's permissions; a new one has the umask's.
    if (isReplacing) {
        if (::fchmod(m_fd, old.st_mode & 07777) != 0) {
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
