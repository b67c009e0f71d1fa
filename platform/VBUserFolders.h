#pragma once

#include <QProcessEnvironment>
#include <QString>

// The folders of the account the program runs for: where it keeps its files and takes its
// choices from. Root runs on its own home, as the account database names it, when the
// environment names a HOME, XDG_CONFIG_HOME, XDG_DATA_HOME or XDG_CACHE_HOME that another
// account may change (as `sudo -E` and `su` without "-" leave them): what lies there is that
// account's to change, so root neither takes its settings and programs from there nor writes
// there by itself. The environment itself is left as it is; the folders are computed.
namespace VBUserFolders {

struct Folders
{
    QString Home;
    // $XDG_CONFIG_HOME, by default Home/.config.
    QString Config;
    // $XDG_DATA_HOME, by default Home/.local/share.
    QString Data;
    // The variable of the environment that root set aside, and its folder; "" when none.
    QString SetAsideName;
    QString SetAside;
    // Why: the other account's part in it ("a folder of alice").
    QString SetAsideWhy;
};

// The running program's folders: the environment's, as Qt reads them, unless root sets them
// aside for its own home.
Folders Current();

// The folders of root (bIsRoot) or another account in the environment env; root's own home is
// sRootHome, taken when a folder of the environment is not root's own.
Folders For(bool bIsRoot, const QProcessEnvironment &env, const QString &sRootHome);

// Root's home as the account database names it.
QString RootHome();

// "" when the folder is root's own: neither it, nor a folder on its way, nor a link it passes
// lies where an account other than root may change it (a folder not there yet counts as its
// nearest folder that is); else what lets another account in ("a folder of alice").
QString WhyNotRootsOwn(const QString &sFolder);

// The documents folder, where save dialogs start: the desktop's, or Documents in root's own home
// when the environment's was set aside.
QString Documents();

} // namespace VBUserFolders
