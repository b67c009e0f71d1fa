#include "CVBApp.h"
#include "CVBWinAPIShell.h"
#include "CoreTestFiles.h"
#include "TestSupport.h"
#include "VBApp.h"
#include "VBShell.h"

#include <gtest/gtest.h>

namespace {

// Records what the shell was asked to open.
struct RecordingShell : VBShellProvider
{
    RecordingShell() { VBShell::SetProvider(this); }
    ~RecordingShell() override { VBShell::SetProvider(nullptr); }
    bool OpenFile(const QString &filePath) override
    {
        opened << filePath;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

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
    const QString ini = app.IniFileNameForAppDirectory();
    EXPECT_TRUE(ini.endsWith(u"/tests/core/core_tests.ini"_qs)) << ini.toStdString();
    EXPECT_EQ(ini, VBApp::Path() + u"/core_tests.ini"_qs);
    EXPECT_EQ(app.HelpFileNameForAppDirectory(), u'"' + VBApp::Path() + u"/qv_help.html\""_qs);
}

TEST(CVBAppTest, ShowsTheHelpFileOnlyWhenThereIsOne)
{
    RecordingShell shell;
    ScratchFolder dir;
    const VBAppInfo tool = Tool(dir.Folder());
    const CVBApp app;
    EXPECT_FALSE(app.ShowHelpFile(1, tool));
    EXPECT_TRUE(shell.opened.isEmpty());

    const QString help = dir.Write(QStringLiteral("qv_help.html"), "<html/>");
    EXPECT_TRUE(app.ShowHelpFile(1, tool));
    EXPECT_EQ(shell.opened, QStringList{help});
    shell.answer = false; // no program for the file
    EXPECT_FALSE(app.ShowHelpFile(1, tool));
}

TEST(CVBWinAPIShellTest, OpensTheFileItselfWithOrWithoutQuotes)
{
    RecordingShell shell;
    ScratchFolder dir;
    const QString report = dir.Write(QStringLiteral("report; rm -rf $HOME.html"), "<p/>");
    const CVBWinAPIShell api;
    EXPECT_TRUE(api.ShellRunAppForFile(1, report));
    EXPECT_TRUE(api.ShellRunAppForFile(1, u'"' + report + u'"'));
    EXPECT_FALSE(api.ShellRunAppForFile(1, QString()));
    EXPECT_FALSE(api.ShellRunAppForFile(1, u"\"\""_qs));
    EXPECT_FALSE(api.ShellRunAppForFile(1, dir.Path(QStringLiteral("missing.html"))));
    EXPECT_EQ(shell.opened, QStringList({report, report}));

    VBShell::SetProvider(nullptr); // nothing can open files
    EXPECT_FALSE(api.ShellRunAppForFile(1, report));
}

} // namespace
