#pragma once

#include "CVBObj.h"

#include <QString>
#include <exception>
#include <new>
#include <type_traits>

// The error trap at a routine's boundary: a runtime failure inside `body` is reported through
// `reporter` with the failing object and the routine's name, and the routine's default is
// returned. Nothing crosses the boundary.
VBErr VBErrFromCurrentException();

template <class R, class F>
R VBTrap(CVBObj &reporter, const VBObject *obj, const QString &method, R def, F &&body)
{
    try {
        return body();
    } catch (...) {
        const VBErr err = VBErrFromCurrentException();
        reporter.HandleErr(&err, obj, method);
    }
    return def;
}

template <class F>
void VBTrap(CVBObj &reporter, const VBObject *obj, const QString &method, F &&body)
{
    try {
        body();
    } catch (...) {
        const VBErr err = VBErrFromCurrentException();
        reporter.HandleErr(&err, obj, method);
    }
}
