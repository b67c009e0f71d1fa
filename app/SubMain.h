#pragma once

#include "FVBMDIOLBill.h"
#include "VBAppInfo.h"

#include <functional>
#include <memory>

// Start-up: names the settings file and the cover document after the executable, creates the
// application object and the data engine, and loads, places, shows and binds the main window.
// Returns the window, or nothing when an error ended start-up (the window is then unloaded).
// `onStepDone`, called after each numbered step, lets tests make start-up fail half-way.
std::unique_ptr<FVBMDIOLBill> Main(const VBAppInfo &app = VBAppInfo::Running(),
                                   const std::function<void(int nStep)> &onStepDone = {});
