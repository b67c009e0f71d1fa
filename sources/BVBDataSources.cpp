#include "BVBDataSources.h"

#include "CVBActData.h"
#include "CVBOLData.h"
#include "CVBQuorvelData.h"
#include "VBActDatabase.h"
#include "VBOLApplication.h"

void InstallDataSources()
{
    RegisterOutlookStandIn();
    RegisterActStandIn();
    CVBQuorvelData::SetDataSrcFactory([](qint32 nDataSrc) -> IVBQuorvelDataSrcRef {
        switch (nDataSrc) {
        case 1:
            return std::make_shared<CVBOLData>();
        case 3:
            return std::make_shared<CVBActData>();
        default:
            return nullptr;
        }
    });
}
