#pragma once

#include <QString>

// Where a stand-in finds the folder of its data: the folder the environment variable names,
// else `besideProgram` (a path relative to the program's folder) when that folder exists, else
// `fallback` (the source tree's demo folder, or "" for none, which gives the folder beside
// the program).
QString VBFindDataFolder(const char *variable, const QString &besideProgram,
                         const QString &fallback);
// The same without the environment variable: the demo data the program ships.
QString VBDemoDataFolder(const QString &besideProgram, const QString &fallback);
