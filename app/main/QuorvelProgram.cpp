/*
 * Brings the program up and decides beforehand whether it may start at all. StartQuorvel runs the
 * installers first, settles the folder in the identity it hands to Main, and shows the collected
 * notices only once a window exists. RefusesRootsEnvironment needs no QApplication, so it can run
 * before one is built.
 */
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
    // A folder named by the caller is taken as it is, and the notice then stays empty.
    app.Path = sSettingsFolder.isEmpty()
                   ? VBSettingsFolder::Choose(app.Path, app.EXEName,
                                              VBSettingsFolder::UserFolder(app.EXEName), &notice)
                   : sSettingsFolder;
    std::unique_ptr<FVBMDIOLBill> window = Main(app);
    // Without a window the notice is dropped.
    if (window && !notice.isEmpty())
        VBMsgBox::Show(notice, vbOKOnly | vbInformation, app.Title);
    // What start-up could not read of the settings files, told once the window is there.
    if (const QStringList unread = VBProfile::TakeNotices(); window && !unread.isEmpty())
        VBMsgBox::ShowList(
            QStringLiteral("%1 read its settings, with these notices:").arg(app.Title), unread,
            app.Title);
    return window;
}

bool RefusesRootsEnvironment()
{
    // The effective user counts, so a program raised to root by sudo is checked too.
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
    // Standard error has the text already, so the box's result does not matter and the refusal
    // stands either way.
    if (VBRootEnvironment::HasOwnDisplay(env))
        ShowRefusalBox(title, text);
    return true;
}
