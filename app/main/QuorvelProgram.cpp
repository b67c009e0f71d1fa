#include "QuorvelProgram.h"

#include "BVBDataSources.h"
#include "BVBQtServices.h"
#include "BVBVersionInfo.h"
#include "CVBPrintOptionsService.h"
#include "CVBPrintPreviewService.h"
#include "CVBPrintReportService.h"
#include "CVBQuorvelDataExportService.h"
#include "SubMain.h"
#include "VBAppInfo.h"
#include "VBMsgBox.h"
#include "VBProfile.h"
#include "VBRefusalBox.h"
#include "VBRootEnvironment.h"
#include "VBSettingsFolder.h"
#include "VBUserFolders.h"

#include <QGuiApplication>
#include <QSettings>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <unistd.h>

std::unique_ptr<FVBMDIOLBill> StartQuorvel(const QString &sSettingsFolder)
{
    InitVersionInfo();
    InstallQtServices();
    InstallDataSources();
    CVBPrintReportService::Install();
    CVBPrintPreviewService::Install();
    CVBPrintOptionsService::Install();
    CVBQuorvelDataExportService::Install();
    // The identity is read after InitVersionInfo, which names the program.
    VBAppInfo app = VBAppInfo::Running();
    // The files the program writes by itself go where it may write them.
    QString notice;
    app.Path = sSettingsFolder.isEmpty()
                   ? VBSettingsFolder::Choose(app.Path, app.EXEName,
                                              VBSettingsFolder::UserFolder(app.EXEName), &notice)
                   : sSettingsFolder;
    // Root on another account's HOME is told once where its settings are kept instead.
    const QString homeNotice = sSettingsFolder.isEmpty()
                                   ? VBSettingsFolder::HomeNotice(app.Path, app.EXEName, app.Title)
                                   : QString();
    std::unique_ptr<FVBMDIOLBill> window = Main(app);
    for (const QString &told : {homeNotice, notice})
        if (window && !told.isEmpty())
            VBMsgBox::Show(told, vbOKOnly | vbInformation, app.Title);
    // What start-up could not read of the settings files, told once the window is there.
    if (const QStringList unread = VBProfile::TakeNotices(); window && !unread.isEmpty())
        VBMsgBox::ShowList(
            QStringLiteral("%1 read its settings, with these notices:").arg(app.Title), unread,
            app.Title);
    return window;
}

bool RefusesRootsEnvironment()
{
    if (::geteuid() != 0)
        return false;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList findings = VBRootEnvironment::Findings(env);
    if (findings.isEmpty())
        return false;
    const QString title = QStringLiteral("Quorvel");
    const QString text = VBRootEnvironment::Refusal(findings, title);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    if (VBRootEnvironment::HasOwnDisplay(env))
        ShowRefusalBox(title, text);
    return true;
}

std::vector<char *> PrepareToolkit(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    const VBUserFolders::Folders folders = VBUserFolders::Current();
    if (!folders.SetAside.isEmpty()) {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folders.Config);
        FcConfigEnableHome(FcFalse);
        // The desktop's theme names no plug-in then, and Qt's own theme outranks the one the
        // environment names.
        QGuiApplication::setDesktopSettingsAware(false);
        static char themeOption[] = "-platformtheme";
        static char theme[] = "generic";
        arguments.push_back(themeOption);
        arguments.push_back(theme);
    }
    arguments.push_back(nullptr);
    return arguments;
}
