#include "BVBDataSources.h"

#include "CVBOLData.h"
#include "CVBQuorvelData.h"
#include "VBOLApplication.h"

void InstallDataSources()
{
    RegisterOutlookStandIn();
    CVBQuorvelData::SetDataSrcFactory([](qint32 nDataSrc) -> IVBQuorvelDataSrcRef {
        if (nDataSrc == 1)
            return std::make_shared<CVBOLData>();
        return nullptr;
    });
}
