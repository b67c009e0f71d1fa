#pragma once

#include <functional>

// Letting pending window events run. The main window installs a hook that runs Qt's event
// loop once; without one, each call is only counted.
namespace VBDoEvents {

void Run();
void SetHook(std::function<void()> hook);
long long CallCount();

} // namespace VBDoEvents
