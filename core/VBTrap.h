#pragma once

#include "CVBObj.h"
#include "VBTrapCore.h"

#include <QString>
#include <utility>

// The error trap at a routine's boundary: a runtime failure inside `body` is reported through
// `reporter` with the failing object and the routine's name, and the routine's default is
// returned. Nothing crosses the boundary.
template <class R, class F>
R VBTrap(CVBObj &reporter, const VBObject *obj, const VBRoutine &routine, R def, F &&body)
{
    return VBTrapReport([&](const VBErr &err) { reporter.HandleErr(&err, obj, routine.Name()); },
                        std::move(def), std::forward<F>(body));
}

template <class F>
void VBTrap(CVBObj &reporter, const VBObject *obj, const VBRoutine &routine, F &&body)
{
    VBTrapReport([&](const VBErr &err) { reporter.HandleErr(&err, obj, routine.Name()); },
                 std::forward<F>(body));
}
