#pragma once

#include "VBReportingObject.h"

#include <QString>
#include <memory>

class CVBQuorvelData;

// Base of the engine's collaborators: each owns one task of the engine and reaches the others
// through it. A collaborator reports through the engine's reporter and under the engine's name,
// so a report reads the same whichever collaborator made it.
class CVBQuorvelDataPart : public VBReportingObject
{
public:
    explicit CVBQuorvelDataPart(CVBQuorvelData &rEngine)
        : m_engine(rEngine)
    {
    }
    CVBQuorvelDataPart(const CVBQuorvelDataPart &) = delete;
    CVBQuorvelDataPart &operator=(const CVBQuorvelDataPart &) = delete;

    QString TypeName() const override;

protected:
    CVBQuorvelData &Engine() const { return m_engine; }
    std::shared_ptr<CVBObj> NewVBObj() const override;

private:
    CVBQuorvelData &m_engine;
};
