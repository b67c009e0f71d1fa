#include "BVBDataSources.h"

#include "CVBNotesData.h"
#include "CVBOLData.h"
#include "CVBOrgData.h"
#include "CVBQuorvelData.h"
#include "VBNotesSession.h"
#include "VBOLApplication.h"

void InstallDataSources()
{
    RegisterOutlookStandIn();
    RegisterNotesStandIn();
    CVBQuorvelData::SetDataSrcFactory([](qint32 nDataSrc) -> IVBQuorvelDataSrcRef {
        if (nDataSrc == 1)
            return std::make_shared<CVBOLData>();
        if (nDataSrc == 2)
            return std::make_shared<CVBOrgData>();
        if (nDataSrc == 4)
            return std::make_shared<CVBNotesData>();
        return nullptr;
    });
}
