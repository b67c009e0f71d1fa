/*
 * Drives the program as a user would: mouse and key events go to its widgets, and waits run the
 * event loop until the screen has caught up. SetUp gives a test its own current folder, a folder
 * for shots and a timer that looks for modal dialogs; Start opens the program, and Exit,
 * ForgetClosedWindow or TearDown lets go of it. A modal can hold up the call that opens it, so a
 * test hands its handler to WhenModal before the click that brings the dialog, and WatchModals
 * starts the handler from the timer. Most faults are recorded as test failures, while a missing
 * window or preview throws.
 */
#include "Journey.h"

#include "FVBPrintPreview.h"
#include "QuorvelProgram.h"
#include "TestData.h"
#include "VBFlexGridControl.h"
#include "VBPrintView.h"
#include "VBTabStripControl.h"
#include "VBTreeViewControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

// A modal no handler takes is closed after this long, and fails the journey.
constexpr int kUnexpectedModalMs = 3000;

// Names the shots folder after the running test, with a suffix for each of the environment
// variables that is set, in a fixed order: a test "Print" with QT_SCALE_FACTOR=2 and
// QT_FONT_DPI=120 gives "Print-scale2-120dpi". With no test running, "journey" stands in for the
// test's name.
QString JourneyName()
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QString::fromLatin1(test->name()) : QStringLiteral("journey");
    // A journey run again at another scale or font keeps its shots apart.
    if (const QString screen = qEnvironmentVariable("QUORVEL_JOURNEY_SCREEN"); !screen.isEmpty())
        name += u'-' + screen;
    if (const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR"); !scale.isEmpty())
        name += QStringLiteral("-scale") + scale;
    if (const QString dpi = qEnvironmentVariable("QT_FONT_DPI"); !dpi.isEmpty())
        name += u'-' + dpi + QStringLiteral("dpi");
    if (const QString points = qEnvironmentVariable("QUORVEL_JOURNEY_FONT_PT"); !points.isEmpty())
        name += u'-' + points + QStringLiteral("pt");
    if (const QString points = qEnvironmentVariable("QUORVEL_JOURNEY_VIEW_MONO_PT");
        !points.isEmpty())
        name += QStringLiteral("-view-mono-") + points + QStringLiteral("pt");
    return name;
}

// What a tool of the X server printed; empty when it failed.
QString ToolOutput(const QString &sTool, const QStringList &args)
{
    QProcess tool;
    tool.start(sTool, args);
    // The wait also fails when the tool could not be started, so a tool that is not installed
    // reads as empty output, like one that failed.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The number after a label of a tool's output ("Width: 640"); -1 without it.
int LabelledNumber(const QString &sText, const QString &sLabel)
{
    // The label is escaped so that any punctuation in it matches literally, and the sign is
    // optional because a window can start left of or above the screen.
    const QRegularExpression pattern(QRegularExpression::escape(sLabel) +
                                     QStringLiteral(":\\s*(-?\\d+)"));
    const auto match = pattern.match(sText);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Words a window for a failure message: class and title, and for a message box its text too, which
// usually tells what went wrong.
QString DescribeModal(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return QStringLiteral("message box \"%1\": %2").arg(box->windowTitle(), box->text());
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
}

// Where the user clicks a widget: its middle, or for a check box or radio button the middle of
// its box and text, which take the click where a wider widget's middle would not.
QPoint ClickPoint(QWidget *widget)
{
    QStyleOptionButton option;
    // The style works out the click rectangle from the option's size, font and text, so the
    // caption has to be copied in below; without it the rectangle would cover little more than the
    // indicator.
    option.initFrom(widget);
    QStyle::SubElement element = QStyle::SE_CustomBase;
    if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        element = QStyle::SE_CheckBoxClickRect;
        option.text = check->text();
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        element = QStyle::SE_RadioButtonClickRect;
        option.text = radio->text();
    }
    // SE_CustomBase stands for "neither a check box nor a radio button" here, and such a widget is
    // clicked in its middle.
    if (element == QStyle::SE_CustomBase)
        return widget->rect().center();
    return widget->style()->subElementRect(element, &option, widget).center();
}

} // namespace

void Journey::SetUp()
{
    m_folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_folder->isValid());
    // Has to be read before the current folder changes, since TearDown goes back to it.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
    m_shotsDir = CheckoutBuildDir() + QStringLiteral("/tests/journeys/shots/") + JourneyName();
    // Shots of an earlier run under the same name are removed, so the folder shows one run alone.
    QDir(m_shotsDir).removeRecursively();
    QDir().mkpath(m_shotsDir);
    SetStore(CheckoutDir() + QStringLiteral("/data/store"));
    m_watch = new QTimer;
    // The timer ticks wherever an event loop runs, including the nested loop of an open modal
    // dialog, which is what lets WatchModals reach a dialog while the call that opened it is still
    // waiting.
    m_watch->setInterval(50);
    QObject::connect(m_watch, &QTimer::timeout, [this] { WatchModals(); });
    m_watch->start();
}

void Journey::TearDown()
{
    if (m_window && m_window->isVisible())
        Shot(QStringLiteral("left-open"));
    m_window.reset();
    delete m_watch;
    m_watch = nullptr;
    EXPECT_TRUE(m_handlers.empty()) << m_handlers.size() << " expected modal(s) never came";
    // The current folder moves out of the temporary one before that is deleted along with
    // m_folder.
    QDir::setCurrent(m_previousDir);
}

void Journey::SetStore(const QString &sRoot)
{
    // This sets the variable for the whole process, so it holds until the next call; SetUp puts
    // the default back for each test.
    qputenv("QUORVEL_STORE", sRoot.toUtf8());
}

QString Journey::Python(const char *script, const QString &sFile)
{
    QProcess python;
    // With -c the script finds sFile as sys.argv[1]. A script that fails or takes over 30 seconds
    // is recorded as a failure, and whatever it printed is still returned.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), sFile});
    const bool isDone = python.waitForFinished(30000) &&
                        python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    EXPECT_TRUE(isDone) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Adds the window manager's frame to the client area that xwininfo reports. A client of 640x480 at
// (105, 130) with extents 5, 5, 25, 5 gives a frame of 650x510 at (100, 105). The result is a null
// rectangle when xwininfo fails or the window has no frame extents.
QRect Journey::FrameOnScreen(QWidget &window)
{
    const QString id = QString::number(window.winId());
    const QString client = ToolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QString extents = ToolOutput(
        QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    static const QRegularExpression four(
        QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const auto margins = four.match(extents);
    if (client.isEmpty() || !margins.hasMatch())
        return QRect();
    // The property lists its margins as left, right, top, bottom, not clockwise as elsewhere.
    const int left = margins.captured(1).toInt(), right = margins.captured(2).toInt();
    const int top = margins.captured(3).toInt(), bottom = margins.captured(4).toInt();
    return QRect(LabelledNumber(client, QStringLiteral("Absolute upper-left X")) - left,
                 LabelledNumber(client, QStringLiteral("Absolute upper-left Y")) - top,
                 LabelledNumber(client, QStringLiteral("Width")) + left + right,
                 LabelledNumber(client, QStringLiteral("Height")) + top + bottom);
}

// Asks the root window for the area that panels leave free. The property holds four numbers per
// desktop, and the pattern takes the first four. Where no window manager sets it, the whole root
// window is the answer.
QRect Journey::WorkArea()
{
    const QString area = ToolOutput(QStringLiteral("xprop"),
                                    {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    static const QRegularExpression four(
        QStringLiteral("=\\s*(-?\\d+),\\s*(-?\\d+),\\s*(\\d+),\\s*(\\d+)"));
    if (const auto match = four.match(area); match.hasMatch())
        return QRect(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt(), match.captured(4).toInt());
    const QString root = ToolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    return QRect(0, 0, LabelledNumber(root, QStringLiteral("Width")),
                 LabelledNumber(root, QStringLiteral("Height")));
}

QStringList Journey::AllowedActions(QWidget *window)
{
    QStringList actions;
    const QString id = QString::number(window->winId());
    // The window manager sets this property some time after the window appears, so xprop is asked
    // again until it lists an action or five seconds are over. The list is cleared at each try, so
    // it holds the last answer only; an entry _NET_WM_ACTION_RESIZE comes back as "RESIZE".
    WaitUntil(
        [&] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
            xprop.waitForFinished(5000);
            const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
            static const QRegularExpression action(QStringLiteral("_NET_WM_ACTION_(\\w+)"));
            actions.clear();
            for (const auto &match : action.globalMatch(out))
                actions << match.captured(1);
            return !actions.isEmpty();
        },
        5000);
    return actions;
}

QString Journey::SettingsFile() const
{
    // Named after the executable, as beside it.
    return m_folder->filePath(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
        QStringLiteral(".ini"));
}

QString Journey::IniValue(const QString &sSection, const QString &sKey) const
{
    // An independent reader of the file: Qt's own INI format.
    QSettings ini(SettingsFile(), QSettings::IniFormat);
    // A key that is not in the file reads as an empty string, the same as a key with an empty
    // value.
    return ini.value(sSection + u'/' + sKey).toString();
}

// Returns only after the window is exposed and has been waited for until it is enabled and no
// longer busy, so the test's first click does not meet a program still starting. A failed start
// throws, because there is no window to return a reference to.
FVBMDIOLBill &Journey::Start()
{
    EXPECT_FALSE(m_window) << "the program is already running";
    m_window = StartQuorvel(Folder());
    if (!m_window)
        throw std::runtime_error("the program did not start");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), kDeadlineMs));
    EXPECT_TRUE(WaitUntil([&] { return !m_window->IsBusy() && m_window->isEnabled(); }));
    Settle();
    return *m_window;
}

// Leaves through the File menu. The window object is kept until the window has hidden itself and
// is destroyed after that, which leaves m_window empty for another Start.
void Journey::Exit()
{
    ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Exit"));
    EXPECT_TRUE(WaitUntil([&] { return !m_window->isVisible(); })) << "the window did not close";
    Shot(QStringLiteral("exited"));
    m_window.reset();
    Settle();
}

// For a window that was closed by some other way than Exit: waits until it is hidden, then drops
// the object so that Start can be called again. Having no window at all is fine too.
void Journey::ForgetClosedWindow()
{
    EXPECT_TRUE(WaitUntil([&] { return !m_window || !m_window->isVisible(); }))
        << "the window did not close";
    m_window.reset();
    Settle();
}

FVBMDIOLBill &Journey::Window() const
{
    // Throwing ends the test here; gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    if (!m_window)
        throw std::runtime_error("the program is not running");
    return *m_window;
}

FVBExplorVBProps &Journey::Explorer() const
{
    FVBExplorVBProps *explorer = Window().Explorer();
    if (!explorer)
        throw std::runtime_error("the main window has no explorer");
    return *explorer;
}

// Window id 0 grabs the whole screen, so menus, dialogs and window frames are in the picture. The
// counter goes up with each shot and keeps the files in order of time: the seventh, of "menu",
// becomes "07-menu.png".
void Journey::Shot(const QString &sWhat)
{
    Settle();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString file = QStringLiteral("%1/%2-%3.png")
                             .arg(m_shotsDir)
                             .arg(++m_shot, 2, 10, QLatin1Char('0'))
                             .arg(sWhat);
    EXPECT_TRUE(screen.save(file)) << file.toStdString();
}

// Delivers what is already queued, then runs the event loop for the given time. Timers fire
// meanwhile, so a modal's handler can run inside this call.
void Journey::Settle(int nMilliseconds)
{
    QCoreApplication::sendPostedEvents();
    QTest::qWait(nMilliseconds);
}

// Keeps the event loop running between looks at the condition and returns false when time is up.
// It records no failure itself; the caller decides what a timeout means.
bool Journey::WaitUntil(const std::function<bool()> &condition, int nMilliseconds)
{
    return QTest::qWaitFor(condition, nMilliseconds);
}

// Coordinates are the widget's own. A null point, which is also (0, 0), means the place ClickPoint
// picks. A hidden or greyed widget is recorded as a failure, but the click is still sent.
void Journey::Click(QWidget *widget, QPoint at, Qt::MouseButton button)
{
    if (!widget) {
        ADD_FAILURE() << "no widget to click";
        return;
    }
    EXPECT_TRUE(widget->isVisible() && widget->isEnabled())
        << "clicked a widget the user cannot click: " << widget->objectName().toStdString();
    // The user scrolls a control into view before clicking it.
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            area->ensureWidgetVisible(widget);
    const QPoint pos = at.isNull() ? ClickPoint(widget) : at;
    QTest::mouseMove(widget, pos);
    QTest::mouseClick(widget, button, Qt::NoModifier, pos);
}

// Finds the button through its action: the first action in any tool bar under root whose object
// name is sKey. The click goes to the widget that this tool bar made for the action, so it takes
// the same way as a user's.
void Journey::ClickButton(QWidget *root, const QString &sKey)
{
    for (QToolBar *bar : root->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->objectName() != sKey)
                continue;
            QWidget *button = bar->widgetForAction(action);
            ASSERT_TRUE(button) << sKey.toStdString() << " has no button";
            EXPECT_TRUE(action->isEnabled()) << sKey.toStdString() << " is greyed";
            Click(button);
            return;
        }
    }
    ADD_FAILURE() << "no button " << sKey.toStdString();
}

// Titles are compared with their ampersand, so "&File" has to be passed, not "File". The click
// opens the menu, and ChoosePopupEntry then picks the entry from the popup that is up.
void Journey::ChooseMenu(QMenuBar *bar, const QString &sMenu, const QString &sEntry)
{
    ASSERT_TRUE(bar);
    for (QAction *action : bar->actions()) {
        if (action->text() != sMenu)
            continue;
        EXPECT_TRUE(action->isEnabled()) << "menu " << sMenu.toStdString() << " is greyed";
        const QPoint at = bar->actionGeometry(action).center();
        QTest::mouseMove(bar, at);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
        ChoosePopupEntry(sEntry);
        return;
    }
    ADD_FAILURE() << "no menu " << sMenu.toStdString();
}

void Journey::ClickTab(QWidget *sheet, int nTab)
{
    auto *strip = sheet->findChild<VBTabStripControl *>();
    ASSERT_TRUE(strip) << "no tabs on " << DescribeModal(sheet).toStdString();
    QTabBar *bar = strip->TabBar();
    // Where the row of tabs is wider than the sheet, a tab behind the scroll arrows comes into
    // sight as the user brings it: an arrow's click at a time.
    const auto room = [bar] {
        // Visible arrows take the right end of the bar, so the leftmost one sets the edge: in a
        // bar 200 wide with arrows at 168 and 184 the room ends at 167.
        QRect shown = bar->rect();
        for (QToolButton *arrow : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (arrow->isVisible())
                shown.setRight(std::min(shown.right(), arrow->x() - 1));
        return shown;
    };
    // The room is measured anew before each click. The count of tabs limits the clicks, so a tab
    // that does not come into sight ends in the failure below and not in an endless loop.
    for (int click = 0; click < bar->count() && !room().contains(bar->tabRect(nTab)); ++click) {
        const bool isRight = bar->tabRect(nTab).right() > room().right();
        Click(bar->findChild<QToolButton *>(isRight ? QStringLiteral("ScrollRightButton")
                                                    : QStringLiteral("ScrollLeftButton")));
    }
    EXPECT_TRUE(room().contains(bar->tabRect(nTab))) << "tab " << nTab + 1 << " out of sight";
    Click(bar, bar->tabRect(nTab).center());
    EXPECT_EQ(bar->currentIndex(), nTab);
}

int Journey::TabCount(QWidget *sheet)
{
    auto *strip = sheet->findChild<VBTabStripControl *>();
    return strip ? strip->TabBar()->count() : 0;
}

void Journey::ChooseInCombo(QComboBox *combo, const QString &sEntry)
{
    ASSERT_TRUE(combo);
    Click(combo);
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); })) << "no list opened";
    Shot(QStringLiteral("list"));
    // The list takes no click as quick as a double click after it opened.
    Settle(QApplication::doubleClickInterval());
    const int row = combo->findText(sEntry);
    ASSERT_GE(row, 0) << "no entry " << sEntry.toStdString();
    const QModelIndex index = view->model()->index(row, combo->modelColumn());
    // The entry has to be inside the view before visualRect gives a place that can be clicked.
    view->scrollTo(index);
    Click(view->viewport(), view->visualRect(index).center());
    EXPECT_EQ(combo->currentText(), sEntry);
}

// Works on whichever popup is open, so it serves menu bars and context menus alike. Entries are
// compared with their ampersand, and the first one that matches is clicked.
void Journey::ChoosePopupEntry(const QString &sEntry)
{
    QMenu *menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // With a timeout of 0 this only asks whether the menu is on screen; the waiting is left to
        // WaitUntil.
        return menu && QTest::qWaitForWindowExposed(menu, 0);
    })) << "no menu opened for "
        << sEntry.toStdString();
    Settle(100);
    Shot(QStringLiteral("menu"));
    for (QAction *action : menu->actions()) {
        if (action->text() != sEntry)
            continue;
        EXPECT_TRUE(action->isEnabled()) << "entry " << sEntry.toStdString() << " is greyed";
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        return;
    }
    // An open popup holds the mouse and keyboard, so it is closed before the failure is recorded;
    // left open, it would take the input of the next steps.
    menu->close();
    ADD_FAILURE() << "no menu entry " << sEntry.toStdString();
}

void Journey::Key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

void Journey::Wheel(QWidget *widget, int nNotches)
{
    // The wheel comes through the X server (xdotool), as the user's does: Qt passes only such a
    // wheel event on from the widget under the pointer to the one that scrolls.
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    // X reports the wheel as buttons, 4 for up and 5 for down, one click per notch: -3 becomes
    // three clicks of button 5.
    const QString button = nNotches < 0 ? QStringLiteral("5") : QStringLiteral("4");
    const int done = QProcess::execute(QStringLiteral("xdotool"),
                                       {QStringLiteral("mousemove"), QString::number(at.x()),
                                        QString::number(at.y()), QStringLiteral("click"),
                                        QStringLiteral("--repeat"),
                                        QString::number(std::abs(nNotches)), button});
    EXPECT_EQ(done, 0) << "xdotool did not run";
    Settle(50);
}

void Journey::TypeText(QLineEdit *edit, const QString &sText)
{
    ASSERT_TRUE(edit);
    Click(edit);
    // Selecting the old text lets the first typed character replace it; otherwise the new text
    // would be added at the place of the click.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, sText);
    EXPECT_EQ(edit->text(), sText);
}

void Journey::ClickAccept(QWidget *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons) << "no buttons on " << DescribeModal(dialog).toStdString();
    // The button is found by its role, so its caption does not matter. A Yes button has a role of
    // its own and does not count here.
    for (QAbstractButton *button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            Click(button);
            return;
        }
    ADD_FAILURE() << "nothing accepts " << DescribeModal(dialog).toStdString();
}

void Journey::ChooseFile(QWidget *dialog, const QString &sPath)
{
    auto *files = qobject_cast<QFileDialog *>(dialog);
    ASSERT_TRUE(files) << "not a file dialog: " << DescribeModal(dialog).toStdString();
    // "fileNameEdit" is the name field inside Qt's own file dialog; a native dialog of the
    // platform would have no such child.
    TypeText(files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), sPath);
    Shot(QStringLiteral("file-chosen"));
    Key(files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
}

void Journey::TypeDate(QWidget *dateEdit, const QDate &date)
{
    auto *edit = qobject_cast<QDateEdit *>(dateEdit);
    ASSERT_TRUE(edit);
    // The user types into the window in front. After a dialog closes, the window manager gives
    // the window under it back the keyboard a moment later; a field focused before then gets no
    // focus-in, selects none of its text, and the typed date would be added to the one shown.
    edit->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return edit->isActiveWindow(); }))
        << "the window of " << edit->objectName().toStdString() << " did not come to the front";
    // Tabbed into, the field selects its first section and moves on to the next one as each is
    // filled, so the user types the sections as the field shows them, without separators.
    if (edit->hasFocus())
        edit->clearFocus();
    // A field that already has the focus gets no new focus-in from this call, which is why the
    // focus is taken away first.
    edit->setFocus(Qt::TabFocusReason);
    const auto *text = edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(text);
    ASSERT_TRUE(WaitUntil([&] {
        return edit->hasFocus() && text->hasSelectedText() && text->selectionStart() == 0;
    })) << edit->objectName().toStdString()
        << " took no focus with its first section selected";
    // The date is written in the field's own format and then stripped to letters and digits: 5
    // March 2024 under "dd.MM.yyyy" goes from "05.03.2024" to "05032024".
    QString typed = QLocale::c().toString(date, edit->displayFormat());
    typed.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    QTest::keyClicks(edit, typed);
    // Return reads the typed text at once.
    QTest::keyClick(edit, Qt::Key_Return);
}

void Journey::LoadRange(const QDate &from, const QDate &to)
{
    FVBMDIOLBill &w = Window();
    auto *start = w.findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
    auto *end = w.findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"));
    ASSERT_TRUE(start && end);
    // The start may not pass the end: the field that moves away from the other goes first.
    if (from > end->date()) {
        // With January shown and February wanted, the new start of 1 February lies after the shown
        // end of 31 January, so the end has to move first. Going back to December, the start moves
        // first.
        TypeDate(end, to);
        TypeDate(start, from);
    } else {
        TypeDate(start, from);
        TypeDate(end, to);
    }
    EXPECT_EQ(start->date(), from);
    EXPECT_EQ(end->date(), to);
    ClickButton(&w, QStringLiteral("RefreshData"));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }, 120000)) << "the load did not end";
}

// Walks down from the top level, matching the text of the first column at each step and opening a
// parent before going below it. The first of several equal texts wins. Returns false for an empty
// path, a text that is not found, or a last click that did not make the node current.
bool Journey::ClickNode(QTreeWidget *tree, const QStringList &path)
{
    QTreeWidgetItem *node = nullptr;
    for (const QString &text : path) {
        const int count = node ? node->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *child = node ? node->child(i) : tree->topLevelItem(i);
            if (child->text(0) == text)
                next = child;
        }
        if (!next)
            return false;
        // A node under a closed parent has no place on screen to click, so the parent is opened
        // once the child is known to exist.
        if (node && !node->isExpanded()) {
            // The user selects the parent and opens it with the right arrow key.
            tree->scrollToItem(node);
            Click(tree->viewport(), tree->visualItemRect(node).center());
            Key(tree, Qt::Key_Right);
            Settle(100);
        }
        node = next;
    }
    if (!node)
        return false;
    tree->scrollToItem(node);
    Click(tree->viewport(), tree->visualItemRect(node).center());
    Settle(100);
    return tree->currentItem() == node;
}

// Two trees are walked in turn: first the summary in the main tree, then the contact's group in
// the tree of the current view. If the first step fails, the second tree is not touched.
void Journey::ChooseContactGroup(const QString &sContact)
{
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "Contact", sContact}))
        << "no contact group " << sContact.toStdString();
}

FVBPrintPreview &Journey::OpenPreview()
{
    FVBMDIOLBill &w = Window();
    ClickButton(&w, QStringLiteral("PrintReport"));
    FVBPrintPreview *preview = nullptr;
    // The preview is looked up again at each try, since it may be created only after the click,
    // and it counts as open once it is visible and the main window is no longer busy.
    const bool isShown = WaitUntil([&] {
        preview = w.findChild<FVBPrintPreview *>();
        return preview && preview->isVisible() && !w.IsBusy();
    });
    if (!isShown)
        throw std::runtime_error("no preview came up");
    return *preview;
}

void Journey::Print(FVBPrintPreview &preview, const std::function<void(QPrintDialog &)> &onDialog)
{
    // The handler is queued before the menu is chosen, since the dialog may hold up that very
    // call. onDialog is copied because the handler lives in m_handlers until a dialog comes.
    WhenModal([&, onDialog](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        ASSERT_TRUE(dialog) << "not the print dialog: " << DescribeModal(modal).toStdString();
        onDialog(*dialog);
    });
    ChooseMenu(preview.findChild<QMenuBar *>(), QStringLiteral("F&ile"),
               QStringLiteral("&Print..."));
    EXPECT_TRUE(AreModalsMet()) << "no print dialog came";
}

void Journey::ChoosePdfFile(QPrintDialog &dialog, const QString &sFile)
{
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    ASSERT_TRUE(printers);
    const int pdf = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
    ASSERT_GE(pdf, 0) << "the print dialog offers no PDF file";
    // The entry is reached with the arrow keys, one row per key press: from row 0 to row 3 that is
    // three times Down. A printer that is already the right one is left alone.
    if (printers->currentIndex() != pdf) {
        printers->setFocus();
        while (printers->currentIndex() != pdf)
            Key(printers, printers->currentIndex() < pdf ? Qt::Key_Down : Qt::Key_Up);
    }
    TypeText(dialog.findChild<QLineEdit *>(QStringLiteral("filename")), sFile);
    Shot(QStringLiteral("print-dialog"));
}

bool Journey::PrintToPdf(FVBPrintPreview &preview, const QString &sFile)
{
    Print(preview, [&](QPrintDialog &dialog) {
        ChoosePdfFile(dialog, sFile);
        ClickAccept(&dialog);
    });
    // A file that does not exist yet has size 0, so this waits both for the file to appear and for
    // its first bytes.
    const bool isWritten = WaitUntil([&] { return QFile(sFile).size() > 0; });
    Shot(QStringLiteral("printed"));
    return isWritten;
}

QImage Journey::PageShown(FVBPrintPreview &preview)
{
    // Only the viewport is grabbed, so the scroll bars and frame of the view do not count when two
    // pages are compared.
    return preview.VSPrinterMain()->viewport()->grab().toImage();
}

// Compares pages loosely, so that small differences in drawing do not count. Both are shrunk to a
// quarter of their width and height, which averages fine detail, and a pixel differs when its grey
// value is off by more than 64 of 255. Up to one pixel in 200 may differ: a page of 800x1000
// shrinks to 200x250, or 50000 pixels, of which 250 may. Images of different size are not the same
// page.
bool Journey::IsSamePage(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QSize small = a.size() / 4;
    const QImage x = a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            differing += qAbs(qGray(x.pixel(col, row)) - qGray(y.pixel(col, row))) > 64;
    return differing <= x.width() * x.height() / 200;
}

// Titles are read from row 0. The first column with the title wins, and -1 means there is none.
int Journey::GridColumn(VBFlexGridControl *grid, const QString &sTitle)
{
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->TextMatrix(0, c) == sTitle)
            return c;
    return -1;
}

void Journey::ClickTitle(VBFlexGridControl *grid, int nCol, Qt::MouseButton button)
{
    // The user scrolls the grid until the column is in view; the titles follow.
    if (grid->Rows() > grid->FixedRows())
        grid->scrollTo(grid->model()->index(grid->FixedRows(), nCol));
    Settle(50);
    // The titles are drawn by a table view of their own, so the place to click is taken from that
    // view's columns and not from the grid's.
    QTableView *band = grid->FixedBand();
    const QPoint at(band->columnViewportPosition(nCol) + band->columnWidth(nCol) / 2,
                    band->rowViewportPosition(0) + band->rowHeight(0) / 2);
    Click(band->viewport(), at, button);
}

void Journey::DragTitleBorder(VBFlexGridControl *grid, int nCol, int nPixels)
{
    if (grid->Rows() > grid->FixedRows())
        grid->scrollTo(grid->model()->index(grid->FixedRows(), nCol));
    Settle(50);
    QTableView *band = grid->FixedBand();
    QWidget *viewport = band->viewport();
    // The grip for resizing is at the border, so the drag starts on the column's last pixel: a
    // column at 120 that is 80 wide is taken at 199.
    const QPoint from(band->columnViewportPosition(nCol) + band->columnWidth(nCol) - 1,
                      band->rowViewportPosition(0) + band->rowHeight(0) / 2);
    QTest::mouseMove(viewport, from);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // The pointer moves in small steps, as a hand drags it.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(viewport, from + QPoint(nPixels * step / 5, 0));
    // The fifth step has already brought the pointer here, so letting go adds no movement: a drag
    // of 40 goes by 8, 16, 24, 32 and 40 pixels.
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(nPixels, 0));
    Settle(100);
}

// Handlers wait in a queue and each serves one modal, in the order they were added. A test adds
// one before the step that opens the dialog; those still waiting at TearDown fail the test.
void Journey::WhenModal(std::function<void(QWidget *)> handle)
{
    m_handlers.push_back(std::move(handle));
}

// While the watch is off, a modal gets no handler and is not closed as unexpected either, so the
// test has to deal with it itself.
void Journey::SetModalWatch(bool isOn)
{
    if (isOn)
        m_watch->start();
    else
        m_watch->stop();
}

// Looks at the active modal at each tick of the timer. One that is already in hand is left to its
// handler, one that comes while handlers wait gets the first of them, and any other is given
// kUnexpectedModalMs before it is recorded as a failure and closed.
void Journey::WatchModals()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_inHand.contains(modal)) {
        m_unexpected = nullptr;
        return;
    }
    if (!m_handlers.empty()) {
        // A dialog not yet on screen is left for a later tick, and its handler stays in the queue.
        if (!QTest::qWaitForWindowExposed(modal, 0))
            return;
        // The handler leaves the queue before it runs, so a second dialog that it opens gets the
        // next handler and not this one again.
        std::function<void(QWidget *)> handle = std::move(m_handlers.front());
        m_handlers.erase(m_handlers.begin());
        // Marked at once, so that ticks during the handler's own waits do not give this dialog a
        // second handler.
        m_inHand.append(modal);
        // The handler runs from a call of its own: a modal it opens is watched meanwhile.
        QTimer::singleShot(0, modal, [this, modal = QPointer<QWidget>(modal), handle] {
            // The wait runs the event loop, in which the dialog can go away; the QPointer is then
            // null and the handler is skipped.
            Settle();
            if (modal)
                handle(modal);
            m_inHand.removeAll(modal);
            // A handler often closes its dialog, and if that was deleted, modal is null by now;
            // entries that are null are taken out too.
            m_inHand.removeAll(nullptr);
        });
        return;
    }
    // The first sight of a modal only starts the clock. A handler added before the time is up
    // still takes it, since the queue is looked at first.
    if (m_unexpected != modal) {
        m_unexpected = modal;
        m_unexpectedSince.start();
        return;
    }
    if (m_unexpectedSince.elapsed() < kUnexpectedModalMs)
        return;
    ADD_FAILURE() << "unexpected " << DescribeModal(modal).toStdString();
    Shot(QStringLiteral("unexpected-modal"));
    // The dialog has to go, or the call that opened it would not return. A message box gets its
    // default answer; one without a default button is rejected like other dialogs.
    if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->defaultButton())
        box->defaultButton()->click();
    else if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
    m_unexpected = nullptr;
}
