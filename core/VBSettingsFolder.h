#pragma once

#include <QString>

// Where the program keeps the files it writes by itself, all named after it: the settings file
// (which holds the report format too, unless another file is chosen) and the cover text. An
// installed program never writes under the folder it is installed in: its files live in the
// user's configuration folder for the program. Only a copy or a build whose folder already
// holds a settings file the user may write keeps its files beside itself.
namespace VBSettingsFolder {

// The folder for the program sEXEName in sProgramFolder: the program's folder when it holds a
// settings file that the user may write, in a folder the user may write, and the program is
// not an installed one (IsInstalled), whoever runs it; else sUserFolder. The user's folder is
// made when it is chosen, and on its first use (no settings file there yet) it starts from
// copies of the program's files beside the program, which are never written to. Names of files
// in the program's folder in the user's settings become the same names in the user's folder,
// and those files are copied there. When a settings file of the user's own beside the program
// is left for the user's folder, *sNotice (if given) says so and why, once for that file: on
// the first use of the user's folder, or, when that folder already held settings, which are
// kept, at the first start from then on. The program's folder when sUserFolder is "".
QString Choose(const QString &sProgramFolder, const QString &sEXEName, const QString &sUserFolder,
               QString *sNotice = nullptr);

// Whether the program lies where the system keeps installed programs (/usr/bin, /usr/local/bin,
// or a folder that is one of them through links), as the Debian package and `cmake --install`
// with its usual prefix put it. A copy elsewhere is none, whatever its layout.
bool IsInstalled(const QString &sProgramFolder);

// The user's configuration folder for the program: $XDG_CONFIG_HOME (by default ~/.config),
// then the program's name.
QString UserFolder(const QString &sEXEName);

} // namespace VBSettingsFolder
