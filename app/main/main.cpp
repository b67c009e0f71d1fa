#include "BVBDataSources.h"
#include "BVBQtServices.h"
#include "BVBVersionInfo.h"
#include "CVBPrintOptionsService.h"
#include "CVBPrintPreviewService.h"
#include "CVBPrintReportService.h"
#include "CVBQuorvelDataExportService.h"
#include "SubMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    InitVersionInfo();
    InstallQtServices();
    InstallDataSources();
    CVBPrintReportService::Install();
    CVBPrintPreviewService::Install();
    CVBPrintOptionsService::Install();
    CVBQuorvelDataExportService::Install();
    const std::unique_ptr<FVBMDIOLBill> window = Main();
    if (!window)
        return 1;
    return application.exec();
}
