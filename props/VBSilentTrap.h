#pragma once

#include "VBTrapCore.h"

#include <utility>

// The trap of a body that has no one to report to (the export settings' copies, the main window's
// last steps at exit): a failure ends the body where it happened, what was done so far stays,
// and nobody hears of it.
template <class F> void VBSilentTrap(F &&body) noexcept
{
    VBTrapReport([](const VBErr &) {}, std::forward<F>(body));
}
