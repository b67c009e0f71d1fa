/*
 * Turns a failed attempt to show help into one of two warnings, looking for the file only after
 * the attempt has failed.
 */
#include "VBHelpFile.h"

#include "VBMsgBox.h"

#include <QDir>
#include <QFileInfo>

namespace VBHelpFile {

bool ShowOrSay(const CVBApp &rApp, qint32 hWnd, const VBAppInfo &app)
{
    if (rApp.ShowHelpFile(hWnd, app))
        return true;
    // The existence test and both messages use this one path, so the box names exactly the file
    // looked for.
    const QString file = QDir::toNativeSeparators(rApp.HelpFilePath(app));
    if (QFileInfo::exists(file))
        SayNoBrowser(QStringLiteral("the help file ") + file, app.Title);
    else
        VBMsgBox::Show(
            QStringLiteral("The help file %1 is missing: it belongs beside the program.").arg(file),
            vbOKOnly | vbExclamation, app.Title);
    return false;
}

void SayNoBrowser(const QString &sWhat, const QString &sTitle)
{
    VBMsgBox::Show(QStringLiteral("No browser could be found to show %1.").arg(sWhat),
                   vbOKOnly | vbExclamation, sTitle);
}

} // namespace VBHelpFile
