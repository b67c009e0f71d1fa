#include "BVBQtServices.h"

#include "FVBLogon.h"
#include "VBDoEvents.h"
#include "VBMsgBox.h"
#include "VBQtMsgBoxProvider.h"
#include "VBShell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Files open in the desktop's program for them: HTML, the help file and saved reports, in its
// browser. False when the desktop names none.
class DesktopShell : public VBShellProvider
{
public:
    bool OpenFile(const QString &filePath) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
    }
};

// Outside a desktop that names its icon theme (on VNC, or on X without a desktop) Qt looks in no
// theme or only in the bare "hicolor", which has no pictures for the explorer: the system's icon
// folders are searched, and Debian's own theme stands in.
void UseSystemIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(dir))
            paths << dir;
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

} // namespace

void InstallQtServices()
{
    static VBQtMsgBoxProvider provider;
    VBMsgBox::SetProvider(&provider);
    static DesktopShell shell;
    VBShell::SetProvider(&shell);
    InstallLogonForm();
    VBDoEvents::SetHook([] { QCoreApplication::processEvents(); });
    UseSystemIconTheme();
}
