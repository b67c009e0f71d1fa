#include "VBFileRead.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace VBFileRead {

std::optional<QByteArray> Whole(const QString &path, QString *fault)
{
    auto refuse = [&](const QString &why) -> std::optional<QByteArray> {
        if (fault)
            *fault = QStringLiteral("cannot open %1: %2").arg(path, why);
        return std::nullopt;
    };
    // Looked at before opening: opening a pipe waits for a writer.
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(QStringLiteral("no such file"));
    if (!info.isFile())
        return refuse(QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // Looked at again on what was opened, which may have been replaced in between.
    struct stat opened = {};
    if (fstat(file.handle(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return refuse(QStringLiteral("it is not a regular file"));
    const QString tooLarge =
        QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
    if (opened.st_size > MaxFileBytes)
        return refuse(tooLarge);
    // As much as the file holds, and one byte more to see it grow past the limit.
    QByteArray data = file.read(qint64(opened.st_size) + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (data.size() > MaxFileBytes)
        return refuse(tooLarge);
    return data;
}

} // namespace VBFileRead
