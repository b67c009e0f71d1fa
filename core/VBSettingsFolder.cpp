#include "VBSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace VBSettingsFolder {

namespace {

// The files the program writes by itself, by their endings after the program's name.
constexpr const char *kEndings[] = {".ini", ".rtf"};

// Files are replaced through a new file beside them: the folder must be writable, and a file
// already there writable too, as the replacing write checks.
bool IsWritableThere(const QString &sFolder, const QString &sFile)
{
    const QFileInfo folder(sFolder);
    const QFileInfo file(QDir(sFolder).filePath(sFile));
    return folder.isDir() && folder.isWritable() && (!file.exists() || file.isWritable());
}

} // namespace

QString Choose(const QString &sProgramFolder, const QString &sEXEName, const QString &sUserFolder)
{
    const QString settingsName = sEXEName + QStringLiteral(".ini");
    if (IsWritableThere(sProgramFolder, settingsName) || sUserFolder.isEmpty())
        return sProgramFolder;
    if (!QDir().mkpath(sUserFolder))
        return sProgramFolder;
    const QDir user(sUserFolder);
    if (QFileInfo::exists(user.filePath(settingsName)))
        return sUserFolder;
    // An administrator's defaults beside the program: the user's own copies start from them.
    const QDir program(sProgramFolder);
    for (const char *ending : kEndings) {
        const QString name = sEXEName + QLatin1String(ending);
        const QString from = program.filePath(name);
        const QString to = user.filePath(name);
        if (!QFileInfo(from).isFile() || QFileInfo::exists(to) || !QFile::copy(from, to))
            continue;
        // A copy keeps the permissions of a file the user could not write.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner |
                                      QFileDevice::WriteOwner);
    }
    return sUserFolder;
}

QString UserFolder(const QString &sEXEName)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : QDir(config).filePath(sEXEName);
}

} // namespace VBSettingsFolder
