#pragma once

#include "CVBObj.h"
#include "VBTrapForms.h"

#include <QString>
#include <memory>
#include <optional>
#include <source_location>

// Base of the program's objects: each has one reporter, got on first use, and traps its
// routines through it (VBTrapForms).
class VBReportingObject : public VBObject, public VBTrapForms<VBReportingObject>
{
public:
    const std::shared_ptr<CVBObj> &VBObj() const
    {
        if (!m_vbObj)
            m_vbObj = NewVBObj();
        return m_vbObj;
    }

protected:
    // The reporter of this object: its own by default; an object that reports through another
    // object's reporter gives that one.
    virtual std::shared_ptr<CVBObj> NewVBObj() const { return std::make_shared<CVBObj>(); }

private:
    friend class VBTrapForms<VBReportingObject>;
    CVBObj &TrapReporter() const { return *VBObj(); }

    mutable std::shared_ptr<CVBObj> m_vbObj;
};
