#include "VBDataFolder.h"

#include "VBApp.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The demo folder in data/ of the source tree the program was built from, "" for none.
QString SourceDataFolder(const QString &demoFolder)
{
#ifdef QUORVEL_SOURCE_DATA
    return QStringLiteral(QUORVEL_SOURCE_DATA "/") + demoFolder;
#else
    // The fuzz targets compile this source without the library's settings: no source tree.
    Q_UNUSED(demoFolder);
    return QString();
#endif
}

} // namespace

QString VBFindDataFolder(const char *variable, const QString &demoFolder)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).absoluteFilePath();
    return VBDemoDataFolder(demoFolder);
}

QString VBDemoDataFolder(const QString &demoFolder)
{
    QString beside = QDir::cleanPath(VBApp::Path() + QStringLiteral("/../data/") + demoFolder);
    if (QFileInfo(beside).isDir())
        return beside;
    QString installed = QDir::cleanPath(VBApp::Path() + QStringLiteral("/../share/") +
                                        VBApp::EXEName() + u'/' + demoFolder);
    if (QFileInfo(installed).isDir())
        return installed;
    const QString source = SourceDataFolder(demoFolder);
    return source.isEmpty() ? beside : source;
}
