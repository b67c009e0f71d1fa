/*
 * Takes a fixed table of environment variables, breaks each value into paths as its use demands,
 * and asks a lookup whether those paths are root's own. Findings puts every "no" into a sentence,
 * and Refusal joins the sentences into the message. Examine, the default lookup, judges folders by
 * a VBPathWalk walk and hands files to ExamineFile, which follows a link in the last place itself
 * and comes back to Examine for folders. The verdict travels as a Why, and nothing is kept between
 * calls.
 */
#include "VBRootEnvironment.h"

#include "VBPathWalk_p.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace VBRootEnvironment {

namespace {

// How the program's libraries take a variable: one folder or file, a list of folders, bus
// addresses, or the print server (a host, or a socket when it names a path).
enum class Use { Folder, Folders, File, Temporary, Bus, PrintServer };

struct Variable
{
    // Also opens every finding about the variable; Refusal recognises the X authority by it.
    const char *Name;
    Use As;
};

// Qt, GLib, libdbus, libxcb and libcups read these; libcups also reads LOCALEDIR for its messages.
constexpr Variable kVariables[] = {
    {"HOME", Use::Folder},
    {"XDG_CONFIG_HOME", Use::Folder},
    {"XDG_DATA_HOME", Use::Folder},
    {"XDG_STATE_HOME", Use::Folder},
    {"XDG_CACHE_HOME", Use::Folder},
    {"XDG_RUNTIME_DIR", Use::Folder},
    {"XDG_CONFIG_DIRS", Use::Folders},
    {"XDG_DATA_DIRS", Use::Folders},
    {"XAUTHORITY", Use::File},
    {"DBUS_SESSION_BUS_ADDRESS", Use::Bus},
    {"DBUS_STARTER_ADDRESS", Use::Bus},
    {"AT_SPI_BUS_ADDRESS", Use::Bus},
    {"CUPS_SERVER", Use::PrintServer},
    {"CUPS_SERVERROOT", Use::Folder},
    {"CUPS_DATADIR", Use::Folder},
    {"CUPS_STATEDIR", Use::Folder},
    {"CUPS_SERVERBIN", Use::Folder},
    {"LOCALEDIR", Use::Folder},
    {"TMPDIR", Use::Temporary},
};

// As the system resolves links before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// Follows a comma in Finding, so it is worded as a description and not as a sentence.
const QString kCannotTell = QStringLiteral("an address whose owner root cannot tell");

// Works on the text alone: "/run/bus" gives "/run", and "/bus" gives "/".
QString Above(const QString &sPath)
{
    const qsizetype slash = sPath.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : sPath.left(slash);
}

// A fault comes first and carries no Place, since its text stands by itself. Missing is left to
// the callers: a path not made yet passes when nothing on the way to it is open.
Why FromWalk(const VBPathWalk::Folder &folder)
{
    if (!folder.Fault.isEmpty())
        return {QString(), folder.Fault};
    if (!folder.OpenToOthers.isEmpty())
        return {folder.OpenToOthersAt, folder.OpenToOthers};
    return {};
}

// Walks the folder above, then looks at the last name inside it. links counts the links followed
// so far, and Examine starts it at 0.
Why ExamineFile(const QString &sPath, int links)
{
    QString path = sPath;
    // "/root/auth/" would otherwise end in an empty name. A lone "/" stays.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // These do not split into a folder and an entry in it, so the whole path is walked as a
    // folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return Examine(path, Kind::Folder);
    const VBPathWalk::Folder folder = VBPathWalk::Walk(Above(path), false);
    // When the folder itself is missing, so is the file, and why is then already the full answer.
    if (Why why = FromWalk(folder); !why.IsOwn() || !folder.Missing.isEmpty())
        return why;
    struct stat entry = {};
    // Looks the name up in the folder the walk opened, not by the path again, so the entry belongs
    // to the very folder that was judged. Without AT_SYMLINK_NOFOLLOW a link would never be seen
    // as one. A missing file is root's own, as root would be the one to make it.
    if (::fstatat(folder.Fd, QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Why{} : Why{QString(), qt_error_string(errno)};
    if (S_ISLNK(entry.st_mode)) {
        // A link in a folder of root's own leads where root chose.
        const QString target = VBPathWalk::LinkTarget(folder, name);
        if (target.isEmpty())
            return {QString(), qt_error_string(errno)};
        // Links that point at each other would recurse without end. Counting from 0, forty links
        // are followed and the next one gives ELOOP.
        if (links >= kMaxLinks)
            return {QString(), qt_error_string(ELOOP)};
        // A relative target counts from the folder that holds the link: "../x/auth" in /root/a
        // becomes "/root/a/../x/auth". The target goes through all the checks anew.
        return ExamineFile(target.startsWith(u'/') ? target : folder.Path + u'/' + target,
                           links + 1);
    }
    if (S_ISDIR(entry.st_mode))
        return Examine(path, Kind::Folder);
    const QString what =
        S_ISSOCK(entry.st_mode) ? QStringLiteral("a socket") : QStringLiteral("a file");
    // The owner is judged before the mode, because an owner can change the mode at will. For a
    // file of root's, mode 0660 reads "that its group may write" and 0666 "that every account may
    // write": the wider right is named when both are there.
    if (entry.st_uid != 0)
        return {path, what + QStringLiteral(" of ") + VBPathWalk::AccountName(entry.st_uid)};
    // Whoever may write a socket may only talk to it; whoever may write a file may change it.
    if (!S_ISSOCK(entry.st_mode) && (entry.st_mode & (S_IWGRP | S_IWOTH)))
        return {path,
                what + ((entry.st_mode & S_IWOTH) ? QStringLiteral(" that every account may write")
                                                  : QStringLiteral(" that its group may write"))};
    return {};
}

// The D-Bus address syntax escapes bytes as %XX.
QString Unescaped(const QString &sValue)
{
    // "%2Ftmp%2Fbus" becomes "/tmp/bus". The escapes stand for bytes, so they are undone before
    // the bytes are read as a file name.
    return QFile::decodeName(QByteArray::fromPercentEncoding(sValue.toUtf8()));
}

// The socket a bus address leads to, or "" when root cannot tell who listens there (an abstract
// socket, a network address, a program that starts a bus).
QString BusSocket(const QString &sAddress, const QProcessEnvironment &env)
{
    // "unix:path=/run/user/0/bus,guid=ab" gives "/run/user/0/bus"; "tcp:host=..." stops here with
    // "".
    const qsizetype colon = sAddress.indexOf(u':');
    if (colon < 0 || sAddress.left(colon) != QLatin1String("unix"))
        return QString();
    // The first pair that names a socket decides; other keys, such as guid or abstract, are passed
    // over.
    for (const QString &pair : sAddress.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = pair.left(equals);
        QString value = equals < 0 ? QString() : Unescaped(pair.mid(equals + 1));
        if (key == QLatin1String("path"))
            return value;
        if (key == QLatin1String("runtime") && value == QLatin1String("yes")) {
            // The value comes from the same env that is being judged, not from the process:
            // "/run/user/0" gives "/run/user/0/bus".
            const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
            return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/bus");
        }
    }
    return QString();
}

// sValue is the whole variable, sEntry the part of it the user is shown, and sChecked the path
// that was looked up.
QString Finding(const QString &sName, const QString &sValue, const QString &sEntry,
                const QString &sChecked, const Why &why)
{
    // "is" when the entry is the whole value, "names" when it is one of a list. The arg calls here
    // fill both places in one pass, so a "%2" inside a path is not taken for a place to fill.
    const QString named = sEntry == sValue ? QStringLiteral("%1 is %2").arg(sName, sEntry)
                                           : QStringLiteral("%1 names %2").arg(sName, sEntry);
    if (why.Place.isEmpty())
        return QStringLiteral("%1: %2.").arg(named, why.Text);
    if (why.Place == sChecked || why.Place == sEntry)
        return QStringLiteral("%1, %2.").arg(named, why.Text);
    // The open place lies elsewhere on the way: "HOME is /home/bob/x, and /home/bob is a folder of
    // bob."
    return QStringLiteral("%1, and %2 is %3.").arg(named, why.Place, why.Text);
}

} // namespace

Why Examine(const QString &sPath, Kind kind)
{
    // Answered without a look at the disk, since the folder such a path starts from is not fixed.
    // Place is the path itself, so the finding reads as one sentence.
    if (!QDir::isAbsolutePath(sPath))
        return {sPath, kind == Kind::File
                           ? QStringLiteral("a file named from wherever the program starts")
                           : QStringLiteral("a folder named from wherever the program starts")};
    if (kind == Kind::File)
        return ExamineFile(sPath, 0);
    const VBPathWalk::Folder folder = VBPathWalk::Walk(sPath, false);
    Why why = FromWalk(folder);
    // Root's files in a sticky folder of root's are root's to replace; a name not made yet there
    // is anyone's to make.
    if (kind == Kind::Temporary && !why.IsOwn() && why.Place == folder.Path &&
        folder.Missing.isEmpty() && folder.Fault.isEmpty()) {
        // Reached when the folder exists and is itself the open place; one further up the path
        // still counts against it. The open descriptor is asked, and if fstat fails the verdict
        // stands.
        struct stat here = {};
        if (::fstat(folder.Fd, &here) == 0 && VBPathWalk::OpenToOthers(here, 0).isEmpty())
            return {};
    }
    return why;
}

QStringList Findings(const QProcessEnvironment &env, const Lookup &lookup)
{
    QStringList findings;
    for (const Variable &variable : kVariables) {
        const QString name = QLatin1String(variable.Name);
        // Unset and empty both come back as an empty text, so one test skips both.
        const QString value = env.value(name);
        if (value.isEmpty())
            continue;
        // sEntry is what the finding shows and sPath what is looked up; they differ for a bus,
        // where the path is taken out of the address.
        const auto check = [&](const QString &sEntry, const QString &sPath, Kind kind) {
            if (const Why why = lookup(sPath, kind); !why.IsOwn())
                findings << Finding(name, value, sEntry, sPath, why);
        };
        switch (variable.As) {
        case Use::Folder:
            check(value, value, Kind::Folder);
            break;
        case Use::Temporary:
            check(value, value, Kind::Temporary);
            break;
        case Use::File:
            check(value, value, Kind::File);
            break;
        case Use::Folders:
            // Every folder of the list is judged by itself, so one variable can give several
            // findings.
            for (const QString &folder : value.split(u':', Qt::SkipEmptyParts))
                check(folder, folder, Kind::Folder);
            break;
        case Use::PrintServer:
            // A host name is the machine's print server; only a path leads to a socket.
            if (value.startsWith(u'/'))
                check(value, value, Kind::File);
            break;
        case Use::Bus:
            // A bus variable may hold several addresses to try in turn, so each must pass.
            for (const QString &address : value.split(u';', Qt::SkipEmptyParts)) {
                // An address without a socket path becomes a finding without asking lookup.
                const QString socket = BusSocket(address, env);
                if (socket.isEmpty())
                    findings << Finding(name, value, address, address, {address, kCannotTell});
                else
                    check(address, socket, Kind::File);
            }
            break;
        }
    }
    return findings;
}

QString Refusal(const QStringList &findings, const QString &sTitle)
{
    QString text = QStringLiteral("%1 does not start: it runs as root, and its environment names "
                                  "what another account owns or may change.\n")
                       .arg(sTitle);
    // Added after arg has run on the fixed text, so a "%1" in a path stays as it is.
    for (const QString &finding : findings)
        text += QStringLiteral("  ") + finding + u'\n';
    text += QStringLiteral("Run %1 as the account whose files these are, or as root with root's "
                           "own home and environment: sudo -i, or su -, then start it.\n")
                .arg(sTitle);
    // sudo -i keeps XAUTHORITY: the way onto that account's display must be named too.
    if (std::any_of(findings.begin(), findings.end(), [](const QString &finding) {
            // The blank ends the name, so a longer name with the same beginning does not match.
            return finding.startsWith(QLatin1String("XAUTHORITY "));
        }))
        text += QStringLiteral("On another account's display, root needs no X authority of that "
                               "account's: let root in there (xhost +si:localuser:root), and start "
                               "%1 as root without XAUTHORITY (env -u XAUTHORITY).\n")
                    .arg(sTitle);
    return text;
}

bool HasOwnDisplay(const QProcessEnvironment &env, const Lookup &lookup)
{
    if (env.value(QStringLiteral("DISPLAY")).isEmpty())
        return false;
    QString authority = env.value(QStringLiteral("XAUTHORITY"));
    // The fallback applies to an empty XAUTHORITY too, as to one not set.
    if (authority.isEmpty()) {
        const QString home = env.value(QStringLiteral("HOME"));
        // Without a home there is no authority file to read, and so nothing of another account's.
        if (home.isEmpty())
            return true;
        authority = home + QStringLiteral("/.Xauthority");
    }
    return lookup(authority, Kind::File).IsOwn();
}

} // namespace VBRootEnvironment
