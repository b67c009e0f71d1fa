#include "RandomInput.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <memory>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// The crash guard's state: written by the main thread, read by a signal handler or the watch,
// so fixed arrays and atomics only.
constexpr int kLine = 240;
char g_ring[RandomInput::kLastEvents][kLine];
std::atomic<unsigned> g_logged{0};
char g_note[1024];
std::atomic<qint64> g_beat{0};
std::atomic<bool> g_isHung{false};
std::atomic<bool> g_isStuck{false};
std::atomic<bool> g_isReported{false};
pthread_t g_mainThread;

qint64 NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Put(const char *text)
{
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t written = write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void PutReport(const char *why)
{
    if (g_isReported.exchange(true))
        return;
    Put("\n==== random input: ");
    Put(why);
    Put(" ====\n");
    Put(g_note);
    Put("\nthe last events, oldest first:\n");
    const unsigned logged = g_logged.load();
    const unsigned first =
        logged > unsigned(RandomInput::kLastEvents) ? logged - RandomInput::kLastEvents : 0;
    for (unsigned i = first; i < logged; ++i) {
        Put(g_ring[i % RandomInput::kLastEvents]);
        Put("\n");
    }
}

const char *SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "crash: segmentation fault";
    case SIGBUS:
        return "crash: bus error";
    case SIGFPE:
        return "crash: arithmetic fault";
    case SIGILL:
        return "crash: illegal instruction";
    case SIGABRT:
        return "abort";
    default:
        return "ended by a signal";
    }
}

void OnFatalSignal(int sig)
{
    PutReport(g_isHung    ? "the window did not answer for 5 s"
              : g_isStuck ? "no input could go in for 30 s"
                          : SignalName(sig));
    Put("backtrace of the main thread:\n");
    void *frames[48];
    backtrace_symbols_fd(frames, backtrace(frames, 48), STDERR_FILENO);
    signal(sig, SIG_DFL);
    raise(sig);
}

QString Describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("-");
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u'#' + w->objectName();
    return name;
}

QString WindowName(const QWidget *w)
{
    if (!w)
        return QStringLiteral("-");
    const QString title = w->windowTitle();
    return title.isEmpty() ? Describe(w) : u'"' + title + u'"';
}

// Dialogs that write or print what they are given: answered unseen.
bool IsKeptFromInput(const QWidget *w)
{
    return qobject_cast<const QFileDialog *>(w) || qobject_cast<const QAbstractPrintDialog *>(w) ||
           qobject_cast<const QPageSetupDialog *>(w) ||
           qobject_cast<const QPrintPreviewDialog *>(w);
}

void SendKey(const QPointer<QWindow> &window, QEvent::Type type, int key,
             Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    if (window)
        qt_handleKeyEvent(window, type, key, modifiers, text);
}

struct Named
{
    int key;
    const char *name;
};

constexpr Named kSpecialKeys[] = {
    {Qt::Key_F1, "F1"},           {Qt::Key_F2, "F2"},         {Qt::Key_F3, "F3"},
    {Qt::Key_F4, "F4"},           {Qt::Key_F5, "F5"},         {Qt::Key_F6, "F6"},
    {Qt::Key_F7, "F7"},           {Qt::Key_F8, "F8"},         {Qt::Key_F9, "F9"},
    {Qt::Key_F10, "F10"},         {Qt::Key_F11, "F11"},       {Qt::Key_F12, "F12"},
    {Qt::Key_Escape, "Escape"},   {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"},
    {Qt::Key_Tab, "Tab"},         {Qt::Key_Backtab, "Backtab"}, {Qt::Key_Up, "Up"},
    {Qt::Key_Down, "Down"},       {Qt::Key_Left, "Left"},     {Qt::Key_Right, "Right"},
    {Qt::Key_Home, "Home"},       {Qt::Key_End, "End"},       {Qt::Key_PageUp, "PageUp"},
    {Qt::Key_PageDown, "PageDown"}, {Qt::Key_Insert, "Insert"}, {Qt::Key_Delete, "Delete"},
    {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Space, "Space"}, {Qt::Key_Menu, "Menu"},
    {Qt::Key_CapsLock, "CapsLock"}, {Qt::Key_Print, "Print"},  {Qt::Key_Pause, "Pause"},
};

constexpr Named kModifierKeys[] = {
    {Qt::Key_Shift, "Shift"}, {Qt::Key_Control, "Ctrl"}, {Qt::Key_Alt, "Alt"},
    {Qt::Key_Meta, "Meta"},   {Qt::Key_AltGr, "AltGr"},
};

// Text a user types, by kind. No '/': a typed name stays in the working folder.
const QString kPunctuation = QStringLiteral("-=[];',.`\\");
const QString kShiftedPunctuation = QStringLiteral("!@#$%^&*()_+{}:\"<>?~|");
const QStringList kNonAscii = {
    QStringLiteral("é"), QStringLiteral("É"), QStringLiteral("ü"), QStringLiteral("ß"),
    QStringLiteral("ñ"), QStringLiteral("ø"), QStringLiteral("€"), QStringLiteral("£"),
    QStringLiteral("°"), QStringLiteral("ж"), QStringLiteral("Ж"), QStringLiteral("日"),
    QStringLiteral("本"), QStringLiteral("😀"), QStringLiteral("\u00a0"), QStringLiteral("ا")};

QString ModifierText(Qt::KeyboardModifiers m)
{
    QString text;
    if (m & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (m & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (m & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (m & Qt::MetaModifier)
        text += QStringLiteral("Meta+");
    return text;
}

// The modifier keys of a chord, pressed in this order and released the other way round.
constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kChordKeys[] = {
    {Qt::ShiftModifier, Qt::Key_Shift},
    {Qt::ControlModifier, Qt::Key_Control},
    {Qt::AltModifier, Qt::Key_Alt},
    {Qt::MetaModifier, Qt::Key_Meta},
};

void PressModifiers(const QPointer<QWindow> &w, Qt::KeyboardModifiers m)
{
    Qt::KeyboardModifiers held;
    for (const auto &[flag, key] : kChordKeys)
        if (m & flag) {
            SendKey(w, QEvent::KeyPress, key, held);
            held |= flag;
        }
}

void ReleaseModifiers(const QPointer<QWindow> &w, Qt::KeyboardModifiers m)
{
    Qt::KeyboardModifiers held = m;
    for (auto it = std::rbegin(kChordKeys); it != std::rend(kChordKeys); ++it)
        if (m & it->first) {
            SendKey(w, QEvent::KeyRelease, it->second, held);
            held &= ~it->first;
        }
}

// The mouse as the window system reports it, without running the event loop between a press and
// its release (QTest's helpers do: the next step would run inside this one).
class Mouse
{
public:
    void Move(const QPointer<QWindow> &w, QPoint at) { Send(w, at, Qt::NoButton, QEvent::MouseMove, {}); }
    void Press(const QPointer<QWindow> &w, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m)
    {
        m_buttons |= b;
        Send(w, at, b, QEvent::MouseButtonPress, m);
    }
    void Release(const QPointer<QWindow> &w, QPoint at, Qt::MouseButton b,
                 Qt::KeyboardModifiers m)
    {
        m_buttons &= ~b;
        Send(w, at, b, QEvent::MouseButtonRelease, m);
    }
    // Time passes between one gesture and the next, so that two clicks never make a double one.
    void Pause() { m_stamp += 2000; }

private:
    void Send(const QPointer<QWindow> &w, QPoint at, Qt::MouseButton b, QEvent::Type type,
              Qt::KeyboardModifiers m)
    {
        m_stamp += 20;
        if (w)
            qt_handleMouseEvent(w, at, w->mapToGlobal(at), m_buttons, b, type, m, m_stamp);
    }

    Qt::MouseButtons m_buttons;
    int m_stamp = 1000000;
};

Mouse g_mouse;

// A call that comes once the events posted before it have run (a low-priority posted event), so
// that each step of the input finds the program's own posted work done, however fast it ran.
class IdleCallEvent : public QEvent
{
public:
    explicit IdleCallEvent(std::function<void()> call)
        : QEvent(QEvent::User)
        , m_call(std::move(call))
    {
    }
    void Run() const { m_call(); }

private:
    std::function<void()> m_call;
};

class IdleCaller : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        static_cast<IdleCallEvent *>(e)->Run();
        return true;
    }
};

void CallWhenIdle(std::function<void()> call)
{
    static auto *caller = new IdleCaller;
    QCoreApplication::postEvent(caller, new IdleCallEvent(std::move(call)), Qt::LowEventPriority);
}

// Whether the window system has shown `window` and made it the active window: keys go to the
// active window's focus, as a user's do.
bool IsReady(QWidget *window)
{
    return window->isActiveWindow() && window->windowHandle() &&
           window->windowHandle()->isExposed();
}

// The events of one mouse gesture (a click, a double click, a drag), sent in turn. One of them
// may run a loop of the program's inside it: a move starts a drag, whose loop runs until the
// button is released; a press opens a menu or a box. The rest of the gesture is then sent from
// inside that loop, as the window system goes on reporting the user's hand, so that every press
// has its release and a drag ends as the user ends it.
class Gesture : public std::enable_shared_from_this<Gesture>
{
public:
    struct Event
    {
        QEvent::Type type;
        QPoint at;
        Qt::MouseButton button = Qt::NoButton;
        Qt::KeyboardModifiers modifiers;
    };

    // Sends `events` to `window`; returns once all are sent and the event that started a loop,
    // if one did, has returned.
    static void Run(QWindow *window, QList<Event> events)
    {
        auto gesture = std::shared_ptr<Gesture>(new Gesture(window, std::move(events)));
        s_current = gesture;
        gesture->Send();
    }
    // Whether a gesture has events left while one of its events runs a loop.
    static bool IsUnfinished()
    {
        const std::shared_ptr<Gesture> gesture = s_current.lock();
        return gesture && gesture->m_inFlight >= 0 && gesture->m_next < gesture->m_events.size();
    }
    // Its rest, before any other input goes in. The rest may run a loop of its own in turn.
    static void Finish()
    {
        if (IsUnfinished())
            s_current.lock()->Send();
    }

private:
    Gesture(QWindow *window, QList<Event> events)
        : m_window(window), m_events(std::move(events))
    {
    }

    void Send()
    {
        while (m_next < m_events.size()) {
            const qsizetype i = m_next++;
            m_inFlight = i;
            // Comes in only from a loop that this event runs: the next step of the input may
            // come before it and finish the gesture first.
            QTimer::singleShot(0, [self = shared_from_this(), i] {
                if (self->m_inFlight == i)
                    self->Send();
            });
            const Event &e = m_events.at(i);
            switch (e.type) {
            case QEvent::MouseButtonPress:
                g_mouse.Press(m_window, e.at, e.button, e.modifiers);
                break;
            case QEvent::MouseButtonRelease:
                g_mouse.Release(m_window, e.at, e.button, e.modifiers);
                break;
            default:
                g_mouse.Move(m_window, e.at);
                break;
            }
            if (m_inFlight == i)
                m_inFlight = -1;
        }
    }

    static inline std::weak_ptr<Gesture> s_current;
    QPointer<QWindow> m_window;
    QList<Event> m_events;
    qsizetype m_next = 0;
    qsizetype m_inFlight = -1;
};

} // namespace

void RandomInput::InstallGuard()
{
    static bool isInstalled = false;
    if (isInstalled)
        return;
    isInstalled = true;
    g_mainThread = pthread_self();
    // backtrace() loads its unwinder on first use: not inside a signal handler.
    void *frame[1];
    backtrace(frame, 1);
    // A stack that overflowed leaves the handler a stack of its own.
    static char altStack[256 * 1024];
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &action, nullptr);

    // The main thread beats from its event loop, nested loops of modals and menus included; the
    // watch ends the process through the handler when the beat stops.
    auto *beat = new QTimer(QCoreApplication::instance());
    beat->setInterval(100);
    QObject::connect(beat, &QTimer::timeout, [] { g_beat = NowMs(); });
    beat->start();
    g_beat = NowMs();
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const qint64 last = g_beat.load();
            if (last != 0 && NowMs() - last > kHangMs) {
                g_isHung = true;
                pthread_kill(g_mainThread, SIGABRT);
                std::this_thread::sleep_for(std::chrono::seconds(10));
                _exit(3);
            }
        }
    }).detach();
}

void RandomInput::StopGuard()
{
    g_beat = 0;
}

void RandomInput::SetReplayNote(const QString &sNote)
{
    const QByteArray note = sNote.toUtf8();
    const size_t n = std::min(size_t(note.size()), sizeof g_note - 1);
    memcpy(g_note, note.constData(), n);
    g_note[n] = 0;
}

QStringList RandomInput::LastEvents()
{
    QStringList events;
    const unsigned logged = g_logged.load();
    const unsigned first = logged > unsigned(kLastEvents) ? logged - kLastEvents : 0;
    for (unsigned i = first; i < logged; ++i)
        events << QString::fromUtf8(g_ring[i % kLastEvents]);
    return events;
}

QString RandomInput::FocusFault(QWidget *focus, QString *sWhere)
{
    // No focus, or a window's own: nothing of its window covers it.
    if (!focus || focus->isWindow())
        return {};
    QWidget *window = focus->window();
    // A window on its way out takes no key.
    if (!window->isVisible())
        return {};
    if (!focus->isVisible()) {
        const QWidget *hidden = focus;
        for (const QWidget *up = focus; up && up != window; up = up->parentWidget())
            if (up->isHidden())
                hidden = up;
        return QStringLiteral("%1 has the focus but is hidden (with %2), in %3")
            .arg(Describe(focus), Describe(hidden), WindowName(window));
    }
    // The part of the control that its parents show; a large control may show in part only. A
    // subwindow is placed by the user within its area, as a window on the screen: what lies
    // past the area's edge is cut off there, as a window made small cuts off what it holds.
    QRect shown(focus->mapTo(window, QPoint(0, 0)), focus->size());
    QRect edge = window->rect();
    bool isPlacedByUser = false;
    for (QWidget *up = focus->parentWidget(); up && up != window; up = up->parentWidget()) {
        const QRect area(up->mapTo(window, QPoint(0, 0)), up->size());
        if (isPlacedByUser)
            edge &= area;
        else
            shown &= area;
        isPlacedByUser = isPlacedByUser || qobject_cast<QMdiSubWindow *>(up);
    }
    if (sWhere)
        *sWhere = QStringLiteral("shown part %1,%2 %3x%4 of a window of %5x%6")
                      .arg(shown.x())
                      .arg(shown.y())
                      .arg(shown.width())
                      .arg(shown.height())
                      .arg(window->width())
                      .arg(window->height());
    if (shown.isEmpty())
        return QStringLiteral("%1 has the focus but its parents show nothing of it, in %2")
            .arg(Describe(focus), WindowName(window));
    // A window made smaller than what it holds cuts it off at its edge: the window's minimum
    // size governs that, not the order of the focus.
    shown &= edge;
    if (shown.isEmpty())
        return {};
    QWidget *top = window->childAt(shown.center());
    // The control, or a part of it: a spin box's line edit, a view's viewport. A part of a
    // control that Qt composes (its parts are named "qt_...") may lie under another part of
    // that control, as a calendar's typed date lies over its days.
    QWidget *whole = focus->objectName().startsWith(QLatin1String("qt_")) && focus->parentWidget()
                         ? focus->parentWidget()
                         : focus;
    if (top == whole || whole->isAncestorOf(top))
        return {};
    // A control that lets the mouse through is passed over: what is found there is one of its
    // own ancestors, which covers nothing of it.
    if (focus->testAttribute(Qt::WA_TransparentForMouseEvents) &&
        (!top || top->isAncestorOf(focus)))
        return {};
    return QStringLiteral("%1 has the focus under %2, in %3")
        .arg(Describe(focus), Describe(top ? top : window), WindowName(window));
}

void RandomInput::CheckFocus(QWidget *window)
{
    // The control a key sent to the window reaches: the window's own focus, which the
    // application's focus follows only once the window system has made the window active.
    QWidget *receiver = window->focusWidget();
    if (FocusFault(receiver).isEmpty())
        return;
    // A page or a control the last event brought up may stand at its old place until its layout
    // has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QString where;
    const QString fault = FocusFault(window->focusWidget(), &where);
    if (fault.isEmpty() || m_focusFaults.contains(fault) || m_focusFaults.size() >= 20)
        return;
    Log(QStringLiteral("focus check: ") + fault);
    m_focusFaults << fault;
    m_focusFaultEvents << fault + QStringLiteral(" (") + where +
                              QStringLiteral(")\n  after:\n    ") +
                              LastEvents().join(QStringLiteral("\n    "));
}

RandomInput::RandomInput(quint64 seed)
    : m_random(seed)
{
}

void RandomInput::Log(const QString &sWhat)
{
    const QByteArray line =
        QStringLiteral("#%1 [%2] %3").arg(m_sent).arg(m_target->name, sWhat).toUtf8();
    m_progress.start();
    char *slot = g_ring[g_logged.load() % kLastEvents];
    const size_t n = std::min(size_t(line.size()), size_t(kLine - 1));
    memcpy(slot, line.constData(), n);
    slot[n] = 0;
    ++g_logged;
}

RandomInput::Outcome RandomInput::Run(const Target &target, int nEvents,
                                      const std::function<bool()> &isProgramUp)
{
    m_target = &target;
    m_isProgramUp = isProgramUp;
    m_quota = m_sent + nEvents;
    m_state = State::Running;
    m_outcome = Outcome::Sent;
    m_failedOpens = 0;
    m_isOpening = false;
    m_wasShown = false;
    m_openDepth = 0;
    m_openBase = 0;
    m_overSent.clear();
    m_overQuota.clear();
    m_readyWaits = 0;
    CallWhenIdle([this] { Step(); });
    // Input that cannot go on (a loop of the program under one of its events that it cannot
    // end, with nothing over it to answer) ends the run with a report; the window still answers,
    // so the hang watch does not see it.
    m_progress.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [this] {
        if (m_progress.elapsed() > kStuckMs) {
            g_isStuck = true;
            abort();
        }
    });
    watch.start(1000);
    while (m_state != State::Done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return m_outcome;
}

void RandomInput::StartUnwind()
{
    m_state = State::Unwinding;
    m_unwindSteps = 0;
    QTimer::singleShot(0, [this] { Unwind(); });
}

void RandomInput::Unwind()
{
    // Menus first, then the boxes and dialogs from the top down; each closed one lets the loop
    // under it end.
    if (Gesture::IsUnfinished()) {
        QTimer::singleShot(10, [this] { Unwind(); });
        Gesture::Finish();
        return;
    }
    QWidget *open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (!open && m_actDepth > 0) {
        // A loop of the program under an event of the input, with nothing over it to close.
        QTimer::singleShot(20, [this] { Unwind(); });
        return;
    }
    if (open && ++m_unwindSteps < 1000) {
        // Asked for first: a close may open a box ("Save changes?") and run its loop.
        QTimer::singleShot(10, [this] { Unwind(); });
        m_progress.start();
        // A box's buttons in turn, so that one lets the dialog under it go.
        if (auto *box = qobject_cast<QMessageBox *>(open); box && !box->buttons().isEmpty())
            box->buttons().at(m_unwindSteps % box->buttons().size())->click();
        else if (auto *dialog = qobject_cast<QDialog *>(open); dialog && m_unwindSteps % 10 != 9)
            dialog->reject();
        else
            open->close();
        return;
    }
    m_state = State::Done;
}

void RandomInput::Step()
{
    if (m_state != State::Running)
        return;
    if (Gesture::IsUnfinished()) {
        // The next step is asked for first, so that input goes on inside a loop the rest runs.
        CallWhenIdle([this] { Step(); });
        Gesture::Finish();
        return;
    }
    if (!m_isProgramUp()) {
        Log(QStringLiteral("the program's window closed"));
        m_outcome = Outcome::WindowClosed;
        StartUnwind();
        return;
    }
    if (s_preparing > 0) {
        // The journey brings the target up in its own steps: input waits for them.
        QTimer::singleShot(10, [this] { Step(); });
        return;
    }
    if (m_sent >= m_quota) {
        StartUnwind();
        return;
    }
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *top = popup ? popup : QApplication::activeModalWidget();
    QWidget *target = m_target->find();
    if (target && !target->isVisible())
        target = nullptr;
    if (target) {
        m_isOpening = false;
        m_failedOpens = 0;
    }
    const bool isOver = top && !(target && top == target->window());
    // A handler of the program that runs the event loop itself (a load does) runs the next step
    // inside this one.
    // With no modal left, a step deep down runs while the loops of closed ones return: it
    // waits for them, or a new modal would keep them from returning.
    // A modal target that just closed returns from its loop once this step returns: it is
    // brought up again after that.
    const bool isUnwinding = (!top && m_actDepth > 0) || (!target && m_wasShown);
    m_wasShown = target != nullptr;
    const bool isWaiting = (!isOver && !target) || isUnwinding;
    // The window the event goes to, once the window system made it active (a while, on a busy
    // machine): what the event meets then does not depend on the machine's speed. A window
    // that never comes to be active gets its event after a number of waits.
    if (QWidget *receiver = isWaiting ? nullptr
                            : isOver  ? top
                                      : target->window();
        receiver && !popup && !IsKeptFromInput(receiver) && !IsReady(receiver) &&
        !m_neverReady.contains(receiver)) {
        ++m_waitsForWindows;
        if (++m_readyWaits < kReadyWaits) {
            QTimer::singleShot(10, [this] { Step(); });
            return;
        }
        // Not waited for again, or each of its events would take the whole wait.
        m_neverReady << receiver;
    }
    m_readyWaits = 0;
    // The next step is asked for first: the event below may run a modal's loop until it closes.
    if (isWaiting)
        QTimer::singleShot(20, [this] { Step(); });
    else
        CallWhenIdle([this] { Step(); });
    if (isUnwinding)
        return;
    if (m_actDepth >= 8) {
        // Modals over modals this deep: the top one is answered, not given more.
        AnswerOver(top);
        return;
    }
    ++m_actDepth;
    const auto leave = qScopeGuard([this] { --m_actDepth; });
    if (isOver && !(!target && !popup && m_target->isOnTheWay(top))) {
        Over(top);
        return;
    }
    if (!target) {
        Open(top);
        return;
    }
    QWidget *window = target->window();
    Act(window, QRect(target->mapTo(window, QPoint(0, 0)), target->size()), target);
}

void RandomInput::Over(QWidget *top)
{
    if (IsKeptFromInput(top)) {
        Log(QStringLiteral("answer %1 unseen").arg(WindowName(top)));
        qobject_cast<QDialog *>(top)->reject();
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(top)) {
        const QString text = box->windowTitle() + QStringLiteral(": ") + box->text();
        if (!m_boxes.contains(text))
            m_boxes << text;
    }
    if (!m_overQuota.contains(top)) {
        m_overQuota[top] = 3 + Below(40);
        m_overSent[top] = 0;
    }
    if (m_overSent[top]++ < m_overQuota[top]) {
        Act(top, top->rect(), top);
        return;
    }
    m_overQuota.remove(top);
    m_overSent.remove(top);
    AnswerOver(top);
}

void RandomInput::AnswerOver(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal); box && !box->buttons().isEmpty()) {
        QAbstractButton *button = box->buttons().at(Below(int(box->buttons().size())));
        Log(QStringLiteral("answer %1 with %2").arg(WindowName(modal), button->text()));
        button->click();
        return;
    }
    Log(QStringLiteral("answer %1: close").arg(WindowName(modal)));
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void RandomInput::Open(QWidget *top)
{
    if (m_isOpening && top == m_openedFrom) {
        // A modal target comes up inside open(); another one a while after it. Only this
        // open() counts: one further down brought up a modal on the way, whose loop this runs in.
        if (m_openDepth > m_openBase || ++m_openWaits < kOpenWaits)
            return;
        m_isOpening = false;
        if (++m_failedOpens >= 3) {
            Log(QStringLiteral("did not come up"));
            m_outcome = Outcome::Unreachable;
            StartUnwind();
        }
        return;
    }
    m_isOpening = true;
    m_openedFrom = top;
    m_openWaits = 0;
    Log(QStringLiteral("open over %1").arg(WindowName(top)));
    m_openBase = m_openDepth++;
    m_target->open();
    --m_openDepth;
    m_openWaits = 0;
}

QPoint RandomInput::PointIn(QWidget *window, const QRect &area)
{
    if (Below(2) == 0) {
        // Anywhere in the area...
        return QPoint(area.x() + Below(std::max(1, area.width())),
                      area.y() + Below(std::max(1, area.height())));
    }
    // ...or anywhere on one of its widgets, small ones as likely as large ones.
    QList<QWidget *> widgets;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
        if (rect.intersects(area))
            widgets << w;
    }
    if (widgets.isEmpty())
        return area.center();
    QWidget *w = widgets.at(Below(int(widgets.size())));
    const QRect rect = QRect(w->mapTo(window, QPoint(0, 0)), w->size()) & area;
    return QPoint(rect.x() + Below(std::max(1, rect.width())),
                  rect.y() + Below(std::max(1, rect.height())));
}

Qt::KeyboardModifiers RandomInput::Modifiers()
{
    // Mostly none; a click or a wheel turn with Ctrl or Shift now and then.
    switch (Below(10)) {
    case 0:
        return Qt::ControlModifier;
    case 1:
        return Qt::ShiftModifier;
    default:
        return Qt::NoModifier;
    }
}

void RandomInput::Act(QWidget *window, const QRect &area, QWidget *target)
{
    if (!window->windowHandle())
        return;
    CheckFocus(window);
    ++m_sent;
    const int kind = Below(1000);
    if (kind < 300)
        TypeChar(window);
    else if (kind < 480)
        SpecialKey(window);
    else if (kind < 530)
        LoneModifier(window);
    else if (kind < 620)
        Chord(window);
    else if (kind < 800)
        Click(window, area, false);
    else if (kind < 850)
        Click(window, area, true);
    else if (kind < 910)
        Wheel(window, area);
    else if (kind < 960)
        Drag(window, area);
    else if (kind < 980)
        Hover(window, area);
    else if (kind < 995)
        Paste(window);
    else if (kind < 999)
        LeaveClipboard();
    else
        CloseOwn(window, target);
}

void RandomInput::TypeChar(QWidget *window)
{
    const QPointer<QWindow> w = window->windowHandle();
    QString text;
    bool isShifted = false;
    switch (Below(5)) {
    case 0:
        text = QChar(char16_t(u'a' + Below(26)));
        break;
    case 1:
        text = QChar(char16_t(u'A' + Below(26)));
        isShifted = true;
        break;
    case 2:
        text = QChar(char16_t(u'0' + Below(10)));
        break;
    case 3:
        if (Below(2) == 0) {
            text = kPunctuation.at(Below(int(kPunctuation.size())));
        } else {
            text = kShiftedPunctuation.at(Below(int(kShiftedPunctuation.size())));
            isShifted = true;
        }
        break;
    default:
        text = kNonAscii.at(Below(int(kNonAscii.size())));
        isShifted = text.at(0).isUpper();
        break;
    }
    const int key = int(text.toUpper().toUcs4().value(0));
    Log(QStringLiteral("type '%1'%2 to %3")
            .arg(text, isShifted ? QStringLiteral(" with Shift") : QString(),
                 Describe(QApplication::focusWidget())));
    // A capital comes with a Shift press of its own, as a keyboard sends it.
    const Qt::KeyboardModifiers m = isShifted ? Qt::ShiftModifier : Qt::NoModifier;
    if (isShifted)
        SendKey(w, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    SendKey(w, QEvent::KeyPress, key, m, text);
    SendKey(w, QEvent::KeyRelease, key, m, text);
    if (isShifted)
        SendKey(w, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
}

void RandomInput::SpecialKey(QWidget *window)
{
    const QPointer<QWindow> w = window->windowHandle();
    const Named &k = kSpecialKeys[Below(int(std::size(kSpecialKeys)))];
    Log(QStringLiteral("key %1 to %2")
            .arg(QString::fromLatin1(k.name), Describe(QApplication::focusWidget())));
    const QString text = k.key == Qt::Key_Space    ? QStringLiteral(" ")
                         : k.key == Qt::Key_Return ? QStringLiteral("\r")
                         : k.key == Qt::Key_Enter  ? QStringLiteral("\r")
                         : k.key == Qt::Key_Tab    ? QStringLiteral("\t")
                         : k.key == Qt::Key_Escape ? QStringLiteral("\x1b")
                                                   : QString();
    if (k.key == Qt::Key_Backtab) {
        PressModifiers(w, Qt::ShiftModifier);
        SendKey(w, QEvent::KeyPress, k.key, Qt::ShiftModifier);
        SendKey(w, QEvent::KeyRelease, k.key, Qt::ShiftModifier);
        ReleaseModifiers(w, Qt::ShiftModifier);
        return;
    }
    const Qt::KeyboardModifiers m = k.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    SendKey(w, QEvent::KeyPress, k.key, m, text);
    SendKey(w, QEvent::KeyRelease, k.key, m, text);
}

void RandomInput::LoneModifier(QWidget *window)
{
    const QPointer<QWindow> w = window->windowHandle();
    const Named &k = kModifierKeys[Below(int(std::size(kModifierKeys)))];
    Log(QStringLiteral("key %1 alone to %2")
            .arg(QString::fromLatin1(k.name), Describe(QApplication::focusWidget())));
    const Qt::KeyboardModifiers held = k.key == Qt::Key_Shift     ? Qt::ShiftModifier
                                       : k.key == Qt::Key_Control ? Qt::ControlModifier
                                       : k.key == Qt::Key_Alt     ? Qt::AltModifier
                                       : k.key == Qt::Key_Meta    ? Qt::MetaModifier
                                                                  : Qt::GroupSwitchModifier;
    SendKey(w, QEvent::KeyPress, k.key, Qt::NoModifier);
    SendKey(w, QEvent::KeyRelease, k.key, held);
}

void RandomInput::Chord(QWidget *window)
{
    const QPointer<QWindow> w = window->windowHandle();
    Qt::KeyboardModifiers m;
    while (m == Qt::NoModifier)
        for (const auto &[flag, key] : kChordKeys)
            if (Below(3) == 0)
                m |= flag;
    int key = 0;
    QString name;
    QString text;
    switch (Below(3)) {
    case 0: {
        const char letter = char('A' + Below(26));
        key = letter;
        name = QChar::fromLatin1(letter);
        // Ctrl with a letter types its control character, as the X keyboard gives it.
        if (m & Qt::ControlModifier)
            text = QChar(char16_t(letter - 'A' + 1));
        else if (!(m & Qt::MetaModifier))
            text = (m & Qt::ShiftModifier) ? name : name.toLower();
        break;
    }
    case 1:
        key = Qt::Key_0 + Below(10);
        name = QChar(char16_t(key));
        break;
    default: {
        const Named &k = kSpecialKeys[Below(int(std::size(kSpecialKeys)))];
        key = k.key;
        name = QString::fromLatin1(k.name);
        break;
    }
    }
    Log(QStringLiteral("key %1%2 to %3")
            .arg(ModifierText(m), name, Describe(QApplication::focusWidget())));
    PressModifiers(w, m);
    SendKey(w, QEvent::KeyPress, key, m, text);
    SendKey(w, QEvent::KeyRelease, key, m, text);
    ReleaseModifiers(w, m);
}

void RandomInput::Paste(QWidget *window)
{
    const QPointer<QWindow> w = window->windowHandle();
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
    } pastes[] = {{Qt::Key_Insert, Qt::ShiftModifier},
                  {Qt::Key_V, Qt::ControlModifier},
                  {Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier}};
    const auto &paste = pastes[Below(int(std::size(pastes)))];
    Log(QStringLiteral("key %1%2 to %3")
            .arg(ModifierText(paste.modifiers),
                 paste.key == Qt::Key_V ? QStringLiteral("V") : QStringLiteral("Insert"),
                 Describe(QApplication::focusWidget())));
    PressModifiers(w, paste.modifiers);
    const QString text = paste.key == Qt::Key_V ? QStringLiteral("\x16") : QString();
    SendKey(w, QEvent::KeyPress, paste.key, paste.modifiers, text);
    SendKey(w, QEvent::KeyRelease, paste.key, paste.modifiers, text);
    ReleaseModifiers(w, paste.modifiers);
}

void RandomInput::LeaveClipboard()
{
    // As when the program that copied has ended, with no clipboard manager to keep what it
    // copied: the next paste finds no data.
    Log(QStringLiteral("clipboard and selection left without an owner"));
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

void RandomInput::Click(QWidget *window, const QRect &area, bool isDouble)
{
    QWindow *w = window->windowHandle();
    const QPoint at = PointIn(window, area);
    const int pick = Below(10);
    const Qt::MouseButton button = pick < 7   ? Qt::LeftButton
                                   : pick < 9 ? Qt::RightButton
                                              : Qt::MiddleButton;
    const Qt::KeyboardModifiers m = Modifiers();
    Log(QStringLiteral("%1%2 %3 at %4,%5 on %6")
            .arg(ModifierText(m), isDouble ? QStringLiteral("double click") : QStringLiteral("click"),
                 button == Qt::LeftButton    ? QStringLiteral("left")
                 : button == Qt::RightButton ? QStringLiteral("right")
                                             : QStringLiteral("middle"))
            .arg(at.x())
            .arg(at.y())
            .arg(Describe(window->childAt(at))));
    QList<Gesture::Event> events{{QEvent::MouseMove, at}};
    for (int i = 0; i < (isDouble ? 2 : 1); ++i)
        events << Gesture::Event{QEvent::MouseButtonPress, at, button, m}
               << Gesture::Event{QEvent::MouseButtonRelease, at, button, m};
    g_mouse.Pause();
    Gesture::Run(w, events);
}

void RandomInput::Wheel(QWidget *window, const QRect &area)
{
    const QPoint at = PointIn(window, area);
    QWidget *under = window->childAt(at);
    if (!under)
        under = window;
    const int notches = (Below(2) == 0 ? -1 : 1) * (1 + Below(3));
    const bool isSideways = Below(8) == 0;
    const Qt::KeyboardModifiers m = Modifiers();
    Log(QStringLiteral("%1wheel %2%3 at %4,%5 on %6")
            .arg(ModifierText(m))
            .arg(notches)
            .arg(isSideways ? QStringLiteral(" sideways") : QString())
            .arg(at.x())
            .arg(at.y())
            .arg(Describe(under)));
    const QPoint angle = isSideways ? QPoint(notches * 120, 0) : QPoint(0, notches * 120);
    const QPoint global = window->mapToGlobal(at);
    QWheelEvent wheel(under->mapFromGlobal(global), global, QPoint(), angle, Qt::NoButton, m,
                      Qt::NoScrollPhase, false);
    // As from the window system: passed on from the widget under the pointer to one that scrolls.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
}

void RandomInput::Drag(QWidget *window, const QRect &area)
{
    QWindow *w = window->windowHandle();
    const QPoint from = PointIn(window, area);
    const QPoint to = PointIn(window, area);
    const Qt::MouseButton button = Below(5) == 0 ? Qt::RightButton : Qt::LeftButton;
    Log(QStringLiteral("drag from %1,%2 on %3 to %4,%5")
            .arg(from.x())
            .arg(from.y())
            .arg(Describe(window->childAt(from)))
            .arg(to.x())
            .arg(to.y()));
    SendDrag(w, from, to, 2 + Below(6), button);
}

void RandomInput::SendDrag(QWindow *window, QPoint from, QPoint to, int nMoves,
                           Qt::MouseButton button)
{
    QList<Gesture::Event> events{{QEvent::MouseMove, from},
                                 {QEvent::MouseButtonPress, from, button}};
    for (int i = 1; i <= nMoves; ++i)
        events << Gesture::Event{QEvent::MouseMove, from + (to - from) * i / nMoves};
    events << Gesture::Event{QEvent::MouseButtonRelease, to, button};
    g_mouse.Pause();
    Gesture::Run(window, events);
}

void RandomInput::Hover(QWidget *window, const QRect &area)
{
    const QPoint at = PointIn(window, area);
    Log(QStringLiteral("move to %1,%2 on %3").arg(at.x()).arg(at.y()).arg(Describe(window->childAt(at))));
    g_mouse.Move(window->windowHandle(), at);
}

void RandomInput::CloseOwn(QWidget *window, QWidget *target)
{
    // The close of the target: its sub-window's inside the main window (Ctrl+F4 or its menu),
    // else its window's. A sub-window without a frame offers none: its window's close.
    QWidget *own = window;
    for (QWidget *up = target; up && up != window; up = up->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(up)) {
            if (!sub->windowFlags().testFlag(Qt::FramelessWindowHint))
                own = sub;
            break;
        }
    Log(QStringLiteral("close %1").arg(WindowName(own)));
    own->close();
}
