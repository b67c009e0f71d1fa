#include "VBFileRead.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace VBFileRead {

namespace {

// Opens a regular file for reading and gives its size; std::nullopt, with the reason in *why,
// for anything else.
std::optional<qint64> OpenRegular(const QString &path, QFile &file, QString *why)
{
    // Looked at before opening: opening a pipe waits for a writer.
    const QFileInfo info(path);
    if (!info.exists()) {
        *why = QStringLiteral("no such file");
        return std::nullopt;
    }
    if (!info.isFile()) {
        *why = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return std::nullopt;
    }
    // Looked at again on what was opened, which may have been replaced in between.
    struct stat opened = {};
    if (fstat(file.handle(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        *why = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    return qint64(opened.st_size);
}

} // namespace

std::optional<QByteArray> Whole(const QString &path, QString *fault)
{
    auto refuse = [&](const QString &why) -> std::optional<QByteArray> {
        if (fault)
            *fault = QStringLiteral("cannot open %1: %2").arg(path, why);
        return std::nullopt;
    };
    QFile file;
    QString why;
    const std::optional<qint64> size = OpenRegular(path, file, &why);
    if (!size)
        return refuse(why);
    const QString tooLarge =
        QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
    if (*size > MaxFileBytes)
        return refuse(tooLarge);
    // As much as the file holds, and one byte more to see it grow past the limit.
    QByteArray data = file.read(*size + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (data.size() > MaxFileBytes)
        return refuse(tooLarge);
    return data;
}

QByteArray Head(const QString &path, qint64 maxBytes)
{
    QFile file;
    QString why;
    if (!OpenRegular(path, file, &why))
        return {};
    const QByteArray data = file.read(maxBytes);
    return file.error() == QFileDevice::NoError ? data : QByteArray();
}

} // namespace VBFileRead
