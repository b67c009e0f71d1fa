#pragma once

#include "CVBObj.h"
#include "VBTrap.h"

#include <QString>
#include <memory>
#include <optional>
#include <source_location>

// Base of the program's objects: each has one reporter, got on first use, and traps its
// routines through it. A routine's failure is reported under the name of the function that
// calls Trap; the forms taking a name are for a routine whose reported name differs.
class VBReportingObject : public VBObject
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

    template <class R, VBTrapBodyOf<R> F>
    R Trap(R def, F &&body,
           const std::source_location &where = std::source_location::current()) const
    {
        return VBTrap(*VBObj(), this, where, std::move(def), std::forward<F>(body));
    }
    template <VBTrapVoidBody F>
    void Trap(F &&body, const std::source_location &where = std::source_location::current()) const
    {
        VBTrap(*VBObj(), this, where, std::forward<F>(body));
    }
    template <class R, VBTrapBodyOf<R> F> R Trap(const VBRoutine &routine, R def, F &&body) const
    {
        return VBTrap(*VBObj(), this, routine, std::move(def), std::forward<F>(body));
    }
    template <VBTrapVoidBody F> void Trap(const VBRoutine &routine, F &&body) const
    {
        VBTrap(*VBObj(), this, routine, std::forward<F>(body));
    }
    void Assert(const VBRoutine &routine = std::source_location::current(),
                const std::optional<QString> &detail = std::nullopt) const
    {
        VBObj()->HandleAssert(this, routine.Name(), detail);
    }

private:
    mutable std::shared_ptr<CVBObj> m_vbObj;
};
