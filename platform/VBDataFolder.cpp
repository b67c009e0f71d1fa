#include "VBDataFolder.h"

#include "VBApp.h"

#include <QDir>
#include <QFileInfo>

QString VBFindDataFolder(const char *variable, const QString &demoFolder, const QString &fallback)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).absoluteFilePath();
    return VBDemoDataFolder(demoFolder, fallback);
}

QString VBDemoDataFolder(const QString &demoFolder, const QString &fallback)
{
    QString beside = QDir::cleanPath(VBApp::Path() + QStringLiteral("/../data/") + demoFolder);
    if (QFileInfo(beside).isDir())
        return beside;
    QString installed = QDir::cleanPath(VBApp::Path() + QStringLiteral("/../share/") +
                                        VBApp::EXEName() + u'/' + demoFolder);
    if (QFileInfo(installed).isDir())
        return installed;
    return fallback.isEmpty() ? beside : fallback;
}

QString VBSourceDataFolder(const QString &demoFolder)
{
#ifdef QUORVEL_SOURCE_DATA
    return QStringLiteral(QUORVEL_SOURCE_DATA "/") + demoFolder;
#else
    // The fuzz targets compile this source without the library's settings: no source tree.
    return QString();
#endif
}
