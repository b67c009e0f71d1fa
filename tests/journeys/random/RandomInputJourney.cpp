#include "Journey.h"
#include "RandomInput.h"

#include "CVBObj.h"
#include "CVBQuorvelLoadData.h"
#include "FVBAbout.h"
#include "FVBList.h"
#include "FVBOLCategories.h"
#include "FVBPrintPreview.h"
#include "FVBPropSheetOLBill.h"
#include "FVBPropSheetVBReport.h"
#include "TestData.h"
#include "VBLogonForm.h"
#include "VBShell.h"
#include "VBTabStripControl.h"
#include "VBTreeViewControl.h"
#include "VBVersionInfo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

// Random input to every window the user can reach, from a seeded generator (RandomInput).
//
// Each window is a phase of its own on a program started afresh (a new settings file, a copy of
// the demo store), so that a phase replays alone. A round is bounded by a count of events, not
// by time, so that what it sends depends on the seed and not on the machine's speed; for longer
// runs and given seeds, set in the environment:
//   QUORVEL_RANDOM_SEED=<n>        the seed (else one from the clock, printed at the start)
//   QUORVEL_RANDOM_MINUTES=<n>     go round the windows again and again, whole rounds, until
//                                  this long has passed
//   QUORVEL_RANDOM_EVENTS=<n>      events a window gets in a round (default 2000)
//   QUORVEL_RANDOM_WINDOWS=<a,b>   only these windows (names as printed)
//   QUORVEL_RANDOM_ROUND=<n>       the first round (to replay a later round's window)
// A failure prints the seed, the window, the round and the last events.

// Opens nothing: the browser and the mail program stay shut, the request is only counted, from
// Qt (links) and from the program's shell (the help, saved reports).
class UrlSink : public QObject, public VBShellProvider
{
    Q_OBJECT
public:
    int opened = 0;
    Q_INVOKABLE void Open(const QUrl &url)
    {
        Q_UNUSED(url);
        ++opened;
    }
    bool OpenFile(const QString &filePath) override
    {
        Q_UNUSED(filePath);
        ++opened;
        return true;
    }
};

namespace {

// The program's own assertions, heard where every report of its objects ends.
class AssertionWatch : public CVBObjEvents
{
public:
    QStringList failed;
    // Whether the load under way was stopped: the main window asserts on a load that ends false,
    // and a stopped one does, as the main window's tests hold.
    std::function<bool()> isLoadStopped;
    void OnAssert(const VBObject *, const QString &sMethod,
                  const std::optional<QString> &sDescription) override
    {
        if (sMethod == QStringLiteral("OutlookRefreshData") && isLoadStopped && isLoadStopped())
            return;
        failed << sMethod + QStringLiteral(": ") + sDescription.value_or(QString()) +
                      QStringLiteral("\n  after:\n    ") +
                      RandomInput::LastEvents().join(QStringLiteral("\n    "));
    }
};

quint64 EnvNumber(const char *name, quint64 def)
{
    bool isNumber = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&isNumber);
    return isNumber ? value : def;
}

class RandomInputJourney : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        for (const char *scheme : {"file", "http", "https", "mailto", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_urls, "Open");
        // The store the program reads is a copy in the working folder: no path it shows leads
        // into the sources.
        m_store = Folder() + QStringLiteral("/store");
        CopyTree(CheckoutDir() + QStringLiteral("/data/store"), m_store);
        SetStore(m_store);
    }
    void TearDown() override
    {
        RandomInput::StopGuard();
        if (IsRunning())
            Window().VBObj()->Unsubscribe(&m_asserts);
        for (const char *scheme : {"file", "http", "https", "mailto", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        VBShell::SetProvider(nullptr);
        Journey::TearDown();
    }

    static void CopyTree(const QString &sFrom, const QString &sTo)
    {
        QDirIterator it(sFrom, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = sTo + file.mid(sFrom.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }

    // The program started afresh: no settings, no cover, nothing the last phase typed or saved.
    void Fresh()
    {
        SetModalWatch(true);
        if (IsRunning()) {
            Window().VBObj()->Unsubscribe(&m_asserts);
            Window().close();
        }
        ForgetClosedWindow();
        for (const QFileInfo &entry :
             QDir(Folder()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (entry.filePath() != m_store) {
                if (entry.isDir())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        Start();
        // The program's start installs the desktop's browser: the sink stands in for it.
        VBShell::SetProvider(&m_urls);
        m_asserts.isLoadStopped = [this] {
            const CVBQuorvelLoadDataRef &load = Window().VBQuorvelLoadData();
            return load && load->State().IsLoadCanceled;
        };
        Window().VBObj()->Subscribe(&m_asserts);
    }
    void Loaded()
    {
        Fresh();
        LoadDemoRange();
        ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"});
        ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "All"});
    }
    void Grouped()
    {
        Fresh();
        LoadDemoRange();
        ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    }
    // The data source that reads files chosen in Options, so that the list picker opens.
    void FileSource()
    {
        Fresh();
        WhenModal([&](QWidget *sheet) {
            auto *combo = sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum2"));
            ASSERT_TRUE(combo);
            ChooseInCombo(combo, QStringLiteral("Symantec Act!"));
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
        });
        ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
        EXPECT_TRUE(AreModalsMet());
    }

    // A command as the user gives it: its tool-bar button's or its menu entry's action.
    void Trigger(const QString &sKey)
    {
        if (!IsRunning())
            return;
        if (auto *action = Window().findChild<QAction *>(sKey); action && action->isEnabled())
            action->trigger();
    }
    void TriggerMenu(const QString &sText)
    {
        if (!IsRunning())
            return;
        for (QMenu *menu : Window().menuBar()->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                if (action->text() == sText && action->isEnabled()) {
                    action->trigger();
                    return;
                }
    }
    // The window of a kind that shows; some of the program's windows are no Qt objects of their
    // own kind, so they are told by their C++ class.
    template <class T> static QWidget *Shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && dynamic_cast<T *>(w))
                return w;
        return nullptr;
    }
    // The next tab of a sheet, in turn at each opening, as the user goes through them.
    void NextTab(QWidget *sheet)
    {
        if (auto *strip = sheet ? sheet->findChild<VBTabStripControl *>() : nullptr) {
            QTabBar *bar = strip->TabBar();
            if (bar->count() > 0)
                bar->setCurrentIndex(m_tabTurn++ % bar->count());
        }
    }
    // After the modal that `open` runs has come up: `then` on it. No random input goes in
    // meanwhile, so that `then` acts on the window as it came up, at every speed.
    static void WhenUp(const std::function<QWidget *()> &find,
                       const std::function<void(QWidget *)> &then)
    {
        auto *poll = new QTimer;
        auto tries = std::make_shared<int>(0);
        ++RandomInput::s_preparing;
        QObject::connect(poll, &QTimer::timeout, [poll, tries, find, then] {
            QWidget *w = find();
            if (w || ++*tries > 100) {
                poll->deleteLater();
                poll->stop();
                --RandomInput::s_preparing;
                if (w)
                    then(w);
            }
        });
        poll->start(20);
    }

    struct Phase
    {
        RandomInput::Target target;
        std::function<void()> prepare;
    };
    std::vector<Phase> Phases();

    QString m_store;
    UrlSink m_urls;
    AssertionWatch m_asserts;
    int m_tabTurn = 0;
};

std::vector<RandomInputJourney::Phase> RandomInputJourney::Phases()
{
    auto options = [] {
        return Shown<FVBPropSheetOLBill>();
    };
    auto printOptions = [] {
        return Shown<FVBPropSheetVBReport>();
    };
    auto openOptions = [this, options] {
        WhenUp(options, [this](QWidget *sheet) { NextTab(sheet); });
        Trigger(QStringLiteral("Options"));
    };
    // Print Options from the Options sheet; `onSheet` runs once it is up.
    auto openPrintOptions = [this, options, printOptions,
                             openOptions](const std::function<void(QWidget *)> &onSheet) {
        if (QWidget *sheet = options(); sheet && sheet == QApplication::activeModalWidget()) {
            WhenUp(printOptions, onSheet);
            if (auto *button =
                    sheet->findChild<QPushButton *>(QStringLiteral("CommandPrintOptions")))
                button->click();
            return;
        }
        openOptions();
    };
    auto isOptions = [](QWidget *w) {
        return dynamic_cast<FVBPropSheetOLBill *>(w) != nullptr;
    };
    auto preview = [this]() -> QWidget * {
        auto *shown = IsRunning() ? Window().findChild<FVBPrintPreview *>() : nullptr;
        return shown && shown->isVisible() ? shown : nullptr;
    };
    auto grouped = [this] {
        Grouped();
    };
    auto loaded = [this] {
        Loaded();
    };

    std::vector<Phase> phases;
    phases.push_back({{QStringLiteral("main"),
                       [this]() -> QWidget * { return IsRunning() ? &Window() : nullptr; },
                       [] {
                       }},
                      loaded});
    phases.push_back(
        {{QStringLiteral("explorer"),
          [this]() -> QWidget * { return IsRunning() ? Window().Explorer() : nullptr; },
          [] {
          }},
         loaded});
    phases.push_back({{QStringLiteral("preview"), preview,
                       [this] {
                           Trigger(QStringLiteral("PrintReport"));
                       }},
                      grouped});
    phases.push_back({{QStringLiteral("envelope"), preview,
                       [this] {
                           Trigger(QStringLiteral("PrintEnvelope"));
                       }},
                      grouped});
    phases.push_back({{QStringLiteral("options"), options, openOptions}, loaded});
    phases.push_back({{QStringLiteral("print-options"), printOptions,
                       [this, openPrintOptions] {
                           openPrintOptions([this](QWidget *sheet) { NextTab(sheet); });
                       },
                       isOptions},
                      loaded});
    // The cover editor: the tab of the print options that holds it.
    auto cover = []() -> QWidget * {
        QWidget *sheet = Shown<FVBPropSheetVBReport>();
        auto *tab =
            sheet ? sheet->findChild<QWidget *>(QStringLiteral("PictureTabCover")) : nullptr;
        return tab && tab->isVisible() ? tab : nullptr;
    };
    auto toCoverTab = [cover](QWidget *sheet) {
        auto *strip = sheet->findChild<VBTabStripControl *>();
        for (int i = 0; strip && i < strip->TabBar()->count() && !cover(); ++i)
            strip->TabBar()->setCurrentIndex(i);
    };
    phases.push_back({{QStringLiteral("cover-editor"), cover,
                       [printOptions, openPrintOptions, toCoverTab] {
                           if (QWidget *sheet = printOptions())
                               toCoverTab(sheet);
                           else
                               openPrintOptions(toCoverTab);
                       },
                       [](QWidget *w) {
                           return dynamic_cast<FVBPropSheetOLBill *>(w) ||
                                  dynamic_cast<FVBPropSheetVBReport *>(w);
                       }},
                      loaded});
    phases.push_back({{QStringLiteral("category-filter"), [] { return Shown<FVBOLCategories>(); },
                       [this] {
                           if (!IsRunning())
                               return;
                           if (auto *button = Window().findChild<QPushButton *>(
                                   QStringLiteral("CommandCategories"));
                               button && button->isEnabled())
                               button->click();
                       }},
                      loaded});
    phases.push_back({{QStringLiteral("list-picker"), [] { return Shown<FVBList>(); },
                       [this] {
                           Trigger(QStringLiteral("FileOpen"));
                       }},
                      [this] {
                          FileSource();
                      }});
    phases.push_back({{QStringLiteral("logon"),
                       [] {
                           for (QWidget *w : QApplication::topLevelWidgets())
                               if (w->isVisible() && w->inherits("FVBLogon"))
                                   return w;
                           return static_cast<QWidget *>(nullptr);
                       },
                       [] {
                           // As a reader that checks its users loads it.
                           if (const std::unique_ptr<VBLogonForm> logon = VBLogon::Load())
                               logon->ShowModal();
                       }},
                      loaded});
    phases.push_back({{QStringLiteral("about"), [] { return Shown<FVBAbout>(); },
                       [this] {
                           TriggerMenu(QStringLiteral("&About ") + VBVersionInfo::ProductName() +
                                       QStringLiteral(" ..."));
                       }},
                      loaded});
    return phases;
}

TEST_F(RandomInputJourney, EveryWindowTakesRandomInput)
{
    const quint64 seed =
        EnvNumber("QUORVEL_RANDOM_SEED", quint64(QDateTime::currentMSecsSinceEpoch()) % 1000000007);
    const qint64 minutes = qint64(EnvNumber("QUORVEL_RANDOM_MINUTES", 0));
    const int events = int(EnvNumber("QUORVEL_RANDOM_EVENTS", 2000));
    const int firstRound = int(EnvNumber("QUORVEL_RANDOM_ROUND", 0));
    const QStringList only =
        qEnvironmentVariable("QUORVEL_RANDOM_WINDOWS").split(u',', Qt::SkipEmptyParts);
    std::vector<Phase> phases = Phases();
    std::erase_if(phases,
                  [&](const Phase &p) { return !only.isEmpty() && !only.contains(p.target.name); });
    ASSERT_FALSE(phases.empty()) << "no window is named " << only.join(u',').toStdString();
    printf("random input: seed %llu\n", static_cast<unsigned long long>(seed));
    fflush(stdout);
    RandomInput::InstallGuard();

    QElapsedTimer whole;
    whole.start();
    qint64 total = 0;
    QStringList boxes;
    for (int round = firstRound;; ++round) {
        for (const Phase &phase : phases) {
            const QString name = phase.target.name;
            const QString note =
                QStringLiteral("seed %1, window %2, round %3; replay with QUORVEL_RANDOM_SEED=%1 "
                               "QUORVEL_RANDOM_WINDOWS=%2 QUORVEL_RANDOM_ROUND=%3")
                    .arg(seed)
                    .arg(name)
                    .arg(round);
            RandomInput::SetReplayNote(note);
            SCOPED_TRACE(note.toStdString());
            // Each window's generator from the seed, the round and the window's name. The
            // generator takes 32 bits of it: the round goes into those too, or every round of a
            // long run would send the events of the first.
            RandomInput input(seed ^ (quint64(round) << 40) ^
                              quint64(quint32(round) * 0x9E3779B9u) ^ qHash(name, 0));
            QElapsedTimer clock;
            clock.start();
            phase.prepare();
            ASSERT_TRUE(IsRunning()) << "the program did not start";
            SetModalWatch(false);
            const int failedBefore = int(m_asserts.failed.size());
            int restarts = 0;
            int idleRestarts = 0;
            while (input.Sent() < events) {
                const int sentBefore = input.Sent();
                const RandomInput::Outcome outcome =
                    input.Run(phase.target, events - input.Sent(), [this] { return IsRunning(); });
                if (outcome == RandomInput::Outcome::Sent)
                    continue;
                // A window that does not come up however often the program starts again ends
                // its phase, as a bound of time once did.
                idleRestarts = input.Sent() == sentBefore ? idleRestarts + 1 : 0;
                if (idleRestarts >= 10) {
                    printf("random input: %s: did not come up in 10 starts\n", qPrintable(name));
                    break;
                }
                // The program was left, or the window cannot come up in the state the input
                // left: started again as the phase starts.
                ++restarts;
                printf("random input: %s: %s\n", qPrintable(name),
                       outcome == RandomInput::Outcome::WindowClosed
                           ? "the program was left"
                           : "the window did not come up");
                fflush(stdout);
                phase.prepare();
                ASSERT_TRUE(IsRunning()) << "the program did not start again";
                SetModalWatch(false);
            }
            total += input.Sent();
            for (const QString &box : input.Boxes())
                if (!boxes.contains(box))
                    boxes << box;
            printf("random input: %-16s %5d events in %5.1f s, started again %d times, %d waits "
                   "for the window system\n",
                   qPrintable(name), input.Sent(), double(clock.elapsed()) / 1000, restarts,
                   input.WaitsForWindows());
            fflush(stdout);
            for (qsizetype i = failedBefore; i < m_asserts.failed.size(); ++i)
                ADD_FAILURE() << "failed assertion " << m_asserts.failed[i].toStdString();
            for (const QString &fault : input.FocusFaults())
                ADD_FAILURE() << "a key can reach a control the user cannot see: "
                              << fault.toStdString();
            if (HasFailure())
                printf("%s\nthe last events:\n  %s\n", qPrintable(note),
                       qPrintable(RandomInput::LastEvents().join(QStringLiteral("\n  "))));
        }
        if (minutes == 0 || whole.elapsed() >= minutes * 60000)
            break;
    }
    printf("random input: %lld events in all, seed %llu, %.0f s; %d requests to open a browser\n",
           static_cast<long long>(total), static_cast<unsigned long long>(seed),
           double(whole.elapsed()) / 1000, m_urls.opened);
    printf("message boxes met:\n  %s\n", qPrintable(boxes.join(QStringLiteral("\n  "))));
    SetModalWatch(true);
    Fresh();
    Exit();
}

} // namespace

#include "RandomInputJourney.moc"
