#include "VBSettingsFolder.h"

#include "VBFileRead.h"
#include "VBFileWrite.h"
#include "VBProfile.h"
#include "VBSettingsFolder_p.h"
#include "VBText.h"
#include "VBUserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace VBSettingsFolder {

namespace {

// The files the program writes by itself, by their endings after the program's name.
constexpr const char *kEndings[] = {".ini", ".rtf"};

// Where the user's settings remember which settings file beside a program they were told of.
const QString kSection = QStringLiteral("VBSettingsFolder");
const QString kToldKey = QStringLiteral("ToldOf");

// Where the system keeps installed programs; a folder that is one of them through links is.
constexpr const char *kInstalledFolders[] = {"/usr/bin", "/usr/local/bin"};

// Files are replaced through a new file beside them: the folder must be writable, and a file
// already there writable too, as the replacing write checks.
bool IsWritableThere(const QString &sFolder, const QString &sFile)
{
    return VBFileWrite::WhyNotWritable(QDir(sFolder).filePath(sFile)).isEmpty();
}

// Copies a file of the program's folder into the user's, once; a copy of a file the user could
// not write is made writable. Written as the program writes its files, so that root running
// with a user's HOME leaves the copy to the user.
void CopyOnce(const QString &sFrom, const QString &sTo)
{
    if (!QFileInfo(sFrom).isFile() || QFileInfo::exists(sTo))
        return;
    const std::optional<QByteArray> bytes = VBFileRead::Whole(sFrom, nullptr);
    if (!bytes || !VBFileWrite::Whole(sTo, *bytes, nullptr))
        return;
    QFile::setPermissions(sTo, QFile::permissions(sFrom) | QFileDevice::ReadOwner |
                                   QFileDevice::WriteOwner);
}

// Names of files in the program's folder, as the copied settings hold them (the report format
// and the cover), become the same names in the user's folder, and those files come along: the
// program's folder is never written to. What the settings remember of the file beside the
// program names it as it is.
void MoveNamesToUserFolder(const QString &sSettings, const QDir &program, const QDir &user)
{
    const QString programPath = QDir::cleanPath(program.absolutePath());
    for (const QString &section : VBProfile::SectionNames(sSettings)) {
        if (VBText::EqualsNoCase(section, kSection))
            continue;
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

QString Notice(const QFileInfo &beside, bool bIsInstalled, const QString &settings,
               bool bIsFirstUse)
{
    const QString why = bIsInstalled
                            ? QStringLiteral("an installed program keeps its files out of the "
                                             "folder it is installed in")
                            : QStringLiteral("you may not write it or its folder");
    const QString then =
        bIsFirstUse
            ? QStringLiteral("Your settings are kept in \"%1\" from now on, starting from a copy "
                             "of it.")
            : QStringLiteral("Your settings are kept in \"%1\", which already holds settings: "
                             "those are used, not the ones beside the program.");
    return QStringLiteral("The settings file beside the program, \"%1\", is not written to: %2. ")
               .arg(QDir::toNativeSeparators(beside.absoluteFilePath()), why) +
           then.arg(QDir::toNativeSeparators(settings));
}

} // namespace

bool IsInstalled(const QString &sProgramFolder)
{
    const QString folder = QFileInfo(sProgramFolder).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    for (const char *installed : kInstalledFolders) {
        if (folder == QFileInfo(QLatin1String(installed)).canonicalFilePath())
            return true;
    }
    return false;
}

QString Choose(const QString &sProgramFolder, const QString &sEXEName, const QString &sUserFolder,
               QString *sNotice)
{
    return ChooseFor(sProgramFolder, sEXEName, sUserFolder, IsInstalled(sProgramFolder), sNotice);
}

QString ChooseFor(const QString &sProgramFolder, const QString &sEXEName,
                  const QString &sUserFolder, bool bIsInstalled, QString *sNotice)
{
    const QString settingsName = sEXEName + QStringLiteral(".ini");
    const QDir program(sProgramFolder);
    const QFileInfo beside(program.filePath(settingsName));
    const bool isBesideUsable =
        !bIsInstalled && beside.isFile() && IsWritableThere(sProgramFolder, settingsName);
    if (isBesideUsable || sUserFolder.isEmpty())
        return sProgramFolder;
    const QDir user(sUserFolder);
    const QString settings = user.filePath(settingsName);
    // Saving then fails and says so: the program's folder is no place for them.
    if (!VBFileWrite::MakeFolders(sUserFolder, nullptr))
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
    // The user's own file is told of once: when it was copied, or else at the first start
    // that leaves it for settings already kept in the user's folder.
    const QString besidePath = beside.absoluteFilePath();
    if (sNotice && beside.isFile() && beside.ownerId() == geteuid() &&
        VBProfile::ReadValue(settings, kSection, kToldKey) != besidePath) {
        *sNotice = Notice(beside, bIsInstalled, settings, isFirstUse);
        VBProfile::WriteValue(settings, kSection, kToldKey, besidePath);
    }
    return sUserFolder;
}

QString UserFolder(const QString &sEXEName)
{
    const QString config = VBUserFolders::Current().Config;
    return config.isEmpty() ? QString() : QDir(config).filePath(sEXEName);
}

} // namespace VBSettingsFolder
