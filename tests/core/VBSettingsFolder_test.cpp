#include "VBSettingsFolder.h"
#include "VBSettingsFolder_p.h"

#include "AsUser.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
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

// Which folder keeps the files, row by row of the README's table of where settings live, and
// what the user's folder holds after: the files beside the program are never changed, nothing
// is made there, and what is said is said once (a second start says nothing).
TEST(VBSettingsFolderTest, BesideOnlyACopysOwnWritableSettingsElseTheUsersFolder)
{
    enum class Said { Nothing, Copied, Kept };
    enum class Why { None, ReadOnly, Installed };
    struct Row
    {
        const char *name;
        bool isInstalled; // where the system keeps installed programs
        bool isLaidOut;   // bin/ beside share/tool/, as an installation lays it out
        bool isAsRoot;    // run as root (rows skipped when the test is not root)
        bool isFolderWritable;
        const char *besideIni; // nullptr: none
        bool isIniWritable;
        bool isIniUsersOwn;
        const char *besideCover;
        const char *userIni; // already in the user's folder
        bool isToldBefore;   // of the file beside the program, by an earlier start
        bool isBeside;
        const char *userIniAfter; // what the user's file starts with; nullptr: none
        const char *userCoverAfter;
        Said said;
        Why why;
    };
    const Row rows[] = {
        // The Debian package, or `cmake --install`.
        {"installed, nothing beside", true, true, false, true, nullptr, true, true, nullptr,
         nullptr, false, false, nullptr, nullptr, Said::Nothing, Why::None},
        {"installed, run by root, nothing beside", true, true, true, true, nullptr, true, true,
         nullptr, nullptr, false, false, nullptr, nullptr, Said::Nothing, Why::None},
        {"installed, run by root, settings beside: copied, said once", true, true, true, true,
         "[old]", true, true, "{rtf}", nullptr, false, false, "[old]", "{rtf}", Said::Copied,
         Why::Installed},
        {"installed, the user's settings beside that the user may write: copied, said once", true,
         false, false, true, "[own]", true, true, nullptr, nullptr, false, false, "[own]", nullptr,
         Said::Copied, Why::Installed},
        {"installed, an administrator's read-only defaults: copied, not said", true, true, false,
         false, "[admin]", false, false, nullptr, nullptr, false, false, "[admin]", nullptr,
         Said::Nothing, Why::None},
        // A build or a copy with a settings file beside the program that the user may write.
        {"a copy with its writable settings file", false, false, false, true, "[a]", true, true,
         "{rtf}", "[user]", false, true, "[user]", nullptr, Said::Nothing, Why::None},
        {"a copy laid out as an installation, with its writable settings file", false, true, false,
         true, "[a]", true, true, nullptr, nullptr, false, true, nullptr, nullptr, Said::Nothing,
         Why::None},
        {"a copy laid out as an installation, run by root, with its settings file", false, true,
         true, true, "[a]", true, true, nullptr, nullptr, false, true, nullptr, nullptr,
         Said::Nothing, Why::None},
        {"a build run by root with its settings file", false, false, true, true, "[a]", true, true,
         nullptr, nullptr, false, true, nullptr, nullptr, Said::Nothing, Why::None},
        // The same with no settings file beside the program.
        {"a build without a settings file", false, false, false, true, nullptr, true, true, nullptr,
         nullptr, false, false, nullptr, nullptr, Said::Nothing, Why::None},
        {"a read-only folder, first use, nothing beside", false, false, false, false, nullptr, true,
         true, nullptr, nullptr, false, false, nullptr, nullptr, Said::Nothing, Why::None},
        // A settings file beside the program that the user may not write.
        {"a copy whose settings file is read-only: copied, said once", false, false, false, true,
         "[own]", false, true, "{rtf}", nullptr, false, false, "[own]", "{rtf}", Said::Copied,
         Why::ReadOnly},
        {"the same laid out as an installation: the file's own reason", false, true, false, true,
         "[own]", false, true, nullptr, nullptr, false, false, "[own]", nullptr, Said::Copied,
         Why::ReadOnly},
        {"a read-only settings file, told before: not said again", false, false, false, true,
         "[own]", false, true, nullptr, "[user]", true, false, "[user]", nullptr, Said::Nothing,
         Why::None},
        {"a read-only settings file, the user's folder holds settings: kept, said once", false,
         false, false, true, "[own]", false, true, "{rtf}", "[user]", false, false, "[user]",
         nullptr, Said::Kept, Why::ReadOnly},
        {"an administrator's read-only defaults: copied, not said", false, false, false, true,
         "[admin]", false, false, nullptr, nullptr, false, false, "[admin]", nullptr, Said::Nothing,
         Why::None},
        {"a read-only folder, first use: copies of both files", false, false, false, false,
         "[admin]", true, false, "{rtf}", nullptr, false, false, "[admin]", "{rtf}", Said::Nothing,
         Why::None},
        {"a read-only folder, later uses keep the user's file", false, false, false, false,
         "[admin]", true, false, "{rtf}", "[user]", false, false, "[user]", nullptr, Said::Nothing,
         Why::None},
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
        const QString besidePath = program + "/tool.ini";
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("config")));
        ASSERT_TRUE(QFile::setPermissions(dir.filePath("config"), kOpen));
        if (row.isLaidOut)
            ASSERT_TRUE(QDir().mkpath(dir.filePath("share/tool")));
        // Whoever the call runs as owns the files of the user, or root does.
        const uid_t owner = row.isAsRoot ? 0 : kNobody;
        if (row.besideIni) {
            Write(besidePath, row.besideIni);
            ASSERT_TRUE(QFile::setPermissions(besidePath, row.isIniWritable ? kOpen : kAdminFile));
            if (isRoot && row.isIniUsersOwn)
                ASSERT_EQ(chown(QFile::encodeName(besidePath), owner, owner), 0);
        }
        if (row.besideCover)
            Write(program + "/tool.rtf", row.besideCover);
        if (row.userIni) {
            ASSERT_TRUE(QDir().mkpath(user));
            ASSERT_TRUE(QFile::setPermissions(user, kOpen));
            QByteArray bytes = row.userIni;
            if (row.isToldBefore)
                bytes += "\r\n[VBSettingsFolder]\r\nToldOf=" + besidePath.toUtf8() + "\r\n";
            Write(user + "/tool.ini", bytes);
            ASSERT_TRUE(QFile::setPermissions(user + "/tool.ini", kOpen));
            if (isRoot)
                ASSERT_EQ(chown(QFile::encodeName(user + "/tool.ini"), owner, owner), 0);
        }
        ASSERT_TRUE(QFile::setPermissions(program, row.isFolderWritable ? kOpen : kReadOnly));
        const QStringList besideBefore = QDir(program).entryList(QDir::Files);

        QString chosen;
        QString notice;
        QString again;
        bool isUserIniWritable = false;
        {
            std::optional<AsUser> unprivileged;
            if (!row.isAsRoot)
                unprivileged.emplace();
            const auto choose = [&](QString *said) {
                return row.isInstalled
                           ? VBSettingsFolder::ChooseFor(program, "tool", user, true, said)
                           : VBSettingsFolder::Choose(program, "tool", user, said);
            };
            chosen = choose(&notice);
            isUserIniWritable = QFileInfo(user + "/tool.ini").isWritable();
            EXPECT_EQ(choose(&again), chosen);
        }
        EXPECT_EQ(chosen, row.isBeside ? program : user);
        EXPECT_EQ(Read(besidePath), row.besideIni ? row.besideIni : "<missing>");
        EXPECT_EQ(Read(program + "/tool.rtf"), row.besideCover ? row.besideCover : "<missing>");
        EXPECT_EQ(QDir(program).entryList(QDir::Files), besideBefore);
        EXPECT_EQ(QFileInfo(user).isDir(), !row.isBeside || row.userIni);
        if (row.userIniAfter)
            EXPECT_TRUE(Read(user + "/tool.ini").startsWith(row.userIniAfter))
                << Read(user + "/tool.ini").toStdString();
        else
            EXPECT_EQ(Read(user + "/tool.ini"), "<missing>");
        EXPECT_EQ(Read(user + "/tool.rtf"), row.userCoverAfter ? row.userCoverAfter : "<missing>");
        // The user's copy of a read-only file can be written.
        EXPECT_EQ(isUserIniWritable, row.userIniAfter != nullptr);
        // The notice names both files, says why and which settings are used; once.
        EXPECT_EQ(!notice.isEmpty(), row.said != Said::Nothing) << notice.toStdString();
        EXPECT_EQ(again, QString());
        if (row.said != Said::Nothing) {
            EXPECT_TRUE(notice.contains(besidePath)) << notice.toStdString();
            EXPECT_TRUE(notice.contains(user + "/tool.ini")) << notice.toStdString();
            EXPECT_EQ(notice.contains("starting from a copy of it"), row.said == Said::Copied)
                << notice.toStdString();
            EXPECT_EQ(notice.contains("already holds settings: those are used"),
                      row.said == Said::Kept)
                << notice.toStdString();
            EXPECT_EQ(notice.contains("an installed program keeps its files out"),
                      row.why == Why::Installed)
                << notice.toStdString();
            EXPECT_EQ(notice.contains("you may not write it or its folder"),
                      row.why == Why::ReadOnly)
                << notice.toStdString();
        }
        QFile::setPermissions(program, kOpen);
    }
}

// Installed is where the system keeps programs, reached by any path; a copy of such a tree
// elsewhere is no installed program.
TEST(VBSettingsFolderTest, InstalledIsWhereTheSystemKeepsPrograms)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("copy/usr/bin")));
    ASSERT_TRUE(QFile::link("/usr/bin", dir.filePath("linked")));
    const struct
    {
        QString folder;
        bool isInstalled;
    } cases[] = {
        {"/usr/bin", true},
        {"/usr/local/bin", QFileInfo("/usr/local/bin").isDir()},
        {"/usr/bin/", true},
        {"/usr/lib/../bin", true},
        {dir.filePath("linked"), true},
        {dir.filePath("copy/usr/bin"), false},
        {"/usr", false},
        {"/nonexistent/usr/bin", false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(VBSettingsFolder::IsInstalled(c.folder), c.isInstalled);
    }
}

// Root started with a user's HOME (as sudo -E does) leaves the user's folder the user's: the
// folders it makes there, the copies it puts in them and the settings it rewrites all belong to
// the user after, so that the user's next start can write them.
TEST(VBSettingsFolderTest, RootWithAUsersHomeLeavesTheUsersFilesTheUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start with another account's HOME";
    for (const bool hasSettings : {false, true}) {
        SCOPED_TRACE(hasSettings ? "the user's settings, naming files beside the program"
                                 : "a first start");
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), kReadOnly | QFileDevice::WriteOwner));
        const QString program = dir.filePath("bin");
        const QString home = dir.filePath("home");
        const QString user = home + "/.config/tool";
        ASSERT_TRUE(QDir().mkpath(program));
        // Laid out as an installation lays it out.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("share/tool")));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_EQ(chown(QFile::encodeName(home), kNobody, kNoGroup), 0);
        Write(program + "/tool.ini", "[admin]\r\n");
        Write(program + "/tool.rtf", "{rtf}");
        Write(program + "/letter.rtf", "{letter}");
        if (hasSettings) {
            ASSERT_TRUE(QDir().mkpath(user));
            for (const QString &made : {home + "/.config", user})
                ASSERT_EQ(chown(QFile::encodeName(made), kNobody, kNoGroup), 0);
            Write(user + "/tool.ini", "[Data]\r\nCover=" + program.toUtf8() + "/letter.rtf\r\n");
            ASSERT_TRUE(QFile::setPermissions(user + "/tool.ini",
                                              QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            ASSERT_EQ(chown(QFile::encodeName(user + "/tool.ini"), kNobody, kNoGroup), 0);
        }
        EXPECT_EQ(VBSettingsFolder::ChooseFor(program, "tool", user, true, nullptr), user);
        QStringList made = {home + "/.config", user, user + "/tool.ini"};
        made << (hasSettings ? user + "/letter.rtf" : user + "/tool.rtf");
        for (const QString &path : made) {
            SCOPED_TRACE(path.toStdString());
            ASSERT_TRUE(QFileInfo::exists(path));
            EXPECT_EQ(QFileInfo(path).ownerId(), kNobody);
            EXPECT_EQ(QFileInfo(path).groupId(), kNoGroup);
        }
        if (hasSettings) {
            struct stat st = {};
            ASSERT_EQ(stat(QFile::encodeName(user + "/tool.ini"), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(Read(user + "/tool.ini"),
                      "[Data]\r\nCover=" + user.toUtf8() + "/letter.rtf\r\n");
        }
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
