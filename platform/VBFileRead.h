#pragma once

#include <QByteArray>
#include <QString>

class QFile;

#include <functional>
#include <optional>

// Reading a whole file in order to parse it. Only a regular file is read (a link is followed to
// one), and none larger than MaxFileBytes: a device, a pipe or a huge file would otherwise
// hang the program or exhaust its memory.
namespace VBFileRead {

constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;

// The file's bytes; std::nullopt, with the reason in *fault, for a file that is missing, is not
// a regular file, is larger than MaxFileBytes or cannot be read.
std::optional<QByteArray> Whole(const QString &path, QString *fault);

// Whole, into the memory buffer(capacity) gives for capacity bytes (the file's size and one
// more); the bytes read, or std::nullopt with the reason in *fault as Whole gives it.
std::optional<qint64> WholeInto(const QString &path,
                                const std::function<char *(qint64 capacity)> &buffer,
                                QString *fault);

// Opens for reading, in file, a file that Whole would read, to be read in parts; its size, or
// std::nullopt with the reason in *fault as Whole gives it.
std::optional<qint64> Open(const QString &path, QFile &file, QString *fault);

// Why a file by that name cannot be opened as a regular file ("it is not a regular file"); ""
// for a regular file (a link is followed to one) and for no file at all. Looked at before
// opening, since opening a pipe waits for a writer.
QString WhyNotRegular(const QString &path);

// Whether what was opened is a regular file: the name may have been replaced in between.
bool IsRegular(const QFile &opened);

// Why a file of that many bytes is not read whole ("it is larger than 256 MB"); "" when it may
// be.
QString WhyTooLarge(qint64 size);

// At most the first maxBytes of a regular file, of any size; empty for anything else or a file
// that cannot be read.
QByteArray Head(const QString &path, qint64 maxBytes);

} // namespace VBFileRead
