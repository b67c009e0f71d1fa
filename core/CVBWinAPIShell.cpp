/*
 * Cleans up a file name, checks that the file exists and hands its absolute path to the shell
 * layer.
 */
#include "CVBWinAPIShell.h"

#include "VBShell.h"

#include <QFileInfo>

bool CVBWinAPIShell::ShellRunAppForFile(qint32 hWnd, const QString &sFileName) const
{
    Q_UNUSED(hWnd);
    return Trap(false, [&] {
        QString name = sFileName.trimmed();
        // A quoted "a b.txt" has 9 characters; mid(1, 7) drops both quotes.
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        if (name.isEmpty())
            return false;
        const QFileInfo file(name);
        if (!file.exists())
            return false;
        return VBShell::OpenFile(file.absoluteFilePath());
    });
}
