#pragma once

#include "CVBControl.h"
#include "VBReportingObject.h"

#include <memory>

// Base of the toolkit objects that have no reporter of their own: each owns one CVBControl,
// made on first use, and reports its errors and assertions through that object's reporter.
class VBControlOwner : public VBReportingObject
{
public:
    const CVBControlRef &VBControl() const
    {
        if (!m_vbControl)
            m_vbControl = std::make_shared<CVBControl>();
        return m_vbControl;
    }

protected:
    std::shared_ptr<CVBObj> NewVBObj() const override { return VBControl()->VBObj(); }

private:
    mutable CVBControlRef m_vbControl;
};
