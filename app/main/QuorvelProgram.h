#pragma once

#include "FVBMDIOLBill.h"

#include <QString>
#include <memory>

// The program as its main() composes it, so that whatever starts the whole program (main(),
// the journeys that drive it on a display) starts the same one. Needs a QApplication.
//
// Fills the program's identity, puts the window system behind the platform's boxes and dialogs,
// installs the data sources, the report definition, the preview, the print options and the
// export, and opens the main window. The settings file and the cover document lie in
// `sSettingsFolder` when one is named, else where VBSettingsFolder chooses: the user's
// configuration folder for the program, or beside a portable copy that holds a settings file the
// user may write. When settings beside the program are left for the user's folder, the user is
// told once, after the window opened. Returns the window, or nothing when start-up failed (the
// user has been told).
std::unique_ptr<FVBMDIOLBill> StartQuorvel(const QString &sSettingsFolder = QString());

// What main() does first, before any library reads the environment: root whose environment names
// what another account owns or may change (VBRootEnvironment) is told why and how to run the
// program, on standard error and, where it has a display of its own, in a box, and the program
// does not start. Returns whether it refused.
bool RefusesRootsEnvironment();
