/*
 * Builds a small tree of folders and links with hand-set owners and modes, points one environment
 * variable at a time into it, and checks which folders VBUserFolders::For keeps for root and which
 * it replaces. A refused folder must come back with its variable, its path and a reason, and the
 * folders then lie under the home passed in. A last part asks for an account other than root,
 * where nothing may be replaced. The tree has to be complete, owners and modes included, before
 * the cases run.
 */
#include "VBUserFolders.h"

#include "AsUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Which folders of the environment root keeps, and which it sets aside for its own home: a
// folder is root's own when neither it, nor a folder on its way, nor a link it passes lies where
// another account may change it. Hand-picked owners and modes in a folder of root's.
TEST(VBUserFoldersTest, RootSetsAsideEveryFolderAnotherAccountMayChange)
{
    // Giving a folder to another account with lchown takes root's rights, so the tree can't be
    // built otherwise.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root sets folders aside";
    QTemporaryDir dir;
    // QTemporaryDir opens its folder to the owner alone; 0755 lets others pass but not write.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const auto path = [&](const char *name) {
        return dir.filePath(QLatin1String(name));
    };
    for (const char *folder : {"roots", "users", "users/inner", "open", "sticky", "sticky/mine"})
        ASSERT_TRUE(QDir().mkpath(path(folder)));
    // Only "users" changes hands. "users/inner" stays root's, so its case is refused for its
    // parent alone.
    for (const char *folder : {"users"})
        ASSERT_EQ(::lchown(QFile::encodeName(path(folder)).constData(), kNobody, kNoGroup), 0);
    // chmod sets the mode exactly, whereas a mode given at creation is cut by the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path("open")).constData(), 0777), 0);
    // With the sticky bit, others can't rename or remove root's "sticky/mine", so that one is
    // kept, while "sticky" itself stays open to new files from everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(path("sticky")).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(path("roots"), path("users/to-roots")));
    // lchown changes the link itself; chown would follow it and give "roots" away, spoiling the
    // cases that need it to be root's.
    ASSERT_EQ(::lchown(QFile::encodeName(path("users/to-roots")).constData(), kNobody, kNoGroup),
              0);
    ASSERT_TRUE(QFile::link(path("roots"), path("roots-link")));
    const QString rootHome = QStringLiteral("/the/root/home");

    const struct
    {
        const char *name;
        const char *variable;
        QString folder;
        const char *why; // "" when kept
    } cases[] = {
        {"root's own HOME", "HOME", path("roots"), ""},
        {"a HOME of root's not made yet", "HOME", path("roots/new"), ""},
        {"root's link to root's folder", "HOME", path("roots-link"), ""},
        {"root's folder in a sticky folder", "HOME", path("sticky/mine"), ""},
        {"another account's HOME", "HOME", path("users"), "a folder of nobody"},
        {"root's folder in another account's", "HOME", path("users/inner"), "a folder of nobody"},
        {"a HOME not made yet in another account's", "HOME", path("users/new"),
         "a folder of nobody"},
        {"another account's link to root's folder", "HOME", path("users/to-roots"), "link"},
        {"a folder every account may write", "HOME", path("open"),
         "a folder that every account may write"},
        {"a sticky folder itself", "HOME", path("sticky"), "a folder that every account may write"},
        {"a relative HOME", "HOME", QStringLiteral("home"),
         "a folder named from wherever the program starts"},
        {"another account's configuration folder", "XDG_CONFIG_HOME", path("users"),
         "a folder of nobody"},
        {"another account's data folder", "XDG_DATA_HOME", path("users"), "a folder of nobody"},
        {"another account's cache folder", "XDG_CACHE_HOME", path("users"), "a folder of nobody"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env;
        // HOME starts as a folder that is kept, so in the XDG cases only the named variable can
        // cause a refusal. In the HOME cases the next insert overwrites it.
        env.insert(QStringLiteral("HOME"), path("roots"));
        env.insert(QLatin1String(c.variable), c.folder);
        const VBUserFolders::Folders folders = VBUserFolders::For(true, env, rootHome);
        const QString why = QLatin1String(c.why);
        if (why.isEmpty()) {
            EXPECT_EQ(folders.SetAside, QString());
            EXPECT_EQ(folders.Home, env.value(QStringLiteral("HOME")));
            continue;
        }
        EXPECT_EQ(folders.SetAsideName, QLatin1String(c.variable));
        EXPECT_EQ(folders.SetAside, c.folder);
        // "link" is a marker in the table, since the full reason holds the temporary path.
        if (why == QLatin1String("link"))
            EXPECT_EQ(folders.SetAsideWhy,
                      path("users/to-roots") + QStringLiteral(" is a link in a folder of nobody, "
                                                              "and root follows no such link"));
        else
            EXPECT_EQ(folders.SetAsideWhy, why);
        // One refused folder moves them all: with XDG_CONFIG_HOME at "users" and a good HOME at
        // "roots", Home still becomes rootHome.
        EXPECT_EQ(folders.Home, rootHome);
        EXPECT_EQ(folders.Config, rootHome + QStringLiteral("/.config"));
        EXPECT_EQ(folders.Data, rootHome + QStringLiteral("/.local/share"));
    }

    // Another account keeps its environment, whatever folders it names.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), path("users"));
    // Root would be refused both of these folders. XDG_DATA_HOME stays unset, so Data is derived
    // from HOME.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("open"));
    const VBUserFolders::Folders users = VBUserFolders::For(false, env, rootHome);
    EXPECT_EQ(users.SetAside, QString());
    EXPECT_EQ(users.Home, path("users"));
    EXPECT_EQ(users.Config, path("open"));
    EXPECT_EQ(users.Data, path("users") + QStringLiteral("/.local/share"));
}

} // namespace
