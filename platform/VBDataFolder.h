#pragma once

#include <QString>

// Where a stand-in finds the folder of its data: the folder the environment variable names,
// else the demo folder `demoFolder` the program ships (see VBDemoDataFolder).
QString VBFindDataFolder(const char *variable, const QString &demoFolder);
// The demo data the program ships, by the name of its folder ("store"): beside the program's
// folder in data/ (a build), else in share/<program's name>/ beside an installed program's bin/,
// else the demo folder in data/ of the source tree the program was built from (in a build that
// names none, the folder in data/ beside the program's folder).
QString VBDemoDataFolder(const QString &demoFolder);
