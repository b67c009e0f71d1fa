/*
 * Checks how the environment of a program run as root is judged: which variables lead to a path or
 * a bus address that another account owns or may change, how that is worded, and whether a display
 * may be used. Most tests build a QProcessEnvironment by hand and pass it with a scripted lookup
 * to Findings or HasOwnDisplay, so they need none of the named paths on the disk. The last test
 * calls Examine on real files with chosen owners and modes, and is skipped without root. Both ways
 * of looking answer with a Why, whose place and text are empty for what is root's own.
 */
#include "VBRootEnvironment.h"

#include "AsUser.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using VBRootEnvironment::Kind;
using VBRootEnvironment::Why;

// Another account's places, as a lookup that knows them by path and by how they are used; every
// other path is root's own. What the lookup was asked lands in `asked`.
struct Places
{
    // Keyed by how a path is used and the path itself, as in "file /home/bob/bus". A path looked
    // at as the wrong kind misses its entry and passes as root's own, so a case that expects a
    // finding also checks the kind.
    QMap<QString, Why> foreign;
    // Grows with each call in the order of the calls, repeats included, and is never cleared here.
    // A test that compares it needs a Places of its own.
    QStringList asked;
    // The returned function holds a pointer to this object, so the Places must stay alive and in
    // place for as long as the function is used. The tests keep it in a local variable beside the
    // call.
    VBRootEnvironment::Lookup lookup()
    {
        return [this](const QString &path, Kind kind) {
            // Whatever is neither File nor Folder is written as "temp".
            const char *how = kind == Kind::File     ? "file"
                              : kind == Kind::Folder ? "folder"
                                                     : "temp";
            // Recorded before the answer is looked up, so paths of root's own are listed too. An
            // empty path would leave an entry that ends in a space, which the first test looks
            // for.
            asked << QStringLiteral("%1 %2").arg(QLatin1String(how), path);
            // A key that is not in the map gives a default Why with both strings empty, which
            // stands for root's own.
            return foreign.value(QLatin1String(how) + u' ' + path);
        };
    }
};

// The lookup matches whole keys and does not walk up the folders, so each path below /home/bob
// that a case uses has to be listed here. A new case with another path of bob's needs its own
// entry, or it is taken for root's.
Places BobsPlaces()
{
    Places places;
    // The place at fault is /home/bob for each path in the loop. Where it is the path asked about,
    // the finding reads "HOME is /home/bob, a folder of bob."; where it lies above, it reads
    // "TMPDIR is /home/bob/tmp, and /home/bob is a folder of bob."
    const Why bobs{QStringLiteral("/home/bob"), QStringLiteral("a folder of bob")};
    for (const char *path :
         {"folder /home/bob", "folder /home/bob/.config", "folder /home/bob/.local/share",
          "folder /home/bob/.local/state", "folder /home/bob/.cache", "folder /home/bob/share",
          "file /home/bob/.Xauthority", "file /home/bob/bus", "file /home/bob/cups.sock",
          "folder /home/bob/cups", "temp /home/bob/tmp"})
        places.foreign.insert(QLatin1String(path), bobs);
    // Place and path are the same here, which gives the short wording.
    places.foreign.insert(QStringLiteral("folder /run/user/1000"),
                          {QStringLiteral("/run/user/1000"), QStringLiteral("a folder of bob")});
    // Here the folder is root's and only the socket in it is bob's, so the place is the socket
    // itself.
    places.foreign.insert(
        QStringLiteral("file /run/user/0/bob.sock"),
        {QStringLiteral("/run/user/0/bob.sock"), QStringLiteral("a socket of bob")});
    // The fault lies in the parent, /srv/open, and comes from its mode and not from an owner.
    places.foreign.insert(
        QStringLiteral("folder /srv/open/home"),
        {QStringLiteral("/srv/open"), QStringLiteral("a folder that every account may write")});
    // With an empty place the text is a whole statement of its own, and the finding sets it after
    // a colon: "HOME is /home/bob/link: /home/bob/link is a link in ...".
    places.foreign.insert(QStringLiteral("folder /home/bob/link"),
                          {QString(), QStringLiteral("/home/bob/link is a link in a folder of bob, "
                                                     "and root follows no such link")});
    return places;
}

// What root is told for an environment of root's own HOME and one variable more: each variable
// the libraries take a file, a folder or a connection from, each kind of bus address, and the
// forms a value takes (lists, escapes, empty entries).
TEST(VBRootEnvironmentTest, NamesWhatAnotherAccountOwnsOrMayChange)
{
    // A finding says "is" when the value is one path or address, and "names" when it is one entry
    // of several. For "/usr/local/share::/home/bob/share:/usr/share" only the third entry is
    // reported, and the empty second one is passed over. A bus address is quoted as it was given,
    // so b%75s stays escaped in the text although it is looked up as /home/bob/bus.
    const struct
    {
        // Shown by SCOPED_TRACE when the case fails, as all cases share the same expectations.
        const char *name;
        const char *variable;
        const char *value;
        const char *finding; // "" when all is root's own
    } cases[] = {
        {"root's own HOME", "HOME", "/root", ""},
        {"another account's HOME", "HOME", "/home/bob", "HOME is /home/bob, a folder of bob."},
        {"a HOME under a folder every account may write", "HOME", "/srv/open/home",
         "HOME is /srv/open/home, and /srv/open is a folder that every account may write."},
        {"a HOME behind another account's link", "HOME", "/home/bob/link",
         "HOME is /home/bob/link: /home/bob/link is a link in a folder of bob, and root follows "
         "no such link."},
        {"an empty HOME, as unset", "HOME", "", ""},
        {"configuration", "XDG_CONFIG_HOME", "/home/bob/.config",
         "XDG_CONFIG_HOME is /home/bob/.config, and /home/bob is a folder of bob."},
        {"data", "XDG_DATA_HOME", "/home/bob/.local/share",
         "XDG_DATA_HOME is /home/bob/.local/share, and /home/bob is a folder of bob."},
        {"state", "XDG_STATE_HOME", "/home/bob/.local/state",
         "XDG_STATE_HOME is /home/bob/.local/state, and /home/bob is a folder of bob."},
        {"cache", "XDG_CACHE_HOME", "/home/bob/.cache",
         "XDG_CACHE_HOME is /home/bob/.cache, and /home/bob is a folder of bob."},
        {"runtime", "XDG_RUNTIME_DIR", "/run/user/1000",
         "XDG_RUNTIME_DIR is /run/user/1000, a folder of bob."},
        {"root's runtime", "XDG_RUNTIME_DIR", "/run/user/0", ""},
        {"a data folder in a list", "XDG_DATA_DIRS", "/usr/local/share::/home/bob/share:/usr/share",
         "XDG_DATA_DIRS names /home/bob/share, and /home/bob is a folder of bob."},
        {"a configuration folder in a list", "XDG_CONFIG_DIRS", "/home/bob/.config:/etc/xdg",
         "XDG_CONFIG_DIRS names /home/bob/.config, and /home/bob is a folder of bob."},
        {"root's own lists", "XDG_DATA_DIRS", "/usr/local/share:/usr/share", ""},
        {"the X authority", "XAUTHORITY", "/home/bob/.Xauthority",
         "XAUTHORITY is /home/bob/.Xauthority, and /home/bob is a folder of bob."},
        {"root's X authority", "XAUTHORITY", "/root/.Xauthority", ""},
        {"a bus socket in another's folder", "DBUS_SESSION_BUS_ADDRESS",
         "unix:path=/home/bob/bus,guid=0123",
         "DBUS_SESSION_BUS_ADDRESS is unix:path=/home/bob/bus,guid=0123, and /home/bob is a "
         "folder of bob."},
        {"a bus socket of another's", "DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/0/bob.sock",
         "DBUS_SESSION_BUS_ADDRESS is unix:path=/run/user/0/bob.sock, a socket of bob."},
        {"an escaped bus path", "DBUS_SESSION_BUS_ADDRESS", "unix:path=/home/bob/b%75s",
         "DBUS_SESSION_BUS_ADDRESS is unix:path=/home/bob/b%75s, and /home/bob is a folder of "
         "bob."},
        {"root's bus", "DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/0/bus", ""},
        {"the runtime folder's bus", "DBUS_SESSION_BUS_ADDRESS", "unix:runtime=yes", ""},
        {"an abstract socket", "DBUS_SESSION_BUS_ADDRESS", "unix:abstract=/tmp/dbus-x",
         "DBUS_SESSION_BUS_ADDRESS is unix:abstract=/tmp/dbus-x, an address whose owner root "
         "cannot tell."},
        {"a network bus", "DBUS_SESSION_BUS_ADDRESS", "tcp:host=127.0.0.1,port=5555",
         "DBUS_SESSION_BUS_ADDRESS is tcp:host=127.0.0.1,port=5555, an address whose owner root "
         "cannot tell."},
        {"a bus started by a program", "DBUS_SESSION_BUS_ADDRESS", "autolaunch:",
         "DBUS_SESSION_BUS_ADDRESS is autolaunch:, an address whose owner root cannot tell."},
        {"one address of several", "DBUS_SESSION_BUS_ADDRESS",
         "unix:path=/run/user/0/bus;tcp:host=localhost,port=1;",
         "DBUS_SESSION_BUS_ADDRESS names tcp:host=localhost,port=1, an address whose owner root "
         "cannot tell."},
        {"the bus of a started program", "DBUS_STARTER_ADDRESS", "unix:path=/home/bob/bus",
         "DBUS_STARTER_ADDRESS is unix:path=/home/bob/bus, and /home/bob is a folder of bob."},
        {"the accessibility bus", "AT_SPI_BUS_ADDRESS", "unix:abstract=/tmp/at-spi",
         "AT_SPI_BUS_ADDRESS is unix:abstract=/tmp/at-spi, an address whose owner root cannot "
         "tell."},
        {"a print server's socket", "CUPS_SERVER", "/home/bob/cups.sock",
         "CUPS_SERVER is /home/bob/cups.sock, and /home/bob is a folder of bob."},
        {"a print server by name", "CUPS_SERVER", "127.0.0.1:6310", ""},
        {"the print system's settings", "CUPS_SERVERROOT", "/home/bob/cups",
         "CUPS_SERVERROOT is /home/bob/cups, and /home/bob is a folder of bob."},
        {"the print system's data", "CUPS_DATADIR", "/home/bob/cups",
         "CUPS_DATADIR is /home/bob/cups, and /home/bob is a folder of bob."},
        {"the print system's state", "CUPS_STATEDIR", "/home/bob/cups",
         "CUPS_STATEDIR is /home/bob/cups, and /home/bob is a folder of bob."},
        {"the print system's programs", "CUPS_SERVERBIN", "/home/bob/cups",
         "CUPS_SERVERBIN is /home/bob/cups, and /home/bob is a folder of bob."},
        {"the print system's messages", "LOCALEDIR", "/home/bob/cups",
         "LOCALEDIR is /home/bob/cups, and /home/bob is a folder of bob."},
        {"temporary files", "TMPDIR", "/home/bob/tmp",
         "TMPDIR is /home/bob/tmp, and /home/bob is a folder of bob."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that the paths asked about are those of this case alone.
        Places places = BobsPlaces();
        QProcessEnvironment env;
        // Root's own values go in first and the case's variable last, since a later insert
        // replaces an earlier one. A case for HOME or XDG_RUNTIME_DIR thus takes the place of the
        // value set here, and the empty HOME really is empty.
        env.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/0"));
        // For "unix:runtime=yes" the XDG_RUNTIME_DIR set above still counts, as that address names
        // no path itself.
        env.insert(QLatin1String(c.variable), QLatin1String(c.value));
        const QStringList found = VBRootEnvironment::Findings(env, places.lookup());
        // Each case expects one finding at most; an empty string in the table becomes an empty
        // list and not a list with an empty string.
        const QStringList expected =
            *c.finding ? QStringList{QLatin1String(c.finding)} : QStringList();
        // The whole list is compared, so a second finding from HOME or the runtime folder would
        // fail the case as well.
        EXPECT_EQ(found, expected);
        // Nothing unset or empty is looked at.
        for (const QString &asked : places.asked)
            EXPECT_FALSE(asked.endsWith(u' ')) << asked.toStdString();
    }
}

// How each variable's path is looked at: the X authority and bus sockets as files, TMPDIR as a
// folder for temporary files, the runtime folder's bus in it; a print server by name not at all.
TEST(VBRootEnvironmentTest, LooksAtEachPathAsItsLibraryUsesIt)
{
    // Nothing is foreign in this one, so each path passes and the test is about the questions
    // alone.
    Places places;
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/0"));
    env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/root/.Xauthority"));
    // Carries no path: the expected "file /run/user/0/bus" is made from XDG_RUNTIME_DIR and the
    // name bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:runtime=yes"));
    // A host and a port, not a path, so no entry for it may turn up in the list.
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("printers.example:631"));
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    // The colon at the end makes a second, empty entry, which must not be asked about.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share:"));
    // Set but empty counts as unset: no "folder" entry for it is expected.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString());
    // Has to run before the next check, because this call is what fills places.asked.
    EXPECT_EQ(VBRootEnvironment::Findings(env, places.lookup()), QStringList());
    // The order is that of the checks and not of the inserts: XDG_DATA_DIRS is set after TMPDIR
    // but asked about third. Comparing the full list also catches a path asked about twice or one
    // too many.
    EXPECT_EQ(places.asked,
              (QStringList{"folder /root", "folder /run/user/0", "folder /usr/share",
                           "file /root/.Xauthority", "file /run/user/0/bus", "temp /tmp"}));
}

// Refusal turns the list from Findings into the text shown to the user: a first line with the
// program's name, each finding indented by two spaces, and then the advice.
TEST(VBRootEnvironmentTest, EveryFindingIsToldWithHowToRun)
{
    // Serves both calls below; what it records piles up, but this test does not read it.
    Places places = BobsPlaces();
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/bob"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/home/bob/bus"));
    // The name given here comes back in the first line and in the advice.
    const QString text =
        VBRootEnvironment::Refusal(VBRootEnvironment::Findings(env, places.lookup()), "Tool");
    EXPECT_EQ(text.toStdString(),
              "Tool does not start: it runs as root, and its environment names what another "
              "account owns or may change.\n"
              "  HOME is /home/bob, a folder of bob.\n"
              "  DBUS_SESSION_BUS_ADDRESS is unix:path=/home/bob/bus, and /home/bob is a folder of "
              "bob.\n"
              "Run Tool as the account whose files these are, or as root with root's own home and "
              "environment: sudo -i, or su -, then start it.\n");

    // Where the X authority is another's, as sudo -i keeps it, root is told how to reach that
    // display without it.
    env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/home/bob/.Xauthority"));
    // XAUTHORITY was set last, yet it is told between HOME and the bus. Refusal is handed just the
    // findings and the name, so the closing paragraph about the display has to follow from the
    // XAUTHORITY finding; the first text, without that finding, has no such paragraph.
    EXPECT_EQ(
        VBRootEnvironment::Refusal(VBRootEnvironment::Findings(env, places.lookup()), "Tool")
            .toStdString(),
        "Tool does not start: it runs as root, and its environment names what another account "
        "owns or may change.\n"
        "  HOME is /home/bob, a folder of bob.\n"
        "  XAUTHORITY is /home/bob/.Xauthority, and /home/bob is a folder of bob.\n"
        "  DBUS_SESSION_BUS_ADDRESS is unix:path=/home/bob/bus, and /home/bob is a folder of bob.\n"
        "Run Tool as the account whose files these are, or as root with root's own home and "
        "environment: sudo -i, or su -, then start it.\n"
        "On another account's display, root needs no X authority of that account's: let root in "
        "there (xhost +si:localuser:root), and start Tool as root without XAUTHORITY (env -u "
        "XAUTHORITY).\n");
}

// A box shows only where the connection to the display reads no X authority of another's.
TEST(VBRootEnvironmentTest, ABoxNeedsADisplayAndAnAuthorityOfRootsOwn)
{
    // Without DISPLAY there is no box, whoever owns the rest. With it, the authority file decides:
    // XAUTHORITY if set, else .Xauthority in HOME. HOME=/home/bob alone therefore gives false,
    // while the same HOME with XAUTHORITY=/root/.Xauthority gives true. With neither variable
    // there is no file to distrust, and the answer is true.
    const struct
    {
        const char *name;
        // The whole environment of the case; unlike in the first test, no HOME is added to it.
        QMap<QString, QString> env;
        bool box;
    } cases[] = {
        {"no display", {{"HOME", "/root"}}, false},
        {"root's own authority", {{"DISPLAY", ":0"}, {"XAUTHORITY", "/root/.Xauthority"}}, true},
        {"another's authority",
         {{"DISPLAY", ":0"}, {"HOME", "/root"}, {"XAUTHORITY", "/home/bob/.Xauthority"}},
         false},
        {"root's HOME's authority", {{"DISPLAY", ":0"}, {"HOME", "/root"}}, true},
        {"another's HOME's authority", {{"DISPLAY", ":0"}, {"HOME", "/home/bob"}}, false},
        {"root's authority in another's HOME",
         {{"DISPLAY", ":0"}, {"HOME", "/home/bob"}, {"XAUTHORITY", "/root/.Xauthority"}},
         true},
        {"no authority to read", {{"DISPLAY", ":0"}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Places places = BobsPlaces();
        // Replaces the entry BobsPlaces made under the same key, so that the file itself is now at
        // fault and not the folder above it. It serves both the case that names the file and the
        // one that reaches it through HOME.
        places.foreign.insert(
            QStringLiteral("file /home/bob/.Xauthority"),
            {QStringLiteral("/home/bob/.Xauthority"), QStringLiteral("a file of bob")});
        QProcessEnvironment env;
        for (auto it = c.env.begin(); it != c.env.end(); ++it)
            env.insert(it.key(), it.value());
        EXPECT_EQ(VBRootEnvironment::HasOwnDisplay(env, places.lookup()), c.box);
    }
}

// The lookup on the disk, in a folder of root's with hand-picked owners and modes: a folder, a
// file or a socket is root's own when neither it, nor a folder on its way, nor a link it passes
// lies where another account may change it.
TEST(VBRootEnvironmentTest, ExaminesOwnersAndModesOnTheWay)
{
    // Giving files to another account with lchown takes root, so the test stops before it makes
    // anything.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root tells root's own from another's";
    // Removed with all its contents when the test ends. It lies in the system's temporary folder,
    // so the cases expected to be root's own also need the folders above it to pass.
    QTemporaryDir dir;
    // Only the owner may write here, so the top folder adds no fault of its own to the cases
    // below.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Gives the full path as a QString, for Qt calls and for the places and texts expected below.
    const auto path = [&](const char *name) {
        return dir.filePath(QLatin1String(name));
    };
    // The same path as bytes for the system calls. The temporary QByteArray lives until the end of
    // the full expression, long enough for the call it is passed to.
    const auto native = [&](const char *name) {
        return QFile::encodeName(path(name));
    };
    // All are made as root; owners and modes are changed afterwards, one by one.
    for (const char *folder : {"roots", "users", "users/inner", "open", "sticky", "sticky/mine"})
        ASSERT_TRUE(QDir().mkpath(path(folder)));
    // Set by chmod because the umask would cut down a mode given when the folder is made. Without
    // the sticky bit, any account may rename or remove what lies in here.
    ASSERT_EQ(::chmod(native("open"), 0777), 0);
    // The sticky bit keeps other accounts from renaming or removing root's entries, though they
    // may still add their own. That is why sticky/mine passes.
    ASSERT_EQ(::chmod(native("sticky"), 01777), 0);
    for (const char *file : {"roots/auth", "roots/others-auth", "roots/open-auth", "users/auth"}) {
        QFile made(path(file));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    // The plain good case: root's file that no other account can read or write.
    ASSERT_EQ(::chmod(native("roots/auth"), 0600), 0);
    // Owned by root, but its mode alone makes it a fault.
    ASSERT_EQ(::chmod(native("roots/open-auth"), 0666), 0);
    // A socket is bound by whoever listens on it; one of root's that all may talk to is root's.
    for (const char *socket : {"roots/bus", "roots/others-bus"}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed first, so that the copy below, which leaves out the last byte, always ends in a
        // null.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, native(socket).constData(), sizeof address.sun_path - 1);
        // Binding is what creates the socket file. Closing the descriptor does not remove it, so
        // it is still there for Examine.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }
    // On a socket, write permission means leave to connect, not to change it. The same openness
    // that is a fault for roots/open-auth must therefore pass here.
    ASSERT_EQ(::chmod(native("roots/bus"), 0777), 0);
    // Only the named entries change hands: users/inner and users/auth stay root's, so their cases
    // fail because of the folder above them.
    for (const char *given : {"users", "roots/others-auth", "roots/others-bus"})
        ASSERT_EQ(::lchown(native(given), kNobody, kNoGroup), 0);
    // The link lies in root's folder and is root's, but its target is in nobody's folder. The
    // expected place is users, so the link must be followed and its target's way checked too.
    ASSERT_TRUE(QFile::link(path("users/auth"), path("roots/to-users-auth")));
    // The reverse: a link in nobody's folder that leads to a good folder of root's. It has to be
    // refused for where the link lies, although its target would pass.
    ASSERT_TRUE(QFile::link(path("roots"), path("users/to-roots")));
    ASSERT_TRUE(QFile::link(path("roots"), path("roots-link")));
    // lchown changes the link itself. A plain chown would follow it and hand roots to nobody,
    // which would break the cases that expect roots to be root's own.
    ASSERT_EQ(::lchown(native("users/to-roots"), kNobody, kNoGroup), 0);

    // The account is expected by name, so kNobody has to be the id that this system calls nobody.
    const QString nobodys = QStringLiteral("a folder of nobody");
    const QString everyones = QStringLiteral("a folder that every account may write");
    const struct
    {
        const char *name;
        const char *path;
        // The kind changes the verdict on one and the same path: sticky passes as Temporary, but
        // not as Folder, since other accounts can put files in it. sticky/new fails even as
        // Temporary, as another account could make that name first, while roots/new passes because
        // only root can make it.
        Kind kind;
        // Empty for root's own and also for another's link, whose text already names the link. For
        // users/inner it is the folder above, users, where the fault begins.
        QString place; // of the fault
        QString why;   // "" when root's own
    } cases[] = {
        {"root's folder", "roots", Kind::Folder, {}, {}},
        {"root's folder not made yet", "roots/new", Kind::Folder, {}, {}},
        {"root's folder in a sticky one", "sticky/mine", Kind::Folder, {}, {}},
        {"root's link to root's folder", "roots-link", Kind::Folder, {}, {}},
        {"another's folder", "users", Kind::Folder, path("users"), nobodys},
        {"root's folder in another's", "users/inner", Kind::Folder, path("users"), nobodys},
        {"not made yet in another's", "users/new", Kind::Folder, path("users"), nobodys},
        {"a folder all may write", "open", Kind::Folder, path("open"), everyones},
        {"a sticky folder, for files of its own", "sticky", Kind::Folder, path("sticky"),
         everyones},
        {"a sticky folder, for temporary files", "sticky", Kind::Temporary, {}, {}},
        {"a name not made yet in a sticky folder", "sticky/new", Kind::Temporary, path("sticky"),
         everyones},
        {"a folder all may write, for temporary files", "open", Kind::Temporary, path("open"),
         everyones},
        {"another's link",
         "users/to-roots",
         Kind::Folder,
         {},
         path("users/to-roots") + QStringLiteral(" is a link in a folder of nobody, and root "
                                                 "follows no such link")},
        {"root's file", "roots/auth", Kind::File, {}, {}},
        {"root's file not made yet", "roots/none", Kind::File, {}, {}},
        {"another's file", "roots/others-auth", Kind::File, path("roots/others-auth"),
         QStringLiteral("a file of nobody")},
        {"a file all may write", "roots/open-auth", Kind::File, path("roots/open-auth"),
         QStringLiteral("a file that every account may write")},
        {"a file in another's folder", "users/auth", Kind::File, path("users"), nobodys},
        {"root's link to another's file", "roots/to-users-auth", Kind::File, path("users"),
         nobodys},
        {"root's socket all may talk to", "roots/bus", Kind::File, {}, {}},
        {"another's socket", "roots/others-bus", Kind::File, path("roots/others-bus"),
         QStringLiteral("a socket of nobody")},
        {"a relative folder", "home", Kind::Folder, QStringLiteral("home"),
         QStringLiteral("a folder named from wherever the program starts")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The one relative path has to reach Examine as it stands; the others are put below the
        // temporary folder.
        const QString checked =
            QLatin1String(c.path) == QLatin1String("home") ? QStringLiteral("home") : path(c.path);
        // The real lookup on the disk, called directly and without Findings in between.
        const Why why = VBRootEnvironment::Examine(checked, c.kind);
        // Text and place are both compared, so a case for root's own passes only when both are
        // empty.
        EXPECT_EQ(why.Text, c.why);
        EXPECT_EQ(why.Place, c.place);
    }
}

} // namespace
