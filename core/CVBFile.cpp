/*
 * Offers one open file at a time with the modes and error numbers of the classic runtime. Input,
 * binary and random files are read and written directly through a QFile. Output and append files
 * live in a QBuffer, and each write replaces the file on disk with the buffer's whole contents.
 * OpenFile picks between the two, and m_mode tells Write which one m_file holds. CloseFile must
 * run before the object is reused, so OpenFile, SetFileName and the destructor call it themselves.
 */
#include "CVBFile.h"

#include "CVBFileUtils.h"
#include "CVBString.h"
#include "VBFileRead.h"
#include "VBFileWrite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>

#include <limits>

namespace {

// The runtime's file errors.
constexpr qint32 kErrBadFileName = 52;
constexpr qint32 kErrFileNotFound = 53;
constexpr qint32 kErrBadFileMode = 54;
constexpr qint32 kErrDeviceIO = 57;
constexpr qint32 kErrFileExists = 58;
constexpr qint32 kErrInputPastEnd = 62;
constexpr qint32 kErrPathFileAccess = 75;
constexpr qint32 kErrPathNotFound = 76;

const QString kSource = QStringLiteral("CVBFile");
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Number and text belong together: a number added above needs an entry in this table, or the error
// is raised with an empty text.
[[noreturn]] void RaiseFileError(qint32 number)
{
    static const QHash<qint32, QString> texts = {
        {kErrBadFileName, QStringLiteral("Bad file name or number")},
        {kErrFileNotFound, QStringLiteral("File not found")},
        {kErrBadFileMode, QStringLiteral("Bad file mode")},
        {kErrDeviceIO, QStringLiteral("Device I/O error")},
        {kErrFileExists, QStringLiteral("File already exists")},
        {kErrInputPastEnd, QStringLiteral("Input past end of file")},
        {kErrPathFileAccess, QStringLiteral("Path/File access error")},
        {kErrPathNotFound, QStringLiteral("Path not found")},
    };
    VBRaise(number, kSource, texts.value(number));
}

// A pipe or a device would block the program or never end, so only a regular file is opened,
// and none is read whole past the limit of a whole-file read.
[[noreturn]] void RaiseRefused(const QString &fileName, const QString &why)
{
    VBRaise(kErrPathFileAccess, kSource,
            QStringLiteral("Path/File access error: cannot open %1: %2").arg(fileName, why));
}

// Why a file did not open, in the runtime's terms.
[[noreturn]] void RaiseOpenError(const QString &fileName, QIODevice::OpenMode mode)
{
    // The order decides which error is reported. With a missing folder the answer is 76 in any
    // mode; with an existing folder and a missing file it is 53 for reading only, and 75 once the
    // mode includes writing.
    if (fileName.isEmpty())
        RaiseFileError(kErrBadFileName);
    const QFileInfo info(fileName);
    if (!info.absoluteDir().exists())
        RaiseFileError(kErrPathNotFound);
    if (!(mode & (QIODevice::WriteOnly | QIODevice::Append)) && !info.exists())
        RaiseFileError(kErrFileNotFound);
    RaiseFileError(kErrPathFileAccess);
}

// A write the file system refused, with the file and the reason for the user.
[[noreturn]] void RaiseWriteError(const QString &fileName, const QString &why)
{
    VBRaise(kErrDeviceIO, kSource,
            QStringLiteral("Device I/O error: cannot write %1: %2").arg(fileName, why));
}

qint32 ToLong(qint64 n)
{
    // A position or size above 2147483647 raises an overflow instead of wrapping to a negative
    // number; the callers pass no negative values.
    if (n > std::numeric_limits<qint32>::max())
        VBRaise(vbErrOverflow, kSource);
    return qint32(n);
}

// "*" any run of characters, "?" any one; everything else stands for itself.
QRegularExpression WildcardPattern(const QString &pattern)
{
    // Turns "a*.t?t" into "a.*\.t.t". The pattern is anchored at both ends, so "*.txt" does not
    // match "x.txt.bak", and letter case counts.
    QString re;
    for (const QChar c : pattern) {
        if (c == u'*')
            re += QStringLiteral(".*");
        else if (c == u'?')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re));
}

} // namespace

CVBFile::CVBFile() = default;

CVBFile::~CVBFile()
{
    // Output that was opened over an existing file and never written still empties that file here,
    // when the owner has not closed it before.
    CloseFile();
}

bool CVBFile::IsOpen() const
{
    return m_file && m_file->isOpen();
}

bool CVBFile::IsOpenForUse(const VBRoutine &routine) const
{
    if (IsOpen())
        return true;
    // A file that is not open is treated as the caller's mistake: it is asserted under the
    // caller's routine, and the caller then returns its fallback value.
    Assert(routine);
    return false;
}

bool CVBFile::IsOpenForInput(const VBRoutine &routine) const
{
    if (!IsOpenForUse(routine))
        return false;
    // Output and append buffers are opened for writing only, so they stop here with error 54. Past
    // this point the device is a QFile, which the cast in InputAllText relies on.
    if (!m_file->isReadable())
        RaiseFileError(kErrBadFileMode);
    return true;
}

void CVBFile::SetFileName(const QString &sFileName)
{
    Trap(QStringLiteral("Filename"), [&] {
        // Closing an open file also clears its name, so a new name that does not exist then leaves
        // none. With no file open, the earlier name stays in that case.
        CloseFile();
        if (IsInExistence(sFileName))
            m_fileName = sFileName;
        else
            Assert(QStringLiteral("Filename"));
    });
}

bool CVBFile::OpenFile(const QString &sFileName, qint16 nMode, std::optional<qint16> nAccess,
                       std::optional<qint16> nLock, std::optional<qint16> nRecordLength)
{
    Q_UNUSED(nLock);
    return Trap(false, [&] {
        // The earlier file is closed first, whether or not the new one can be opened.
        CloseFile();
        // A missing input file is answered with an assertion and false, not with error 53.
        if (nMode == MODE_INPUT && !IsInExistence(sFileName)) {
            Assert();
            return false;
        }
        QIODevice::OpenMode mode;
        switch (nMode) {
        case MODE_APPEND:
        case MODE_OUTPUT:
            mode = QIODevice::WriteOnly;
            break;
        case MODE_BINARY:
            // Writing bytes opens for reading too: a write-only open would empty the file.
            if (nAccess == ACCESS_READ)
                mode = QIODevice::ReadOnly;
            else if (nAccess == ACCESS_WRITE || nAccess == ACCESS_READWRITE)
                mode = QIODevice::ReadWrite;
            else {
                // Binary mode has no default access: an omitted value equals none of the constants
                // and ends here.
                Assert();
                return false;
            }
            break;
        case MODE_INPUT:
            mode = QIODevice::ReadOnly;
            break;
        case MODE_RANDOM:
            // Opening for reading and writing creates a missing file and keeps the contents of an
            // existing one.
            mode = QIODevice::ReadWrite;
            break;
        default:
            Assert();
            return false;
        }
        // Asked before the open, because opening a pipe can already block. The test after the open
        // looks at the file actually obtained, in case the name came to mean something else in
        // between.
        if (const QString why = VBFileRead::WhyNotRegular(sFileName); !why.isEmpty())
            RaiseRefused(sFileName, why);
        if (nMode == MODE_APPEND || nMode == MODE_OUTPUT) {
            m_file = OpenWhole(sFileName, nMode);
        } else {
            // Held locally until every check has passed, so a failed open leaves no device in
            // m_file.
            auto file = std::make_unique<QFile>(sFileName);
            if (sFileName.isEmpty() || !file->open(mode))
                RaiseOpenError(sFileName, mode);
            if (!VBFileRead::IsRegular(*file))
                RaiseRefused(sFileName, QStringLiteral("it is not a regular file"));
            m_file = std::move(file);
        }
        // The state is recorded only after a successful open. The name has to be set before the
        // first write, since CommitWhole takes the path from it.
        m_fileName = sFileName;
        m_mode = nMode;
        m_access = nAccess.value_or(0);
        m_recordLength = nRecordLength.value_or(0);
        return true;
    });
}

// Prepares the buffer that stands for an output or append file. For an append to a file of 5
// bytes, the buffer starts with those 5 and the position is 5, so a first write of 3 bytes
// replaces the file with 8.
std::unique_ptr<QIODevice> CVBFile::OpenWhole(const QString &sFileName, qint16 nMode)
{
    const QIODevice::OpenMode mode = QIODevice::WriteOnly;
    // Tried as the write itself will go, so that a file that cannot be replaced fails here.
    VBFileWrite::Pending probe(sFileName);
    if (sFileName.isEmpty() || !probe.open(mode))
        RaiseOpenError(sFileName, mode);
    QByteArray old;
    // Determined before the probe is committed; afterwards a new file would look like an old one
    // and be marked for emptying.
    const bool isExisting = QFileInfo(sFileName).isFile();
    if (nMode == MODE_APPEND && isExisting) {
        std::optional<QByteArray> read = VBFileRead::Whole(sFileName, nullptr);
        if (!read)
            RaiseOpenError(sFileName, mode);
        old = std::move(*read);
    }
    // A new file is there from its open on; an old one stays as it was until the first write.
    if (!isExisting) {
        QString why;
        // Committing the unused probe creates the empty file, so a new file needs nothing more
        // when it is closed without a write.
        if (!probe.Commit(&why))
            RaiseWriteError(sFileName, why);
    }
    auto buffer = std::make_unique<QBuffer>();
    // The data goes in before the open, as QBuffer ignores setData while it is open. The open
    // starts at position 0, so without the seek the first write would overwrite the old contents.
    buffer->setData(old);
    buffer->open(mode);
    buffer->seek(old.size());
    // Only output over an existing file still owes the disk a change. An append that writes
    // nothing leaves the file as it was.
    m_isWholePending = isExisting && nMode == MODE_OUTPUT;
    return buffer;
}

// Replaces the whole file with the given bytes. It needs m_fileName, so the name may be cleared
// only after the last commit. When the write fails, the error is raised before the flag is
// touched.
void CVBFile::CommitWhole(const QByteArray &data)
{
    QString why;
    if (!VBFileWrite::Whole(m_fileName, data, &why))
        RaiseWriteError(m_fileName, why);
    m_isWholePending = false;
}

bool CVBFile::InputAllText(QString &rText)
{
    // Emptied outside the Trap, so no failure leaves the text of an earlier call behind.
    rText.clear();
    return Trap(false, [&] {
        if (!IsOpenForInput(VBHere()))
            return false;
        // Starts from the beginning whatever InputLine has read before. Afterwards the position is
        // at the end, so a following InputLine raises error 62.
        if (!m_file->seek(0))
            RaiseFileError(kErrDeviceIO);
        const auto refuseIfTooLarge = [this](qint64 size) {
            if (const QString why = VBFileRead::WhyTooLarge(size); !why.isEmpty())
                RaiseRefused(m_fileName, why);
        };
        // Checked before the read, so that an oversized file is refused without being loaded into
        // memory.
        refuseIfTooLarge(m_file->size());
        // One byte past the limit tells a file that grew beyond it since it was opened.
        const QByteArray data = m_file->read(VBFileRead::MaxFileBytes + 1);
        // A failed read can look like a short file, so the error state is asked separately.
        if (static_cast<QFile *>(m_file.get())->error() != QFileDevice::NoError)
            RaiseFileError(kErrDeviceIO);
        refuseIfTooLarge(data.size());
        QStringDecoder decoder(QStringDecoder::Utf8); // drops a leading byte-order mark
        rText = decoder(data);
        return true;
    });
}

bool CVBFile::InputLine(QString &rText)
{
    rText.clear();
    return Trap(false, [&] {
        if (!IsOpenForInput(VBHere()))
            return false;
        // Only this error tells the end of the file from an empty line, so loops should ask
        // IsEndOfFile before each call.
        if (m_file->atEnd())
            RaiseFileError(kErrInputPastEnd);
        // Noted before the first byte is taken, because a byte-order mark is dropped only from the
        // line that starts the file.
        const bool atStart = m_file->pos() == 0;
        QByteArray line;
        char c = 0;
        while (m_file->getChar(&c)) {
            if (c == '\n')
                break;
            // A line ends at LF, CR or CR LF. The byte after a CR is only peeked at and is
            // consumed if it is LF, so "a\r\nb\rc" gives a, b and c without losing the c. The last
            // line needs no ending.
            if (c == '\r') {
                char next = 0;
                if (m_file->peek(&next, 1) == 1 && next == '\n')
                    m_file->getChar(&next);
                break;
            }
            line += c;
        }
        if (atStart && line.startsWith(kUtf8Bom))
            line.remove(0, kUtf8Bom.size());
        // Decoded only when the line is complete, so a character of several bytes is never split.
        rText = QString::fromUtf8(line);
        return true;
    });
}

// Does the work for PrintTo and WriteTo, which pass their own routine so that errors and
// assertions are reported under the method the caller used.
bool CVBFile::Write(const VBRoutine &routine, const QString &sText)
{
    return Trap(routine, false, [&] {
        if (!IsOpenForUse(routine))
            return false;
        // Leaves before the pending flag is cleared, so output that was given nothing but empty
        // text still empties an existing file on closing.
        if (sText.isEmpty())
            return true;
        if (!m_file->isWritable())
            RaiseFileError(kErrBadFileMode);
        const QByteArray bytes = sText.toUtf8();
        if (m_mode == MODE_OUTPUT || m_mode == MODE_APPEND) {
            // The file is replaced at once, so that a full disk is reported by the write that
            // met it; the memory takes the bytes only once the file holds them.
            // After a write that failed, the close does not empty the file either.
            m_isWholePending = false;
            auto *buffer = static_cast<QBuffer *>(m_file.get());
            // Each call writes the whole contents again, so many small writes to a large file are
            // costly; joining the text first saves that. If the commit fails, the buffer is
            // unchanged and a later write starts from the same contents.
            CommitWhole(buffer->data() + bytes);
            buffer->write(bytes);
            return true;
        }
        // Flushed at once, so that a full disk is reported by the write that met it.
        if (m_file->write(bytes) != bytes.size() || !static_cast<QFile *>(m_file.get())->flush())
            RaiseFileError(kErrDeviceIO);
        return true;
    });
}

// Adds CR LF to the text. An empty text writes nothing at all, not even an empty line.
bool CVBFile::PrintTo(const QString &sText)
{
    return Write(VBHere(), sText.isEmpty() ? QString() : sText + QStringLiteral("\r\n"));
}

// Puts the text in double quotes and adds CR LF, so abc takes 7 bytes; an empty text writes
// nothing, not a pair of quotes.
bool CVBFile::WriteTo(const QString &sText)
{
    return Write(VBHere(), sText.isEmpty() ? QString() : u'"' + sText + QStringLiteral("\"\r\n"));
}

bool CVBFile::IsEndOfFile() const
{
    // The fallback is true, so that a loop reading until the end stops when the file is not open
    // or the question fails.
    return Trap(true, [&] {
        if (!IsOpenForUse(VBHere()))
            return true;
        return m_file->atEnd();
    });
}

qint32 CVBFile::LocationInBytes() const
{
    return Trap(qint32(0), [&] {
        if (!IsOpenForUse(VBHere()))
            return qint32(0);
        // For an append the count includes the old contents: a file of 5 bytes starts at 5.
        return ToLong(m_file->pos());
    });
}

qint32 CVBFile::SizeInBytes() const
{
    return Trap(qint32(0), [&] {
        if (!IsOpenForUse(VBHere()))
            return qint32(0);
        // Output and append give the size of the buffer. Output opened over an existing file
        // therefore reports 0 before the first write, although the file on disk still has its old
        // contents.
        return ToLong(m_file->size());
    });
}

void CVBFile::CloseFile()
{
    Trap([&] {
        // With nothing open the method leaves everything alone, including a name set by
        // SetFileName.
        if (!IsOpen())
            return;
        // Closed whatever happens; a failure is reported after.
        const auto closed = qScopeGuard([this] {
            // Runs when the block is left, also by an error, and thus after the commit below,
            // which still needs the name.
            m_file->close();
            m_file.reset();
            m_fileName.clear();
            m_mode = 0;
            m_access = 0;
            m_recordLength = 0;
            m_isWholePending = false;
        });
        if (m_isWholePending)
            CommitWhole(QByteArray()); // output that wrote nothing empties the file
        else if (auto *file = qobject_cast<QFile *>(m_file.get());
                 file && file->isWritable() && !file->flush())
            RaiseFileError(kErrDeviceIO);
    });
}

bool CVBFile::IsInExistence(const QString &sFileName) const
{
    return Trap(false, [&] { return CVBFileUtils().IsFileExisting(sFileName); });
}

bool CVBFile::IsContainingFileName(const QString &sFileName) const
{
    return Trap(false,
                [&] { return CVBString().InStrEx(1, m_fileName, sFileName, true, false) > 0; });
}

VBDate CVBFile::DateTime() const
{
    return Trap(VBDate(), [&] {
        // Asks the disk by name, so the file need not be open. After an open file is closed its
        // name is gone, and the call raises error 53 until a name is set again.
        const QFileInfo info(m_fileName);
        if (m_fileName.isEmpty() || !info.exists())
            RaiseFileError(kErrFileNotFound);
        QDateTime changed = info.lastModified();
        const QTime t = changed.time();
        // Drops the fraction of a second: 12:30:15.780 becomes 12:30:15.
        changed.setTime(QTime(t.hour(), t.minute(), t.second()));
        return VBDate::FromDateTime(changed);
    });
}

bool CVBFile::Rename(const QString &sOldName, const QString &sNewName) const
{
    return Trap(false, [&] {
        if (sOldName.isEmpty() || sNewName.isEmpty())
            RaiseFileError(kErrBadFileName);
        if (!QFileInfo::exists(sOldName))
            RaiseFileError(kErrFileNotFound);
        // An existing target is never overwritten, and it gets its own error 58 instead of the
        // general 75. Renaming a file to its present name ends here too.
        if (QFileInfo::exists(sNewName))
            RaiseFileError(kErrFileExists);
        if (!QFile::rename(sOldName, sNewName))
            RaiseFileError(kErrPathFileAccess);
        return true;
    });
}

bool CVBFile::DeleteFile(const QString &sFileName) const
{
    return Trap(false, [&] {
        if (sFileName.isEmpty())
            RaiseFileError(kErrBadFileName);
        const QFileInfo info(sFileName);
        const QString pattern = info.fileName();
        if (!pattern.contains(u'*') && !pattern.contains(u'?')) {
            // A folder is not a file here and gives error 53, the same as a missing name.
            if (!info.isFile())
                RaiseFileError(kErrFileNotFound);
            if (!QFile::remove(sFileName))
                RaiseFileError(kErrPathFileAccess);
            return true;
        }
        // Wildcards only in the last part of the name, and only for the folder's ordinary
        // files: hidden ones and sub-folders are never matched.
        const QDir folder = info.dir();
        const QRegularExpression re = WildcardPattern(pattern);
        int matched = 0;
        bool removed = true;
        // The list of names is complete before the first removal, so deleting does not disturb the
        // walk.
        for (const QString &name : folder.entryList(QDir::Files)) {
            if (!re.match(name).hasMatch())
                continue;
            ++matched;
            // The removal stands before the &&, so it is tried for every match even after a
            // failure. If the second of three cannot be removed, the first and third are still
            // gone and error 75 is raised.
            removed = QFile::remove(folder.filePath(name)) && removed;
        }
        if (matched == 0)
            RaiseFileError(kErrFileNotFound);
        if (!removed)
            RaiseFileError(kErrPathFileAccess);
        return true;
    });
}

// Joins all parts of the name but the last. Parts a, b and c.txt with "/" give "a/b", or "a/b/"
// when the last delimiter is wanted. A name of one part gives an empty text, or the delimiter
// alone.
QString CVBFile::PathOnly(const QString &sDelim, bool bIsLastDelimAdded,
                          const QString &sFileName) const
{
    QString path;
    Trap([&] {
        const VBCollectionRef parts =
            CVBString().ParseIntoTokensEx(sDelim, 1024, VBVariant(sFileName), false);
        const int count = parts ? parts->Count() : 0;
        // Parts are counted from 1, so stopping below count leaves out the last one, the file's
        // name.
        for (int i = 1; i < count; ++i) {
            if (i > 1)
                path += sDelim;
            path += parts->At(i).ToString();
        }
        if (bIsLastDelimAdded)
            path += sDelim;
    });
    return path;
}
