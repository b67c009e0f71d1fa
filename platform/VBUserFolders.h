#pragma once

#include <QString>

// The folders of the account the program runs for, as Qt finds them, so that the program and
// Qt's own dialogs agree. Root runs only on folders of its own (VBRootEnvironment).
namespace VBUserFolders {

struct Folders
{
    QString Home;
    // $XDG_CONFIG_HOME, by default Home/.config.
    QString Config;
};

// The running program's folders.
Folders Current();

// The documents folder, where save dialogs start.
QString Documents();

} // namespace VBUserFolders
