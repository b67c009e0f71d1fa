#pragma once

#include <QString>

// Where the program keeps the files it writes by itself, all named after it: the settings file
// (which holds the report format too, unless another file is chosen) and the cover text. Beside
// the program when the program may write them there (a portable copy, a build); otherwise, as
// when installed in a system folder, in the user's configuration folder for the program.
namespace VBSettingsFolder {

// The folder for the program sEXEName in sProgramFolder: the program's folder when it is
// writable and holds no settings file the user may not write, else sUserFolder. That folder is
// made when it is chosen, and on its first use (no settings file there yet) it starts from
// copies of the program's files beside the program, which are never written to. The program's
// folder still, when sUserFolder cannot be made.
QString Choose(const QString &sProgramFolder, const QString &sEXEName, const QString &sUserFolder);

// The user's configuration folder for the program: $XDG_CONFIG_HOME (by default ~/.config),
// then the program's name.
QString UserFolder(const QString &sEXEName);

} // namespace VBSettingsFolder
