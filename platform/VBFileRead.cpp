/*
 * Opens regular files and reads them under a size limit. Whole goes through WholeInto, which goes
 * through Open; Open and Head share OpenRegular, but Head skips the size limit and passes on no
 * reason. The checks run from the name to the opened descriptor, then the size, and in WholeInto
 * the count of bytes read.
 */
#include "VBFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace VBFileRead {

namespace {

const QString kNotRegular = QStringLiteral("it is not a regular file");

// Opens a regular file for reading and gives its size; std::nullopt, with the reason in *why,
// for anything else.
std::optional<qint64> OpenRegular(const QString &path, QFile &file, QString *why)
{
    if (!QFileInfo::exists(path)) {
        *why = QStringLiteral("no such file");
        return std::nullopt;
    }
    *why = WhyNotRegular(path);
    if (!why->isEmpty())
        return std::nullopt;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return std::nullopt;
    }
    if (!IsRegular(file)) {
        *why = kNotRegular;
        return std::nullopt;
    }
    return file.size();
}

} // namespace

QString WhyNotRegular(const QString &path)
{
    const QFileInfo info(path);
    // A missing file also gives "", so OpenRegular tests for existence first.
    return info.exists() && !info.isFile() ? kNotRegular : QString();
}

bool IsRegular(const QFile &opened)
{
    struct stat st = {};
    // A file that is not open has the handle -1 and counts as not regular.
    return opened.handle() >= 0 && fstat(opened.handle(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<qint64> Open(const QString &path, QFile &file, QString *fault)
{
    QString why;
    std::optional<qint64> size = OpenRegular(path, file, &why);
    if (size)
        why = WhyTooLarge(*size);
    // An empty reason means that the open succeeded and the size fits, so size holds a value here.
    if (why.isEmpty())
        return size;
    // A null fault is allowed; on success *fault is left untouched.
    if (fault)
        *fault = QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), why);
    return std::nullopt;
}

std::optional<QByteArray> Whole(const QString &path, QString *fault)
{
    QByteArray data;
    const std::optional<qint64> read = WholeInto(
        path,
        [&data](qint64 capacity) {
            data.resize(capacity);
            return data.data();
        },
        fault);
    if (!read)
        return std::nullopt;
    // The buffer has one byte more than the file's size at opening: for 10 bytes it is 11 long and
    // is cut back to 10 here.
    data.resize(*read);
    return data;
}

std::optional<qint64>
WholeInto(const QString &path, const std::function<char *(qint64 capacity)> &buffer, QString *fault)
{
    QFile file;
    const std::optional<qint64> size = Open(path, file, fault);
    if (!size)
        return std::nullopt;
    const auto refuse = [&](const QString &why) -> std::optional<qint64> {
        if (fault)
            *fault = QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    // As much as the file holds, and one byte more to see it grow past the limit.
    const qint64 read = file.read(buffer(*size + 1), *size + 1);
    // A read may return some bytes and still have failed, so the error state is checked too.
    if (read < 0 || file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    // Open checked the size, but the file may have grown since: one of exactly MaxFileBytes then
    // gives MaxFileBytes + 1 here and is refused.
    if (const QString tooLarge = WhyTooLarge(read); !tooLarge.isEmpty())
        return refuse(tooLarge);
    return read;
}

QString WhyTooLarge(qint64 size)
{
    return size > MaxFileBytes
               ? QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / 1024 / 1024)
               : QString();
}

QByteArray Head(const QString &path, qint64 maxBytes)
{
    QFile file;
    QString why;
    if (!OpenRegular(path, file, &why))
        return {};
    const QByteArray data = file.read(maxBytes);
    // After a read error the bytes already got are dropped.
    return file.error() == QFileDevice::NoError ? data : QByteArray();
}

} // namespace VBFileRead
