#include "VBSettingsFolder.h"

#include "VBProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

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

bool IsRoot()
{
    return geteuid() == 0;
}

// Copies a file of the program's folder into the user's, once; a copy of a file the user could
// not write is made writable.
void CopyOnce(const QString &sFrom, const QString &sTo)
{
    if (!QFileInfo(sFrom).isFile() || QFileInfo::exists(sTo) || !QFile::copy(sFrom, sTo))
        return;
    QFile::setPermissions(sTo, QFile::permissions(sTo) | QFileDevice::ReadOwner |
                                   QFileDevice::WriteOwner);
}

// Names of files in the program's folder, as the copied settings hold them (the report format
// and the cover), become the same names in the user's folder, and those files come along: the
// program's folder is never written to.
void MoveNamesToUserFolder(const QString &sSettings, const QDir &program, const QDir &user)
{
    const QString programPath = QDir::cleanPath(program.absolutePath());
    for (const QString &section : VBProfile::SectionNames(sSettings)) {
        const QStringList entries =
            VBProfile::ReadSection(sSettings, section).split(QChar(0), Qt::SkipEmptyParts);
        for (const QString &entry : entries) {
            const qsizetype equals = entry.indexOf(u'=');
            if (equals <= 0)
                continue;
            const QString value = entry.mid(equals + 1).trimmed();
            const QFileInfo named(value);
            if (value.isEmpty() || !named.isAbsolute() ||
                QDir::cleanPath(named.absolutePath()) != programPath)
                continue;
            const QString moved = user.filePath(named.fileName());
            CopyOnce(named.absoluteFilePath(), moved);
            VBProfile::WriteValue(sSettings, section, entry.left(equals), moved);
        }
    }
}

} // namespace

bool IsInstalled(const QString &sProgramFolder, const QString &sEXEName)
{
    const QDir program(sProgramFolder);
    return program.dirName() == QStringLiteral("bin") &&
           QFileInfo(program.filePath(QStringLiteral("../share/") + sEXEName)).isDir();
}

QString Choose(const QString &sProgramFolder, const QString &sEXEName, const QString &sUserFolder,
               QString *sNotice)
{
    const QString settingsName = sEXEName + QStringLiteral(".ini");
    const QDir program(sProgramFolder);
    const QFileInfo beside(program.filePath(settingsName));
    const bool isBesideUsable = beside.isFile() && IsWritableThere(sProgramFolder, settingsName) &&
                                !(IsRoot() && IsInstalled(sProgramFolder, sEXEName));
    if (isBesideUsable || sUserFolder.isEmpty())
        return sProgramFolder;
    const QDir user(sUserFolder);
    const QString settings = user.filePath(settingsName);
    // Saving then fails and says so: the program's folder is no place for them.
    if (!QDir().mkpath(sUserFolder))
        return sUserFolder;
    const bool isFirstUse = !QFileInfo::exists(settings);
    // An administrator's defaults, or the user's own read-only settings, beside the program:
    // the user's own copies start from them.
    if (isFirstUse) {
        for (const char *ending : kEndings) {
            const QString name = sEXEName + QLatin1String(ending);
            CopyOnce(program.filePath(name), user.filePath(name));
        }
    }
    // Settings copied by earlier versions may still name files beside the program.
    if (QFileInfo::exists(settings))
        MoveNamesToUserFolder(settings, program, user);
    if (isFirstUse && sNotice && beside.isFile() && beside.ownerId() == geteuid()) {
        *sNotice = QStringLiteral("The settings file beside the program, \"%1\", is not written "
                                  "to: %2. Your settings are kept in \"%3\" from now on, "
                                  "starting from a copy of it.")
                       .arg(QDir::toNativeSeparators(beside.absoluteFilePath()),
                            IsInstalled(sProgramFolder, sEXEName)
                                ? QStringLiteral("an installed program keeps its files out of "
                                                 "the folder it is installed in")
                                : QStringLiteral("you may not write it or its folder"),
                            QDir::toNativeSeparators(settings));
    }
    return sUserFolder;
}

QString UserFolder(const QString &sEXEName)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : QDir(config).filePath(sEXEName);
}

} // namespace VBSettingsFolder
