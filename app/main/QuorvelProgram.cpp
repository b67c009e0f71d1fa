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
#include "VBSettingsFolder.h"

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
    std::unique_ptr<FVBMDIOLBill> window = Main(app);
    if (window && !notice.isEmpty())
        VBMsgBox::Show(notice, vbOKOnly | vbInformation, app.Title);
    // What start-up could not read of the settings files, told once the window is there.
    if (const QStringList unread = VBProfile::TakeNotices(); window && !unread.isEmpty())
        VBMsgBox::ShowList(QStringLiteral("Some settings could not be read:"), unread, app.Title);
    return window;
}
