#pragma once

#include <QString>

// Where a stand-in finds the folder of its data: the folder the environment variable names,
// else the demo folder `demoFolder` the program ships (see VBDemoDataFolder).
QString VBFindDataFolder(const char *variable, const QString &demoFolder, const QString &fallback);
// The demo data the program ships, by the name of its folder ("store"): beside the program's
// folder in data/ (a build), else in share/<program's name>/ beside an installed program's bin/,
// else `fallback` (the source tree's demo folder, or "" for none, which gives the folder in
// data/).
QString VBDemoDataFolder(const QString &demoFolder, const QString &fallback);
// The demo folder `demoFolder` in data/ of the source tree the program was built from, or "" for
// a build that does not name it.
QString VBSourceDataFolder(const QString &demoFolder);
