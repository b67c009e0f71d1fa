/*
 * Checks how the application names its ini and help files, writes its version, and has files
 * opened. Tool describes a program in a chosen folder, and ScratchFolder provides real folders
 * where a test decides which files exist. A RecordingShell takes the place of the system's opener
 * as soon as it is constructed: it notes each path it is asked to open and returns the answer set
 * in it. The tests can thus tell a file that was never passed on from one that could not be shown.
 */
#include "CVBApp.h"
#include "CVBWinAPIShell.h"
#include "CoreTestFiles.h"
#include "TestSupport.h"
#include "VBApp.h"
#include "VBHelpFile.h"
#include "VBShell.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// EXEName and Title differ on purpose of telling them apart: the ini file is named after the
// first, while the message box carries the second.
VBAppInfo Tool(const QString &folder, int major = 9, int minor = 3)
{
    VBAppInfo app;
    app.Path = folder;
    app.EXEName = QStringLiteral("Tool");
    app.Title = QStringLiteral("Tool Billing");
    app.Major = major;
    app.Minor = minor;
    return app;
}

TEST(CVBAppTest, NamesTheFilesBesideTheExecutable)
{
    const CVBApp app;
    EXPECT_EQ(app.IniFileNameForAppDirectory(Tool(u"/opt/apps"_qs)), u"/opt/apps/Tool.ini"_qs);
    EXPECT_EQ(app.HelpFileNameForAppDirectory(Tool(u"/opt/apps"_qs)),
              u"\"/opt/apps/qv_help.html\""_qs);
    // The root folder already ends in a slash, so joining must not add another and give
    // "//Tool.ini".
    EXPECT_EQ(app.IniFileNameForAppDirectory(Tool(u"/"_qs)), u"/Tool.ini"_qs);
    EXPECT_EQ(app.ProgramTitle(u"Tool Billing"_qs), u"Tool Billing"_qs);
    EXPECT_EQ(app.StrSWVersionLabel, u"Version"_qs);
}

TEST(CVBAppTest, VersionTextIsMajorDotMinor)
{
    const CVBApp app;
    EXPECT_EQ(app.SWVersionMajorMinor(Tool(u"/opt"_qs, 9, 3)), u"9.3"_qs);
    EXPECT_EQ(app.SWVersionMajorMinor(Tool(u"/opt"_qs, 10, 0)), u"10.0"_qs);
}

TEST(CVBAppTest, TheRunningApplicationIsThisExecutable)
{
    const CVBApp app;
    // Without an argument the running program is described. The expected ending ties this test to
    // an executable named core_tests in a tests/core folder.
    const QString ini = app.IniFileNameForAppDirectory();
    EXPECT_TRUE(ini.endsWith(u"/tests/core/core_tests.ini"_qs)) << ini.toStdString();
    EXPECT_EQ(ini, VBApp::Path() + u"/core_tests.ini"_qs);
    // No help lies beside a test program: it finds the build's, as an installed program does.
    EXPECT_EQ(app.HelpFileNameForAppDirectory(),
              u'"' + QDir::cleanPath(VBApp::Path() + u"/../../share/quorvel/qv_help.html\""_qs));
}

TEST(CVBAppTest, ShowsTheHelpFileOnlyWhenThereIsOne)
{
    RecordingShell shell;
    ScratchFolder dir;
    const VBAppInfo tool = Tool(dir.Folder());
    const CVBApp app;
    // The shell would answer true by default, so this false comes from the missing file alone.
    EXPECT_FALSE(app.ShowHelpFile(1, tool));
    EXPECT_TRUE(shell.opened.isEmpty());

    const QString help = dir.Write(QStringLiteral("qv_help.html"), "<html/>");
    EXPECT_TRUE(app.ShowHelpFile(1, tool));
    // The shell gets the bare path, without the quotes that HelpFileNameForAppDirectory puts round
    // it.
    EXPECT_EQ(shell.opened, QStringList{help});
    shell.answer = false; // no program for the file
    EXPECT_FALSE(app.ShowHelpFile(1, tool));
}

// An installed program's help lies with its data in share/quorvel/ beside its bin/, whatever
// the program is called, and not in share/doc/, which a system may leave out; one beside the
// program comes first.
TEST(CVBAppTest, FindsTheHelpFileBesideTheProgramThenWhereItIsInstalled)
{
    ScratchFolder dir;
    ASSERT_TRUE(QDir(dir.Folder()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(dir.Folder()).mkpath(QStringLiteral("share/quorvel")));
    ASSERT_TRUE(QDir(dir.Folder()).mkpath(QStringLiteral("share/doc/Tool")));
    const VBAppInfo tool = Tool(dir.Path(QStringLiteral("bin")));
    const CVBApp app;
    const QString beside = dir.Path(QStringLiteral("bin/qv_help.html"));
    // No help file exists yet, and the answer falls back to the place beside the program. A
    // returned path is therefore no proof that the file is there.
    EXPECT_EQ(app.HelpFilePath(tool), beside);
    dir.Write(QStringLiteral("share/doc/Tool/qv_help.html"), "<html/>");
    EXPECT_EQ(app.HelpFilePath(tool), beside);
    const QString installed = dir.Write(QStringLiteral("share/quorvel/qv_help.html"), "<html/>");
    EXPECT_EQ(app.HelpFilePath(tool), installed);
    EXPECT_EQ(app.HelpFileNameForAppDirectory(tool), u'"' + installed + u'"');
    dir.Write(QStringLiteral("bin/qv_help.html"), "<html/>");
    EXPECT_EQ(app.HelpFilePath(tool), beside);
}

// The Help commands open the help file, and say why when they cannot: the file is missing, or
// nothing could show it.
TEST(VBHelpFileTest, OpensTheHelpFileOrSaysWhyNot)
{
    struct Case
    {
        const char *name;
        bool isFileThere;
        bool isShellInstalled;
        // What the shell answers if asked. In the "no help file" row it is true, yet a box appears
        // because the shell is never reached.
        bool isOpened;
        bool isShellAsked;
        const char *box; // the start of the box's text; none when it opened
    };
    const Case cases[] = {
        {"a browser shows it", true, true, true, true, nullptr},
        {"no browser for it", true, true, false, true, "No browser could be found to show"},
        {"nothing can open files", true, false, false, false, "No browser could be found"},
        {"no help file", false, true, true, false, "The help file "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgBox boxes;
        RecordingShell shell;
        shell.answer = c.isOpened;
        // This has to follow the construction of shell, which installs itself as the provider.
        if (!c.isShellInstalled)
            VBShell::SetProvider(nullptr);
        ScratchFolder dir;
        const QString help = dir.Path(QStringLiteral("qv_help.html"));
        if (c.isFileThere)
            dir.Write(QStringLiteral("qv_help.html"), "<html></html>");
        const VBAppInfo tool = Tool(dir.Folder());
        EXPECT_EQ(VBHelpFile::ShowOrSay(CVBApp(), 1, tool), !c.box);
        EXPECT_EQ(shell.opened, c.isShellAsked ? QStringList{help} : QStringList());
        if (!c.box) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        // The checks below read shown[0], so a wrong count must stop the test here; the remaining
        // rows are then not run.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].Prompt.startsWith(QLatin1String(c.box)))
            << boxes.shown[0].Prompt.toStdString();
        EXPECT_TRUE(boxes.shown[0].Prompt.contains(help)) << boxes.shown[0].Prompt.toStdString();
        EXPECT_EQ(boxes.shown[0].Style, vbOKOnly | vbExclamation);
        EXPECT_EQ(boxes.shown[0].Title, tool.Title);
    }
}

TEST(CVBWinAPIShellTest, OpensTheFileItselfWithOrWithoutQuotes)
{
    RecordingShell shell;
    ScratchFolder dir;
    // The name holds spaces, a semicolon and $HOME, which a command line would split or expand.
    // The recorded path must match it letter for letter.
    const QString report = dir.Write(QStringLiteral("report; rm -rf $HOME.html"), "<p/>");
    const CVBWinAPIShell api;
    EXPECT_TRUE(api.ShellRunAppForFile(1, report));
    EXPECT_TRUE(api.ShellRunAppForFile(1, u'"' + report + u'"'));
    EXPECT_FALSE(api.ShellRunAppForFile(1, QString()));
    EXPECT_FALSE(api.ShellRunAppForFile(1, u"\"\""_qs));
    EXPECT_FALSE(api.ShellRunAppForFile(1, dir.Path(QStringLiteral("missing.html"))));
    // Just the two calls with an existing file reached the shell, both with the quotes removed.
    // The empty names and the missing file were turned down before it was asked.
    EXPECT_EQ(shell.opened, QStringList({report, report}));

    VBShell::SetProvider(nullptr); // nothing can open files
    EXPECT_FALSE(api.ShellRunAppForFile(1, report));
}

} // namespace
