#include "VBFileWrite.h"

#include "FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QByteArray kOld = QByteArrayLiteral("old bytes\n");
// Past the limit of every full-disk case, and not a multiple of any buffer size.
const QByteArray kNew = QByteArray(20000, 'n') + QByteArrayLiteral("end\n");
constexpr rlim_t kLimit = 4096;

class VBFileWriteTest : public ::testing::Test
{
protected:
    QString Path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QString Put(const char *name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    }
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static mode_t Mode(const QString &path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    QTemporaryDir dir;
};

// On a full disk nothing changes: the old file keeps its bytes, a new one is not made, and no
// temporary file stays behind; the caller learns why.
TEST_F(VBFileWriteTest, AFullDiskLeavesEverythingAsItWas)
{
    const struct
    {
        const char *name;
        bool hasOld;
        bool inPieces; // through the device, in many small writes
    } cases[] = {
        {"replaced.txt", true, false},
        {"new.txt", false, false},
        {"pieces.pdf", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.hasOld ? Put(c.name, kOld) : Path(c.name);
        const QStringList before = FolderEntries(dir.path());
        const FullDiskSave said = SaveOnAFullDisk(kLimit, [&] {
            QString why;
            if (!c.inPieces)
                return std::pair(VBFileWrite::Whole(path, kNew, &why), why);
            VBFileWrite::Pending file(path);
            if (!file.open(QIODevice::WriteOnly))
                return std::pair(false, file.Fault());
            for (qsizetype at = 0; at < kNew.size(); at += 1000)
                file.write(kNew.mid(at, 1000));
            return std::pair(file.Commit(&why), why);
        });
        ASSERT_TRUE(said.isFinished);
        EXPECT_FALSE(said.isSaved);
        EXPECT_EQ(said.message, QStringLiteral("File too large"));
        EXPECT_EQ(Read(path), c.hasOld ? kOld : QByteArray("<missing>"));
        EXPECT_EQ(FolderEntries(dir.path()), before);
    }
}

// A save puts the bytes in place and keeps what the user set on the old file: its permissions
// and a link to it.
TEST_F(VBFileWriteTest, ASaveReplacesTheBytesAndKeepsPermissionsAndLinks)
{
    QString why;
    const QString kept = Put("kept.ini", kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    ASSERT_TRUE(VBFileWrite::Whole(kept, kNew, &why)) << why.toStdString();
    EXPECT_EQ(Read(kept), kNew);
    EXPECT_EQ(Mode(kept), 0640u);

    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString fresh = Path("fresh.ini");
    ASSERT_TRUE(VBFileWrite::Whole(fresh, QByteArray(), &why)) << why.toStdString();
    EXPECT_EQ(Read(fresh), QByteArray());
    EXPECT_EQ(Mode(fresh), 0666u & ~mask);

    const QString link = Path("link.ini");
    ASSERT_TRUE(QFile::link(kept, link));
    ASSERT_TRUE(VBFileWrite::Whole(link, "through the link", &why)) << why.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(kept), "through the link");
    EXPECT_EQ(FolderEntries(dir.path()), QStringList({"fresh.ini", "kept.ini", "link.ini"}));
}

TEST_F(VBFileWriteTest, WhatCannotBeReplacedIsRefusedWithTheReason)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct
    {
        QString path;
        QString why;
    } cases[] = {
        {Path("folder"), "Is a directory"},
        {Path("missing/new.txt"), "No such file or directory"},
        {"/dev/null", "Not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        EXPECT_FALSE(VBFileWrite::Whole(c.path, kNew, &why));
        EXPECT_EQ(why, c.why);
    }
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"folder"});
    EXPECT_TRUE(FolderEntries(Path("folder")).isEmpty());
}

// Why a write would not start is told beforehand in the write's own words, and nothing is told
// of a write that can start.
TEST_F(VBFileWriteTest, WhyAWriteCannotStartIsToldBeforehand)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct
    {
        const char *name;
        QString path;
        const char *why;
    } cases[] = {
        {"a folder", Path("folder"), "Is a directory"},
        {"a missing folder", Path("missing/x.txt"), "No such file or directory"},
        {"a file", Put("plain.txt", kOld), ""},
        {"a new file", Path("new.txt"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VBFileWrite::WhyNotWritable(c.path), QLatin1String(c.why));
        QString why;
        const bool isWritten = VBFileWrite::Whole(c.path, kNew, &why);
        EXPECT_EQ(isWritten, why.isEmpty());
        EXPECT_EQ(why, QLatin1String(c.why));
    }
}

// A read-only folder, and a read-only file in a folder that could take a new one.
TEST_F(VBFileWriteTest, ReadOnlyFilesAndFoldersAreNotReplaced)
{
    const QString file = Put("locked.txt", kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("shut"));
    const QString inShut = dir.filePath("shut/x.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("shut")).constData(), 0555), 0);
    if (::access(QFile::encodeName(file).constData(), W_OK) == 0)
        GTEST_SKIP() << "running with rights to write any file";
    for (const QString &path : {file, inShut}) {
        SCOPED_TRACE(path.toStdString());
        // Asked before, the reason is the one the write gives.
        const QString before = VBFileWrite::WhyNotWritable(path);
        QString why;
        EXPECT_FALSE(VBFileWrite::Whole(path, kNew, &why));
        EXPECT_EQ(why, QStringLiteral("Permission denied"));
        EXPECT_EQ(before, why);
    }
    EXPECT_EQ(Read(file), kOld);
    EXPECT_TRUE(FolderEntries(dir.filePath("shut")).isEmpty());
}

} // namespace
