#include "VBSettingsFolder.h"

#include "AsUser.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

constexpr auto kReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                           QFileDevice::ExeOther;
// A file an administrator left read-only: its copy must be made writable.
constexpr auto kAdminFile =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr auto kOpen =
    kReadOnly | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Which folder keeps the files, and what the user's folder holds after: the files beside the
// program are never changed, and nothing is made there.
TEST(VBSettingsFolderTest, BesideOnlyAPortableCopysOwnWritableSettingsElseTheUsersFolder)
{
    struct Row
    {
        const char *name;
        bool isInstalled; // bin/ beside share/tool/
        bool isAsRoot;    // run as root (rows skipped when the test is not root)
        bool isFolderWritable;
        const char *besideIni; // nullptr: none
        bool isIniWritable;
        bool isIniUsersOwn;
        const char *besideCover;
        const char *userIni; // already in the user's folder
        bool isBeside;
        const char *userIniAfter; // nullptr: none
        const char *userCoverAfter;
        bool isNoticed;
    };
    const Row rows[] = {
        {"a build without a settings file", false, false, true, nullptr, true, true, nullptr,
         nullptr, false, nullptr, nullptr, false},
        {"a portable copy with its writable settings file", false, false, true, "[a]", true, true,
         "{rtf}", "[user]", true, "[user]", nullptr, false},
        {"a portable copy whose settings file is read-only: a copy, said once", false, false, true,
         "[own]", false, true, "{rtf}", nullptr, false, "[own]", "{rtf}", true},
        {"a read-only settings file, later uses: not said again", false, false, true, "[own]",
         false, true, nullptr, "[user]", false, "[user]", nullptr, false},
        {"an administrator's read-only defaults: copied, not said", false, false, true, "[admin]",
         false, false, nullptr, nullptr, false, "[admin]", nullptr, false},
        {"a read-only folder, first use: copies of both files", false, false, false, "[admin]",
         true, false, "{rtf}", nullptr, false, "[admin]", "{rtf}", false},
        {"a read-only folder, first use, nothing beside", false, false, false, nullptr, true, true,
         nullptr, nullptr, false, nullptr, nullptr, false},
        {"a read-only folder, later uses keep the user's file", false, false, false, "[admin]",
         true, false, "{rtf}", "[user]", false, "[user]", nullptr, false},
        {"installed, a user's portable copy with its writable settings file", true, false, true,
         "[a]", true, true, nullptr, nullptr, true, nullptr, nullptr, false},
        {"installed, run by root, nothing beside", true, true, true, nullptr, true, true, nullptr,
         nullptr, false, nullptr, nullptr, false},
        {"installed, run by root, settings beside: copied, said once", true, true, true, "[old]",
         true, true, "{rtf}", nullptr, false, "[old]", "{rtf}", true},
        {"a build run by root with its settings file", false, true, true, "[a]", true, true,
         nullptr, nullptr, true, nullptr, nullptr, false},
    };
    const bool isRoot = geteuid() == 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Only root can run a call as root, and give a file to another user.
        if ((row.isAsRoot || !row.isIniUsersOwn) && !isRoot)
            continue;
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), kOpen));
        const QString program = dir.filePath("bin");
        const QString user = dir.filePath("config/tool");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("config")));
        ASSERT_TRUE(QFile::setPermissions(dir.filePath("config"), kOpen));
        if (row.isInstalled)
            ASSERT_TRUE(QDir().mkpath(dir.filePath("share/tool")));
        if (row.besideIni) {
            Write(program + "/tool.ini", row.besideIni);
            ASSERT_TRUE(QFile::setPermissions(program + "/tool.ini",
                                              row.isIniWritable ? kOpen : kAdminFile));
            // Whoever the call runs as owns the file, or root does.
            const uid_t owner = row.isAsRoot ? 0 : kNobody;
            if (isRoot && row.isIniUsersOwn)
                ASSERT_EQ(chown(QFile::encodeName(program + "/tool.ini"), owner, owner), 0);
        }
        if (row.besideCover)
            Write(program + "/tool.rtf", row.besideCover);
        if (row.userIni) {
            ASSERT_TRUE(QDir().mkpath(user));
            ASSERT_TRUE(QFile::setPermissions(user, kOpen));
            Write(user + "/tool.ini", row.userIni);
            ASSERT_TRUE(QFile::setPermissions(user + "/tool.ini", kOpen));
        }
        ASSERT_TRUE(QFile::setPermissions(program, row.isFolderWritable ? kOpen : kReadOnly));
        const QStringList besideBefore = QDir(program).entryList(QDir::Files);

        QString chosen;
        QString notice;
        bool isUserIniWritable = false;
        {
            std::optional<AsUser> unprivileged;
            if (!row.isAsRoot)
                unprivileged.emplace();
            chosen = VBSettingsFolder::Choose(program, "tool", user, &notice);
            isUserIniWritable = QFileInfo(user + "/tool.ini").isWritable();
        }
        EXPECT_EQ(chosen, row.isBeside ? program : user);
        EXPECT_EQ(Read(program + "/tool.ini"), row.besideIni ? row.besideIni : "<missing>");
        EXPECT_EQ(Read(program + "/tool.rtf"), row.besideCover ? row.besideCover : "<missing>");
        EXPECT_EQ(QDir(program).entryList(QDir::Files), besideBefore);
        EXPECT_EQ(QFileInfo(user).isDir(), !row.isBeside || row.userIni);
        EXPECT_EQ(Read(user + "/tool.ini"), row.userIniAfter ? row.userIniAfter : "<missing>");
        EXPECT_EQ(Read(user + "/tool.rtf"), row.userCoverAfter ? row.userCoverAfter : "<missing>");
        // The user's copy of a read-only file can be written.
        EXPECT_EQ(isUserIniWritable, row.userIniAfter != nullptr);
        // The notice names both files.
        EXPECT_EQ(!notice.isEmpty(), row.isNoticed) << notice.toStdString();
        if (row.isNoticed) {
            EXPECT_TRUE(notice.contains(program + "/tool.ini")) << notice.toStdString();
            EXPECT_TRUE(notice.contains(user + "/tool.ini")) << notice.toStdString();
        }
        QFile::setPermissions(program, kOpen);
    }
}

// Settings from beside the program, or copied there by earlier versions, that name files in the
// program's folder (the report format, the cover) name the same files in the user's folder,
// which get copies of them; other names stay.
TEST(VBSettingsFolderTest, NamesOfFilesBesideTheProgramMoveToTheUsersFolder)
{
    for (const bool isCopiedEarlier : {false, true}) {
        SCOPED_TRACE(isCopiedEarlier ? "copied by an earlier version" : "copied now");
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), kOpen));
        const QString program = dir.filePath("bin");
        const QString user = dir.filePath("config/tool");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(user));
        ASSERT_TRUE(QFile::setPermissions(dir.filePath("config"), kOpen));
        ASSERT_TRUE(QFile::setPermissions(user, kOpen));
        const QByteArray settings = "[Data]\r\nReport=" + program.toUtf8() +
                                    "/tool.ini\r\nCover=" + program.toUtf8() +
                                    "/../bin/letter.rtf\r\nOther=/elsewhere/tool.rtf\r\n"
                                    "[Report]\r\nName=tool.rtf\r\nIni= " +
                                    program.toUtf8() + "/tool.ini\r\n";
        Write(program + "/tool.ini", settings);
        Write(program + "/letter.rtf", "{letter}");
        if (isCopiedEarlier) {
            Write(user + "/tool.ini", settings);
            ASSERT_TRUE(QFile::setPermissions(user + "/tool.ini", kOpen));
            // The user's own, as the program run by the user left it.
            if (geteuid() == 0)
                ASSERT_EQ(chown(QFile::encodeName(user + "/tool.ini"), kNobody, kNoGroup), 0);
        }
        ASSERT_TRUE(QFile::setPermissions(program + "/tool.ini", kAdminFile));
        ASSERT_TRUE(QFile::setPermissions(program + "/letter.rtf", kAdminFile));
        ASSERT_TRUE(QFile::setPermissions(program, kReadOnly));
        {
            const AsUser unprivileged;
            EXPECT_EQ(VBSettingsFolder::Choose(program, "tool", user), user);
        }
        // Read back by Qt's own reader of the format.
        QSettings copy(user + "/tool.ini", QSettings::IniFormat);
        EXPECT_EQ(copy.value("Data/Report").toString(), user + "/tool.ini");
        EXPECT_EQ(copy.value("Data/Cover").toString(), user + "/letter.rtf");
        EXPECT_EQ(copy.value("Data/Other").toString(), "/elsewhere/tool.rtf");
        EXPECT_EQ(copy.value("Report/Name").toString(), "tool.rtf");
        EXPECT_EQ(copy.value("Report/Ini").toString(), user + "/tool.ini");
        EXPECT_EQ(Read(user + "/letter.rtf"), QByteArray("{letter}"));
        EXPECT_EQ(Read(program + "/tool.ini"), settings);
        QFile::setPermissions(program, kOpen);
    }
}

// A user's folder that cannot be made is still the one chosen: saving there fails and says so,
// and nothing is made beside the program. Without any user's folder only the program's is left.
TEST(VBSettingsFolderTest, AUsersFolderThatCannotBeMadeIsNoReasonToWriteBesideTheProgram)
{
    QTemporaryDir dir;
    Write(dir.filePath("plain"), "x");
    const QString program = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(program));
    const QString user = dir.filePath("plain/config");
    EXPECT_EQ(VBSettingsFolder::Choose(program, "tool", user), user);
    EXPECT_TRUE(QDir(program).isEmpty());
    EXPECT_EQ(VBSettingsFolder::Choose(program, "tool", QString()), program);
}

TEST(VBSettingsFolderTest, TheUsersFolderFollowsXdgConfigHome)
{
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(VBSettingsFolder::UserFolder("quorvel"), dir.filePath("quorvel"));
    qputenv("XDG_CONFIG_HOME", old);
}

} // namespace
