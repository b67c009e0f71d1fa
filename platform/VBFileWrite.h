#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Writing a whole file. The bytes go to a new file beside the target, every write checked,
// and only a complete, synced file is renamed over the target: a full disk, a size limit or a
// crash half-way leaves the old file as it was and no stray file behind.
namespace VBFileWrite {

// A file replaced keeps its permissions, its owner and its group; a file that root makes in a
// folder of another account is that account's. A file of another account is not replaced by
// anyone who cannot give the new one back to it (only root can). Root follows no link that
// another account may change, anywhere on the path: it writes, and makes folders, only where
// the path leads as it checked it.

// Replaces the file with the bytes; false, with the reason ("No space left on device") in
// *why, when the file could not be written whole. A link is followed to the file it names.
bool Whole(const QString &path, const QByteArray &bytes, QString *why);

// Why a write of the file could not even start, as the write itself checks, in the system's
// words ("Permission denied", "Read-only file system"); "" when nothing stands in its way, as
// when the failure came later (a full disk).
QString WhyNotWritable(const QString &path);

// Makes the folder and those missing above it. Each folder root makes in a folder of another
// account is given to that account, as a file written there is. False, with the reason in
// *why, when the folder is not there after.
bool MakeFolders(const QString &path, QString *why);

// A file produced through a temporary name, for writers that need a device: open, write, then
// Commit to put it in place. Anything not committed is removed on destruction, not on close:
// a writer that closes its device when done still leaves the file to Commit. Seeking is not
// offered: a writer must produce the file in order.
class Pending : public QIODevice
{
public:
    explicit Pending(const QString &path);
    ~Pending() override;
    Pending(const Pending &) = delete;
    Pending &operator=(const Pending &) = delete;

    // Only QIODevice::WriteOnly; creates the temporary file.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }

    // Puts the written file in place of the target; false, with the reason in *why, after any
    // failed write or when the file cannot be synced, closed or renamed.
    bool Commit(QString *why);
    // The first failure met, if any.
    QString Fault() const { return m_fault; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void Fail(int error);
    void Fail(const QString &why);
    void Discard();
    void CloseFolder();

    QString m_path;
    // The folder of the target, held from open to commit, and the names in it.
    int m_folderFd = -1;
    QString m_name;
    QString m_temp;
    int m_fd = -1;
    QString m_fault;
};

} // namespace VBFileWrite
