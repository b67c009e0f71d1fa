#pragma once

#include "VBFileRead.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// What no reader may read whole, each made under a name of the caller's extension: a link to
// a device that never ends, a pipe without a writer, a folder, and a file one byte over the
// limit, made sparse so that it takes no room. A reader that opens them without looking first
// reads the device until its memory runs out, waits for the pipe for ever, or takes the large
// file into memory.
class UnreadableFileSet
{
public:
    struct Case
    {
        const char *name;
        const char *why; // the reason the guarded reader gives
    };
    static constexpr Case Cases[] = {
        {"zero", "it is not a regular file"},
        {"pipe", "it is not a regular file"},
        {"folder", "it is not a regular file"},
        {"huge", "it is larger than 256 MB"},
    };

    explicit UnreadableFileSet(const QString &extension)
        : m_extension(extension)
    {
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero")));
        EXPECT_EQ(mkfifo(Path("pipe").toLocal8Bit().constData(), 0600), 0);
        EXPECT_TRUE(QDir().mkdir(Path("folder")));
        QFile huge(Path("huge"));
        EXPECT_TRUE(huge.open(QIODevice::WriteOnly));
        EXPECT_TRUE(huge.resize(VBFileRead::MaxFileBytes + 1));
    }

    QString Path(const char *name) const
    {
        return m_dir.filePath(QLatin1String(name) + m_extension);
    }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_extension;
};

// Ends the test program with SIGALRM unless it goes out of scope first, so that a reader that
// waits on a pipe fails its test instead of hanging the run.
class Deadline
{
public:
    explicit Deadline(unsigned seconds) { alarm(seconds); }
    ~Deadline() { alarm(0); }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;
};
