#include "VBUserFolders.h"

#include "VBPathWalk_p.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>
#include <pwd.h>
#include <unistd.h>

namespace VBUserFolders {

namespace {

// The folders of the environment that Qt and the libraries below it take the user's files
// from; an empty one counts as not set, as they take it.
constexpr const char *kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

Folders Under(const QString &home)
{
    Folders folders;
    folders.Home = home;
    folders.Config = QDir(home).filePath(QStringLiteral(".config"));
    folders.Data = QDir(home).filePath(QStringLiteral(".local/share"));
    return folders;
}

} // namespace

QString RootHome()
{
    std::array<char, 4096> buffer{};
    struct passwd entry = {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(0, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QStringLiteral("/root");
}

QString WhyNotRootsOwn(const QString &sFolder)
{
    if (!QDir::isAbsolutePath(sFolder))
        return QStringLiteral("a folder named from wherever the program starts");
    const VBPathWalk::Folder folder = VBPathWalk::Walk(sFolder, false);
    if (!folder.Fault.isEmpty())
        return folder.Fault;
    return folder.OpenToOthers;
}

Folders For(bool bIsRoot, const QProcessEnvironment &env, const QString &sRootHome)
{
    if (bIsRoot) {
        for (const char *variable : kVariables) {
            const QString name = QLatin1String(variable);
            const QString folder = env.value(name);
            if (folder.isEmpty())
                continue;
            if (const QString why = WhyNotRootsOwn(folder); !why.isEmpty()) {
                Folders own = Under(sRootHome);
                own.SetAsideName = name;
                own.SetAside = folder;
                own.SetAsideWhy = why;
                return own;
            }
        }
    }
    Folders folders = Under(env.value(QStringLiteral("HOME"), QStringLiteral("/")));
    if (const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME")); !config.isEmpty())
        folders.Config = config;
    if (const QString data = env.value(QStringLiteral("XDG_DATA_HOME")); !data.isEmpty())
        folders.Data = data;
    return folders;
}

Folders Current()
{
    if (::geteuid() == 0) {
        Folders own = For(true, QProcessEnvironment::systemEnvironment(), RootHome());
        if (!own.SetAside.isEmpty())
            return own;
    }
    // As Qt finds them, so that the program and Qt's own dialogs agree.
    Folders folders;
    folders.Home = QDir::homePath();
    folders.Config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    folders.Data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folders;
}

QString Documents()
{
    const Folders folders = Current();
    if (!folders.SetAside.isEmpty())
        return QDir(folders.Home).filePath(QStringLiteral("Documents"));
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace VBUserFolders
