/*
 * Asks Qt for the account's home, configuration and documents folders at each call and keeps
 * nothing between calls.
 */
#include "VBUserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace VBUserFolders {

Folders Current()
{
    Folders folders;
    folders.Home = QDir::homePath();
    folders.Config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folders;
}

QString Documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace VBUserFolders
