/*
 * Answers a collaborator's type name and reporter with the engine's own.
 */
#include "CVBQuorvelDataPart.h"

#include "CVBQuorvelData.h"

QString CVBQuorvelDataPart::TypeName() const
{
    return m_engine.TypeName();
}

std::shared_ptr<CVBObj> CVBQuorvelDataPart::NewVBObj() const
{
    return m_engine.VBObj();
}
