#pragma once

#include "CVBControl.h"
#include "VBTrap.h"

#include <memory>

// Base of the toolkit objects that have no reporter of their own: each owns one CVBControl,
// made on first use, and reports its errors and assertions through that object's reporter.
class VBControlOwner : public VBObject
{
public:
    const CVBControlRef &VBControl() const
    {
        if (!m_vbControl)
            m_vbControl = std::make_shared<CVBControl>();
        return m_vbControl;
    }
    const std::shared_ptr<CVBObj> &VBObj() const { return VBControl()->VBObj(); }

protected:
    template <class R, class F> R Trap(const QString &method, R def, F &&body) const
    {
        return VBTrap(*VBObj(), this, method, std::move(def), std::forward<F>(body));
    }
    template <class F> void Trap(const QString &method, F &&body) const
    {
        VBTrap(*VBObj(), this, method, std::forward<F>(body));
    }
    void Assert(const QString &method, const std::optional<QString> &detail = std::nullopt) const
    {
        VBObj()->HandleAssert(this, method, detail);
    }

private:
    mutable CVBControlRef m_vbControl;
};
