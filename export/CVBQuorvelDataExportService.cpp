#include "CVBQuorvelDataExportService.h"

void CVBQuorvelDataExportService::Install()
{
    IVBAppServices::InstallExport([] { return std::make_shared<CVBQuorvelDataExportService>(); });
}
