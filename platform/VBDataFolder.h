#pragma once

#include <QString>

// Where a stand-in finds the folder of its data: the folder the environment variable names,
// else the demo folder `demoFolder` the program ships (see VBDemoDataFolder).
QString VBFindDataFolder(const char *variable, const QString &demoFolder);
// The demo data the program ships, by the name of its folder ("store"), in the program's data
// folder (VBProgramDataFolder); where there is none, the place an installed program's data
// would take, share/quorvel/ beside its bin/.
QString VBDemoDataFolder(const QString &demoFolder);
// The folder of what the program ships beside itself (its demo data and help): share/quorvel/
// in the nearest of the program's folder `programFolder` and the folders above it that holds
// one, as an installed program (bin/ beside share/), a portable copy of it and a build (whose
// programs lie in its folder and below) have it; "" when none has.
QString VBProgramDataFolder(const QString &programFolder);
