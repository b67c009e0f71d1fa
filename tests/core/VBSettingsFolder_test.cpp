#include "VBSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// Permissions bind root only through a read-only file system: a root test run makes the call
// as an unprivileged user, as the program is run.
class AsUser
{
public:
    AsUser()
        : m_isRoot(geteuid() == 0)
    {
        if (!m_isRoot)
            return;
        m_groups.resize(size_t(getgroups(0, nullptr)));
        EXPECT_EQ(getgroups(int(m_groups.size()), m_groups.data()), int(m_groups.size()));
        EXPECT_EQ(setgroups(0, nullptr), 0);
        EXPECT_EQ(setresgid(65534, 65534, 0), 0);
        EXPECT_EQ(setresuid(65534, 65534, 0), 0);
    }
    ~AsUser()
    {
        if (!m_isRoot)
            return;
        EXPECT_EQ(setresuid(0, 0, 0), 0);
        EXPECT_EQ(setresgid(0, 0, 0), 0);
        EXPECT_EQ(setgroups(m_groups.size(), m_groups.data()), 0);
    }
    AsUser(const AsUser &) = delete;
    AsUser &operator=(const AsUser &) = delete;

private:
    bool m_isRoot;
    std::vector<gid_t> m_groups;
};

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
// program are never changed.
TEST(VBSettingsFolderTest, BesideTheProgramWhenItMayWriteThereElseTheUsersFolder)
{
    struct Row
    {
        const char *name;
        bool isFolderWritable;
        const char *besideIni; // nullptr: none
        bool isIniWritable;
        const char *besideCover;
        const char *userIni; // already in the user's folder
        bool isBeside;
        const char *userIniAfter; // nullptr: none
        const char *userCoverAfter;
    };
    const Row rows[] = {
        {"a writable folder, no file yet", true, nullptr, true, nullptr, nullptr, true, nullptr,
         nullptr},
        {"a writable folder and file", true, "[a]", true, "{rtf}", "[user]", true, "[user]",
         nullptr},
        {"a writable folder, a file the user may not write", true, "[admin]", false, nullptr,
         nullptr, false, "[admin]", nullptr},
        {"a read-only folder, first use: copies of both files", false, "[admin]", true, "{rtf}",
         nullptr, false, "[admin]", "{rtf}"},
        {"a read-only folder, first use, nothing beside", false, nullptr, true, nullptr, nullptr,
         false, nullptr, nullptr},
        {"a read-only folder, later uses keep the user's file", false, "[admin]", true, "{rtf}",
         "[user]", false, "[user]", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), kOpen));
        const QString program = dir.filePath("bin");
        const QString user = dir.filePath("config/tool");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("config")));
        ASSERT_TRUE(QFile::setPermissions(dir.filePath("config"), kOpen));
        if (row.besideIni) {
            Write(program + "/tool.ini", row.besideIni);
            ASSERT_TRUE(QFile::setPermissions(program + "/tool.ini",
                                              row.isIniWritable ? kOpen : kAdminFile));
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

        QString chosen;
        bool isUserIniWritable = false;
        {
            const AsUser unprivileged;
            chosen = VBSettingsFolder::Choose(program, "tool", user);
            isUserIniWritable = QFileInfo(user + "/tool.ini").isWritable();
        }
        EXPECT_EQ(chosen, row.isBeside ? program : user);
        EXPECT_EQ(Read(program + "/tool.ini"), row.besideIni ? row.besideIni : "<missing>");
        EXPECT_EQ(Read(program + "/tool.rtf"), row.besideCover ? row.besideCover : "<missing>");
        EXPECT_EQ(QFileInfo(user).isDir(), !row.isBeside || row.userIni);
        EXPECT_EQ(Read(user + "/tool.ini"), row.userIniAfter ? row.userIniAfter : "<missing>");
        EXPECT_EQ(Read(user + "/tool.rtf"), row.userCoverAfter ? row.userCoverAfter : "<missing>");
        // The user's copy of an administrator's read-only file can be written.
        EXPECT_EQ(isUserIniWritable, row.userIniAfter != nullptr);
        QFile::setPermissions(program, kOpen);
    }
}

// A user's folder that cannot be made leaves the files beside the program.
TEST(VBSettingsFolderTest, AUsersFolderThatCannotBeMadeLeavesTheProgramsFolder)
{
    QTemporaryDir dir;
    Write(dir.filePath("plain"), "x");
    const QString program = dir.filePath("plain/bin");
    EXPECT_EQ(VBSettingsFolder::Choose(program, "tool", dir.filePath("plain/config")), program);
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
