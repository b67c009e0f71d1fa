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
    if (!sSettingsFolder.isEmpty())
        app.Path = sSettingsFolder;
    return Main(app);
}
