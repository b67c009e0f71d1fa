#include "VBFileWrite.h"

#include "AsUser.h"
#include "FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kOld = QByteArrayLiteral("old bytes\n");
// Past the limit of every full-disk case, and not a multiple of any buffer size.
const QByteArray kNew = QByteArray(20000, 'n') + QByteArrayLiteral("end\n");
constexpr rlim_t kLimit = 4096;
const QByteArray kSmall = QByteArrayLiteral("new bytes\n");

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
    // "owner:group" by number, of the file itself rather than what a link names.
    static QString Owner(const QString &path)
    {
        struct stat st = {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return QStringLiteral("<missing>");
        return QStringLiteral("%1:%2").arg(st.st_uid).arg(st.st_gid);
    }
    static void Give(const QString &path, uid_t uid, gid_t gid)
    {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0);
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

// Root running with a user's HOME leaves the user's files the user's: a file replaced keeps its
// owner, group and mode, and a file or folder made in the user's folder is the user's.
// Hand-picked owners: nobody's folder in root's.
TEST_F(VBFileWriteTest, RootLeavesAnotherAccountsFilesToIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can write as another account's files";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString home = Path("home");
    ASSERT_TRUE(QDir().mkdir(home));
    Give(home, kNobody, kNoGroup);
    const QString users = QStringLiteral("%1:%2").arg(kNobody).arg(kNoGroup);
    QString why;

    const QString settings = home + QStringLiteral("/settings.ini");
    Put("home/settings.ini", kOld);
    Give(settings, kNobody, kNoGroup);
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0600), 0);
    ASSERT_TRUE(VBFileWrite::Whole(settings, kSmall, &why)) << why.toStdString();
    EXPECT_EQ(Read(settings), kSmall);
    EXPECT_EQ(Owner(settings), users);
    EXPECT_EQ(Mode(settings), 0600u);

    const QString fresh = home + QStringLiteral("/made/below/fresh.rtf");
    ASSERT_TRUE(VBFileWrite::MakeFolders(QFileInfo(fresh).path(), &why)) << why.toStdString();
    ASSERT_TRUE(VBFileWrite::Whole(fresh, kSmall, &why)) << why.toStdString();
    for (const QString &made : {home + "/made", home + "/made/below", fresh})
        EXPECT_EQ(Owner(made), users) << made.toStdString();
    EXPECT_EQ(FolderEntries(home), QStringList({"made", "settings.ini"}));

    // A file of the user's in root's own folder stays the user's too.
    const QString lent = Put("lent.txt", kOld);
    Give(lent, kNobody, kNoGroup);
    ASSERT_TRUE(VBFileWrite::Whole(lent, kSmall, &why)) << why.toStdString();
    EXPECT_EQ(Owner(lent), users);
}

// Root writes through no link that another account may change, at any depth of the path, the
// file's own name included: that account could point it anywhere at any moment. Such a write is
// refused with the link named, and nothing is made or changed where it leads. A link that only
// root may change is followed. Hand-picked owners: nobody's home in root's folder, with root's
// folder "outside" as the target the links aim at.
TEST_F(VBFileWriteTest, RootWritesThroughNoLinkAnotherAccountMayChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root is kept from another account's links";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    for (const char *folder : {"home", "home/.config", "outside", "sticky"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(QLatin1String(folder)));
    for (const char *folder : {"home", "home/.config"})
        Give(Path(folder), kNobody, kNoGroup);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("sticky")).constData(), 01777), 0);
    const QString outside = Path("outside");
    const QString lent = Put("home/lent.ini", kOld);
    Give(lent, kNobody, kNoGroup);
    const auto link = [&](const QString &target, const char *name, uid_t owner) {
        ASSERT_TRUE(QFile::link(target, Path(name)));
        Give(Path(name), owner, owner == 0 ? 0 : kNoGroup);
    };
    link(outside, "home/Documents", kNobody);
    link(outside, "home/.config/quorvel", kNobody);
    link(QStringLiteral("../outside"), "home/up", kNobody);
    link(Path("outside/settings.ini"), "home/settings.ini", kNobody);
    link(lent, "home/own.ini", kNobody);
    link(outside, "sticky/nobodys", kNobody);
    link(outside, "sticky/roots", 0);
    link(Path("home"), "roots-link", 0);

    const QString refused = QStringLiteral(", and root follows no such link");
    const QString ofNobody = QStringLiteral(" is a link in a folder of nobody") + refused;
    const struct
    {
        const char *name;
        QString path;
        QString why;
    } cases[] = {
        {"a folder on the way", Path("home/Documents/report.pdf"),
         Path("home/Documents") + ofNobody},
        {"the settings folder", Path("home/.config/quorvel/quorvel.ini"),
         Path("home/.config/quorvel") + ofNobody},
        {"a link that leads up and out", Path("home/up/x.txt"), Path("home/up") + ofNobody},
        {"the file's own name", Path("home/settings.ini"),
         QStringLiteral("it is a link in a folder of nobody") + refused},
        {"the file's own name, to the user's own file", Path("home/own.ini"),
         QStringLiteral("it is a link in a folder of nobody") + refused},
        {"another's link in a sticky folder", Path("sticky/nobodys/x.txt"),
         Path("sticky/nobodys") +
             QStringLiteral(" is a link in a folder that every account may "
                            "write") +
             refused},
        {"root's link in a sticky folder", Path("sticky/roots/x.txt"), QString()},
        {"root's link to the user's folder", Path("roots-link/made.txt"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VBFileWrite::WhyNotWritable(c.path), c.why);
        QString why;
        EXPECT_EQ(VBFileWrite::Whole(c.path, kSmall, &why), c.why.isEmpty());
        EXPECT_EQ(why, c.why);
    }
    // Only root's own links were followed: to "outside", and to a new file of the user's.
    EXPECT_EQ(FolderEntries(outside), QStringList{"x.txt"});
    EXPECT_EQ(Owner(Path("home/made.txt")), QStringLiteral("%1:%2").arg(kNobody).arg(kNoGroup));
    EXPECT_EQ(Read(lent), kOld);

    // Folders are not made through such a link either.
    QString why;
    EXPECT_FALSE(VBFileWrite::MakeFolders(Path("home/Documents/new/below"), &why));
    EXPECT_EQ(why, Path("home/Documents") + ofNobody);
    EXPECT_EQ(FolderEntries(outside), QStringList{"x.txt"});
}

// Anyone else would take over a file of another account that they may write by replacing it:
// such a file is refused with the reason, and stays as it was.
TEST_F(VBFileWriteTest, AnotherAccountsFileIsNotTakenOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another account to write";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString shared = Put("shared.txt", kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0666), 0);
    const AsUser unprivileged;
    EXPECT_EQ(VBFileWrite::WhyNotWritable(shared), "it belongs to another account (root)");
    QString why;
    EXPECT_FALSE(VBFileWrite::Whole(shared, kSmall, &why));
    EXPECT_EQ(why, "it belongs to another account (root)");
    EXPECT_EQ(Read(shared), kOld);
    EXPECT_EQ(Owner(shared), "0:0");
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"shared.txt"});
    // The user's own files and new ones are written as ever.
    EXPECT_TRUE(VBFileWrite::Whole(Path("mine.txt"), kSmall, &why)) << why.toStdString();
    EXPECT_TRUE(VBFileWrite::Whole(Path("mine.txt"), kOld, &why)) << why.toStdString();
    EXPECT_EQ(Owner(Path("mine.txt")), QStringLiteral("%1:%2").arg(kNobody).arg(kNoGroup));
}

} // namespace
