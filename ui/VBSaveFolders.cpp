/*
 * Proposes the folder a save dialog opens in and the name it offers. LastUsed reads the folder
 * kept for an extension, StartFolder turns such a path into a usable one, and Remember writes back
 * the folder of a saved file. DocumentTitle composes a readable title, and FileTitle makes a title
 * fit for a file name. Nothing is cached here, so the settings file is the only state.
 */
#include "VBSaveFolders.h"

#include "CVBFileINI.h"
#include "VBUserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace VBSaveFolders {

namespace {

const QString kSection = QStringLiteral("VBSaveFolders");

// One entry per kind of file, named by its extension.
QString KeyOf(const QString &sExt)
{
    const QString ext = sExt.trimmed().toLower();
    // " PDF " and "pdf" share the entry "pdf"; a blank extension is kept under "Any".
    return ext.isEmpty() ? QStringLiteral("Any") : ext;
}

} // namespace

QString StartFolder(const QString &sLastUsed)
{
    // A relative path would be resolved against the current directory, so it is refused even if
    // such a folder exists there.
    if (!sLastUsed.isEmpty() && QDir::isAbsolutePath(sLastUsed) && QFileInfo(sLastUsed).isDir())
        return QDir::cleanPath(sLastUsed);
    QString documents = VBUserFolders::Documents();
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return VBUserFolders::Current().Home;
}

QString DocumentTitle(const QString &sContactInfo, const QString &sGroup, const QString &sDateRange)
{
    QString about;
    // Blank leading lines are skipped: "\n Room 4 \nEast" with the range "May" gives "Room 4
    // (May)".
    for (const QString &line : sContactInfo.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) {
            about = line.trimmed();
            break;
        }
    if (about.isEmpty())
        about = sGroup.trimmed();
    const QString range = sDateRange.trimmed();
    if (about.isEmpty())
        return range.isEmpty() ? QStringLiteral("Report") : range;
    return range.isEmpty() ? about : about + QStringLiteral(" (") + range + QLatin1Char(')');
}

QString FileTitle(const QString &sTitle)
{
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    // Each refused character gets its own dash: "a/b: c" becomes "a-b- c".
    QString name = QString(sTitle).replace(unsafe, QStringLiteral("-")).trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.trimmed();
}

QString LastUsed(const CVBFileINI *pVBFileINI, const QString &sExt)
{
    if (!pVBFileINI || pVBFileINI->FileName.isEmpty())
        return QString();
    return pVBFileINI->VBWinAPIRegistryAndIni()->IniGetPrivateProfileString(
        kSection, KeyOf(sExt), QString(), CVBWinAPIRegistryAndIni::constIniStringSizeDefault,
        pVBFileINI->FileName);
}

void Remember(const CVBFileINI *pVBFileINI, const QString &sExt, const QString &sFileName)
{
    if (!pVBFileINI || pVBFileINI->FileName.isEmpty() || sFileName.isEmpty())
        return;
    const QString folder = QFileInfo(sFileName).absolutePath();
    // An unchanged folder costs a read but no write to the settings file.
    if (folder == LastUsed(pVBFileINI, sExt))
        return;
    pVBFileINI->VBWinAPIRegistryAndIni()->IniWritePrivateProfileString(
        kSection, KeyOf(sExt), folder, pVBFileINI->FileName);
}

} // namespace VBSaveFolders
