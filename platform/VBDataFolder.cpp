#include "VBDataFolder.h"

#include "VBApp.h"

#include <QDir>
#include <QFileInfo>

QString VBFindDataFolder(const char *variable, const QString &besideProgram,
                         const QString &fallback)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).absoluteFilePath();
    return VBDemoDataFolder(besideProgram, fallback);
}

QString VBDemoDataFolder(const QString &besideProgram, const QString &fallback)
{
    QString beside = QDir::cleanPath(VBApp::Path() + u'/' + besideProgram);
    if (QFileInfo(beside).isDir() || fallback.isEmpty())
        return beside;
    return fallback;
}
