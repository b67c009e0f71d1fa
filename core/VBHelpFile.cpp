#include "VBHelpFile.h"

#include "VBMsgBox.h"

#include <QDir>
#include <QFileInfo>

namespace VBHelpFile {

bool ShowOrSay(const CVBApp &rApp, qint32 hWnd, const VBAppInfo &app)
{
    if (rApp.ShowHelpFile(hWnd, app))
        return true;
    const QString file = QDir::toNativeSeparators(rApp.HelpFilePath(app));
    const QString prompt =
        QFileInfo::exists(file)
            ? QStringLiteral("No browser could be found to show the help file %1.").arg(file)
            : QStringLiteral("The help file %1 is missing: it belongs beside the program.")
                  .arg(file);
    VBMsgBox::Show(prompt, vbOKOnly | vbExclamation, app.Title);
    return false;
}

} // namespace VBHelpFile
