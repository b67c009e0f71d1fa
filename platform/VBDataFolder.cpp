#include "VBDataFolder.h"

#include "VBApp.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The data folder below `folder`, named as the installation names it, not after the running
// executable: a renamed copy of the program, or a test program, finds it all the same.
QString DataFolderBelow(const QString &folder)
{
    return QDir::cleanPath(folder + QStringLiteral("/share/quorvel"));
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
    QString shipped = VBProgramDataFolder(VBApp::Path());
    if (shipped.isEmpty())
        shipped = DataFolderBelow(VBApp::Path() + QStringLiteral("/.."));
    return shipped + u'/' + demoFolder;
}

QString VBProgramDataFolder(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return QString();
    QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    for (;;) {
        QString data = DataFolderBelow(folder);
        if (QFileInfo(data).isDir())
            return data;
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            return QString();
        folder = above;
    }
}
