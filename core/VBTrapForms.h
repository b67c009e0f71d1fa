#pragma once

#include "CVBObj.h"
#include "VBTrap.h"

#include <QString>
#include <concepts>
#include <optional>
#include <source_location>
#include <utility>

// The trap forms of the program's objects, written once: a routine's failure is reported through
// the reporter that Derived gives (Derived::TrapReporter()) under the name of the function that
// calls Trap; the forms taking a name are for a routine whose reported name differs, and the form
// with `onFailure` also runs a clean-up after a failure. An object whose reporter belongs to
// another object (a data source reports through its record) takes the same forms.
template <class Derived> class VBTrapForms
{
protected:
    template <class R, VBTrapBodyOf<R> F>
    R Trap(R def, F &&body,
           const std::source_location &where = std::source_location::current()) const
    {
        return VBTrap(Reporter(), Self(), where, std::move(def), std::forward<F>(body));
    }
    template <VBTrapVoidBody F>
    void Trap(F &&body, const std::source_location &where = std::source_location::current()) const
    {
        VBTrap(Reporter(), Self(), where, std::forward<F>(body));
    }
    template <class R, VBTrapBodyOf<R> F> R Trap(const VBRoutine &routine, R def, F &&body) const
    {
        return VBTrap(Reporter(), Self(), routine, std::move(def), std::forward<F>(body));
    }
    template <VBTrapVoidBody F> void Trap(const VBRoutine &routine, F &&body) const
    {
        VBTrap(Reporter(), Self(), routine, std::forward<F>(body));
    }
    template <class R, VBTrapBodyOf<R> F, std::invocable G>
    R Trap(const VBRoutine &routine, R def, F &&body, G &&onFailure) const
    {
        bool isFailed = true;
        R result = VBTrap(Reporter(), Self(), routine, def, [&]() -> R {
            R r = body();
            isFailed = false;
            return r;
        });
        if (isFailed)
            onFailure();
        return result;
    }
    void Assert(const VBRoutine &routine = std::source_location::current(),
                const std::optional<QString> &detail = std::nullopt) const
    {
        Reporter().HandleAssert(Self(), routine.Name(), detail);
    }

private:
    const Derived *Self() const { return static_cast<const Derived *>(this); }
    CVBObj &Reporter() const { return Self()->TrapReporter(); }
};
