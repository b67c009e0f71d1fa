// The help and saved reports open in a web browser of the desktop, and in nothing else; root's
// in a window of the program's own.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A desktop of its own in a scratch folder: its programs are scripts that write their name and
// arguments to a log; its desktop entries, with the index of what types they take that Debian
// keeps beside them (mimeinfo.cache), and the user's choices among them are given; the machine's
// own are out of sight. The desktop's generic opener (xdg-open of xdg-utils) is there too, as on
// a machine where it would hand HTML to an editor.
class ScratchDesktop
{
public:
    ScratchDesktop()
    {
        for (const char *folder : {"bin", "data", "system/applications", "config", "etc"})
            QDir().mkpath(Path(folder));
        for (const char *program :
             {"browser", "editor", "console-browser", "xdg-open", "x-terminal-emulator"})
            Script(program);
    }
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    // A desktop entry named <name>.desktop for the program of the same name.
    void Entry(const QString &name, const QString &categories, const QString &types,
               bool isInTerminal = false)
    {
        Write(QStringLiteral("system/applications/") + name + QStringLiteral(".desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                  QStringLiteral("\nExec=") + Path(QStringLiteral("bin/") + name) +
                  QStringLiteral(" %u\nCategories=") + categories + QStringLiteral("\nMimeType=") +
                  types +
                  (isInTerminal ? QStringLiteral("\nTerminal=true\n") : QStringLiteral("\n")));
        for (const QString &type : types.split(u';', Qt::SkipEmptyParts))
            m_index[type] += name + QStringLiteral(".desktop;");
        QString index = QStringLiteral("[MIME Cache]\n");
        for (auto type = m_index.cbegin(); type != m_index.cend(); ++type)
            index += type.key() + u'=' + type.value() + u'\n';
        Write(QStringLiteral("system/applications/mimeinfo.cache"), index);
    }
    // The user's choices: lines such as "text/html=editor.desktop".
    void Defaults(const QString &lines) const
    {
        Write(QStringLiteral("config/mimeapps.list"),
              QStringLiteral("[Default Applications]\n") + lines);
    }
    // Gives the desktop, a user's HOME, to the unprivileged account.
    void GiveToUser() const
    {
        QProcess chown;
        chown.start(QStringLiteral("chown"),
                    {QStringLiteral("-R"), QStringLiteral("65534:65534"), m_dir.path()});
        ASSERT_TRUE(chown.waitForFinished() && chown.exitCode() == 0);
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    }
    // Opens the file as the program does, on the window system this test runs on (offscreen,
    // or an X server as a journey); true when the program said it was handed over. Where the
    // test runs as root the program runs as the unprivileged account, on the desktop given to
    // it, unless it is to run as root (isRoot).
    bool Open(const QString &file, bool isRoot = false)
    {
        QProcess probe;
        if (::geteuid() == 0 && !isRoot) {
            GiveToUser();
            probe.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                    ::setresuid(65534, 65534, 65534) != 0)
                    ::_exit(3);
            });
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "BROWSER"})
            env.remove(QString::fromLatin1(name));
        // No session bus, and none started for the run.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + Path("no-bus"));
        env.insert(QStringLiteral("PATH"), Path("bin") + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), Path("system"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), Path("etc"));
        probe.setProcessEnvironment(env);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/open_file_probe"),
                    {file});
        EXPECT_TRUE(probe.waitForFinished(60000)) << "the probe did not end";
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        shown = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        return probe.exitCode() == 0;
    }
    // What the program showed in windows of its own, as the probe names them.
    QString shown;
    // What the programs wrote: one line each, its name and its arguments, apart by tabs.
    QStringList Ran() const
    {
        QFile log(Path("ran.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Waits until a program has run, up to a deadline: the desktop starts it apart.
    QStringList AwaitRan() const
    {
        const QDeadlineTimer deadline(30000);
        while (Ran().isEmpty() && !deadline.hasExpired())
            QThread::msleep(20);
        return Ran();
    }

private:
    void Write(const QString &name, const QString &text) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    void Script(const char *program) const
    {
        const QString name = QStringLiteral("bin/") + QString::fromLatin1(program);
        const QString log = QStringLiteral(" >>'") + Path("ran.log") + QStringLiteral("'\n");
        Write(name, QStringLiteral("#!/bin/sh\nprintf '%s' '") + QString::fromLatin1(program) +
                        u'\'' + log + QStringLiteral("printf '\\t%s' \"$@\"") + log +
                        QStringLiteral("echo") + log);
        QFile::setPermissions(Path(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }
    QTemporaryDir m_dir;
    QMap<QString, QString> m_index;
};

const QString kBrowser = QStringLiteral("Network;WebBrowser;");
const QString kEditor = QStringLiteral("Utility;TextEditor;");
const QString kHtml = QStringLiteral("text/html;");
const QString kHtmlAndWeb = QStringLiteral("text/html;x-scheme-handler/http;");

// The browser is found whichever way the desktop names it, and takes the file as one argument,
// its address, however odd its name; an editor or a browser in a terminal never gets it, and
// without a browser nothing starts and the caller is told.
TEST(VBDesktopBrowserTest, OpensHtmlInABrowserAndNothingElse)
{
    struct Case
    {
        const char *name;
        bool isBrowser;
        bool isEditor;
        bool isConsoleBrowser;
        const char *defaults;
        bool isOpened;
    };
    const Case cases[] = {
        {"the desktop's program for HTML is a browser", true, true, false,
         "text/html=browser.desktop\n", true},
        {"an editor for HTML, the browser for the web", true, true, false,
         "text/html=editor.desktop\nx-scheme-handler/http=browser.desktop\n", true},
        {"an editor for HTML, a browser that takes it too", true, true, false,
         "text/html=editor.desktop\n", true},
        {"no choice made", true, true, true, "", true},
        {"an editor alone", false, true, false, "text/html=editor.desktop\n", false},
        {"a browser in a terminal and an editor", false, true, true,
         "text/html=console-browser.desktop\n", false},
        {"no program for HTML", false, false, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDesktop desktop;
        if (c.isBrowser)
            desktop.Entry(QStringLiteral("browser"), kBrowser, kHtmlAndWeb);
        if (c.isEditor)
            desktop.Entry(QStringLiteral("editor"), kEditor, kHtml + QStringLiteral("text/plain;"));
        if (c.isConsoleBrowser)
            desktop.Entry(QStringLiteral("console-browser"),
                          kBrowser + QStringLiteral("ConsoleOnly;"), kHtml, true);
        desktop.Defaults(QString::fromLatin1(c.defaults));
        const QString file = desktop.Path("report; rm -rf x.html");
        QFile(file).open(QIODevice::WriteOnly);

        EXPECT_EQ(desktop.Open(file), c.isOpened);
        if (!c.isOpened) {
            EXPECT_EQ(desktop.Ran(), QStringList());
            continue;
        }
        const QStringList ran = desktop.AwaitRan();
        ASSERT_EQ(ran.size(), 1) << ran.join(u'|').toStdString();
        const QStringList words = ran[0].split(u'\t');
        ASSERT_EQ(words.size(), 2) << ran[0].toStdString();
        EXPECT_EQ(words[0], QStringLiteral("browser"));
        // Its path, or its address.
        EXPECT_TRUE(words[1] == file || QUrl(words[1]).toLocalFile() == file)
            << words[1].toStdString();
    }
}

} // namespace

namespace {

// Root starts no program, whatever the desktop entries and choices in the environment's folders
// name (another account may have put them there): the file shows in a window of its own, titled
// as the document is.
TEST(VBDesktopBrowserTest, RootStartsNoProgramAndShowsTheFileInItsOwnWindow)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root keeps to a window of its own";
    ScratchDesktop desktop;
    desktop.Entry(QStringLiteral("browser"), kBrowser, kHtmlAndWeb);
    desktop.Defaults(QStringLiteral("text/html=browser.desktop\n"));
    // A user's HOME, with the choices in it.
    desktop.GiveToUser();
    const QString file = desktop.Path("guide.html");
    QFile html(file);
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><head><title>The Guide</title></head><body><p>Help</p></body></html>");
    html.close();

    EXPECT_TRUE(desktop.Open(file, true));
    EXPECT_EQ(desktop.shown, QStringLiteral("shown in VBHtmlWindow: The Guide"));
    EXPECT_EQ(desktop.Ran(), QStringList());
    // A file that is not there is not shown.
    EXPECT_FALSE(desktop.Open(desktop.Path("missing.html"), true));
    EXPECT_EQ(desktop.shown, QString());
}

} // namespace
