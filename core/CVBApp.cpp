/*
 * Builds the paths and texts that identify an application from the VBAppInfo it is handed, and
 * opens the help file. ShowHelpFile asks for the quoted name, which in turn comes from the search
 * in HelpFilePath, so a change to that search reaches all three.
 */
#include "CVBApp.h"

#include "CVBWinAPIShell.h"
#include "VBDataFolder.h"

#include <QFileInfo>

namespace {

// Adds the separator only where it is lacking: "/" gives "/app.ini" and "/opt/x" gives
// "/opt/x/app.ini".
QString InFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QString CVBApp::ProgramTitle(const QString &sTitle) const
{
    return Trap(sTitle, [&] { return sTitle; });
}

QString CVBApp::IniFileNameForAppDirectory(const VBAppInfo &app) const
{
    return Trap(QString(),
                [&] { return InFolder(app.Path, app.EXEName + QStringLiteral(".ini")); });
}

QString CVBApp::SWVersionMajorMinor(const VBAppInfo &app) const
{
    // The parts are plain numbers without padding, so 9 and 10 give "9.10", which sorts before
    // "9.3" as text.
    return QString::number(app.Major) + u'.' + QString::number(app.Minor);
}

QString CVBApp::HelpFileNameForAppDirectory(const VBAppInfo &app) const
{
    return u'"' + HelpFilePath(app) + u'"';
}

QString CVBApp::HelpFilePath(const VBAppInfo &app) const
{
    QString beside = InFolder(app.Path, app.HelpFile);
    if (QFileInfo::exists(beside))
        return beside;
    const QString shipped = VBProgramDataFolder(app.Path);
    if (shipped.isEmpty())
        return beside;
    QString installed = InFolder(shipped, app.HelpFile);
    // When neither file exists the path beside the executable is returned, so the result names a
    // file but does not prove that it is there.
    return QFileInfo::exists(installed) ? installed : beside;
}

bool CVBApp::ShowHelpFile(qint32 hWnd, const VBAppInfo &app) const
{
    return CVBWinAPIShell().ShellRunAppForFile(hWnd, HelpFileNameForAppDirectory(app));
}

QString CVBApp::StrCompanyContactInfo() const
{
    return StrCompanyAddress + QStringLiteral("\r\nE-MAIL:  ") + StrCompanyEmail +
           QStringLiteral("\r\nNET:  ") + StrCompanyURL;
}
