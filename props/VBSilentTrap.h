#pragma once

#include "VBTrapCore.h"

#include <utility>

// The trap of the export settings' copies, which have no reporter: a failure ends the body where
// it happened, what was done so far stays, and nobody hears of it.
template <class F> void VBSilentTrap(F &&body) noexcept
{
    VBTrapReport([](const VBErr &) {}, std::forward<F>(body));
}
