#pragma once

#include "CVBObj.h"
#include "VBTrap.h"

#include <QString>
#include <memory>

// Base of the program's objects: each owns one reporter, made on first use, and traps its
// routines through it.
class VBReportingObject : public VBObject
{
public:
    const std::shared_ptr<CVBObj> &VBObj() const
    {
        if (!m_vbObj)
            m_vbObj = std::make_shared<CVBObj>();
        return m_vbObj;
    }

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
    mutable std::shared_ptr<CVBObj> m_vbObj;
};
