#include "BVBDataSources.h"

#include "CVBActData.h"
#include "CVBNotesData.h"
#include "CVBOLData.h"
#include "CVBOrgData.h"
#include "CVBQuorvelData.h"
#include "VBActDatabase.h"
#include "VBNotesSession.h"
#include "VBOLApplication.h"

void InstallDataSources()
{
    RegisterOutlookStandIn();
    RegisterActStandIn();
    RegisterNotesStandIn();
    CVBQuorvelData::SetDataSrcFactory([](qint32 nDataSrc) -> IVBQuorvelDataSrcRef {
        switch (nDataSrc) {
        case 1:
            return std::make_shared<CVBOLData>();
        case 2:
            return std::make_shared<CVBOrgData>();
        case 3:
            return std::make_shared<CVBActData>();
        case 4:
            return std::make_shared<CVBNotesData>();
        default:
            return nullptr;
        }
    });
}
