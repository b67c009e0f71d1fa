#pragma once

#include "VBDate.h"
#include "VBReportingObject.h"

#include <QString>
#include <memory>
#include <optional>

class QIODevice;

// One file, opened by mode and access, read whole or by line, written as text, closed again.
// Misuse (no file open, input from a missing file, a bad mode) is asserted and failures of the
// file system are reported, each under the member's name, through the public reporter; every
// member then gives its default. Text is UTF-8; lines written end in CR LF. A text file opened
// for output or append is held in memory and replaced whole at every write, so that a write the
// disk cannot take leaves the file as it was before that write.
class CVBFile : public VBReportingObject
{
public:
    static constexpr qint16 MODE_APPEND = 1; // text, writes go to the end
    static constexpr qint16 MODE_BINARY = 2; // bytes, with an access
    static constexpr qint16 MODE_INPUT = 3;  // text, read; the file must exist
    static constexpr qint16 MODE_OUTPUT = 4; // text, write; the file is created or emptied
    static constexpr qint16 MODE_RANDOM = 5; // records
    static constexpr qint16 ACCESS_READ = 1;
    static constexpr qint16 ACCESS_WRITE = 2;
    static constexpr qint16 ACCESS_READWRITE = 3;

    CVBFile();
    ~CVBFile() override;
    CVBFile(const CVBFile &) = delete;
    CVBFile &operator=(const CVBFile &) = delete;

    QString TypeName() const override { return QStringLiteral("CVBFile"); }

    // The name of the open file, or the name last set; a close clears it.
    QString FileName() const { return m_fileName; }
    // Closes any open file and takes the name when the file exists; otherwise asserts
    // "Filename" and the name stays as it was.
    void SetFileName(const QString &sFileName);
    bool IsOpen() const;
    // Of the last successful OpenFile; 0 when closed or not given.
    qint16 Mode() const { return m_mode; }
    qint16 Access() const { return m_access; }
    qint16 RecordLength() const { return m_recordLength; }

    // The lock is accepted and not used: files open with the platform's default sharing.
    bool OpenFile(const QString &sFileName, qint16 nMode, std::optional<qint16> nAccess = {},
                  std::optional<qint16> nLock = {}, std::optional<qint16> nRecordLength = {});
    // The whole file as text.
    bool InputAllText(QString &rText);
    // The next line without its line end (CR LF, LF or CR).
    bool InputLine(QString &rText);
    // The text and CR LF; "" writes nothing.
    bool PrintTo(const QString &sText);
    // The text in double quotes and CR LF; "" writes nothing.
    bool WriteTo(const QString &sText);
    bool IsEndOfFile() const;
    // The position in the open file, in bytes.
    qint32 LocationInBytes() const;
    qint32 SizeInBytes() const;
    void CloseFile();

    bool IsInExistence(const QString &sFileName) const;
    // True when the name occurs in FileName, both trimmed, case ignored.
    bool IsContainingFileName(const QString &sFileName) const;
    // When the file FileName was last changed; 0 on failure.
    VBDate DateTime() const;
    // Renames any file; fails when the new name exists.
    bool Rename(const QString &sOldName, const QString &sNewName) const;
    // Deletes the file; "*" and "?" in the last part of the name delete every matching file of
    // that folder.
    bool DeleteFile(const QString &sFileName) const;
    // The name without its last part, split at sDelim, with sDelim after it when asked.
    QString PathOnly(const QString &sDelim, bool bIsLastDelimAdded, const QString &sFileName) const;

private:
    bool IsOpenForUse(const VBRoutine &routine) const;
    // The start of every input routine: false when no file is open; raises when the file is
    // open for writing only.
    bool IsOpenForInput(const VBRoutine &routine) const;
    bool Write(const VBRoutine &routine, const QString &sText);
    // Opens a text file for output or append in memory, after making sure it can be replaced.
    std::unique_ptr<QIODevice> OpenWhole(const QString &sFileName, qint16 nMode);
    // Replaces the file with the data; raises a device error naming the file and the reason.
    void CommitWhole(const QByteArray &data);

    std::unique_ptr<QIODevice> m_file;
    bool m_isWholePending = false; // a whole-file text not yet written since its open
    QString m_fileName;
    qint16 m_mode = 0;
    qint16 m_access = 0;
    qint16 m_recordLength = 0;
};

using CVBFileRef = std::shared_ptr<CVBFile>;
