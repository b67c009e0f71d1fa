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
    return window;
}
