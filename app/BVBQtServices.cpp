#include "BVBQtServices.h"

#include "FVBLogon.h"
#include "VBDesktopBrowser.h"
#include "VBDoEvents.h"
#include "VBHtmlWindow.h"
#include "VBKeyboard.h"
#include "VBMsgBox.h"
#include "VBQtMsgBoxProvider.h"
#include "VBRootEnvironment.h"
#include "VBScreenFit.h"
#include "VBShell.h"

#include <QCoreApplication>
#include <QIcon>
#include <QStandardPaths>

#include <unistd.h>

namespace {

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
    // Root reads no theme that another account may change (a theme names further folders).
    if (::geteuid() == 0)
        paths.removeIf([](const QString &dir) {
            return !dir.startsWith(u':') &&
                   !VBRootEnvironment::Examine(dir, VBRootEnvironment::Kind::Folder).IsOwn();
        });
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
    // The files it opens, the help and saved reports, are HTML: they go to a web browser; root
    // starts no other program, and shows them in a window of its own.
    static VBDesktopBrowser browser;
    static VBHtmlWindow window;
    if (::geteuid() == 0)
        VBShell::SetProvider(&window);
    else
        VBShell::SetProvider(&browser);
    InstallLogonForm();
    VBDoEvents::SetHook([] { QCoreApplication::processEvents(); });
    // Every window and dialog opens within the screen, Qt's own ones too.
    VBScreenFit::Install();
    // Return, Enter and Shift+F10 do the same in every window, Qt's own dialogs too.
    VBKeyboard::Install();
    UseSystemIconTheme();
}
