#pragma once

// Random input for the journeys: keys, clicks, double clicks, wheel turns, drags and closes from
// a seeded generator, sent to a window as the window system sends them (keys and buttons through
// Qt's window-system entry, so shortcuts, popups, modality and focus apply as for a user).
//
// A window is given as a Target: how to find it on screen and how the user brings it up. The
// input goes to the target while it shows; a box or dialog that the input opens over it gets
// input of its own for a while and is then answered; a target that closes (Escape, its OK, its
// own close) is brought up again. File and print dialogs are answered unseen, so that nothing
// is written but where the journey allows, and typed text holds no '/', so that no name typed
// anywhere leads out of the working folder.
//
// Focus check: after every event the control with the focus must be one the user sees, the
// topmost widget of its window (childAt) at the centre of what its parents show of it, or a part
// of it there, as a spin box's line edit is; a key could otherwise reach a control that is
// covered or hidden. What the check finds is kept, with the last events, for the run to fail on
// (FocusFaults).
//
// Crash guard: a crash, an abort, a failed assertion of the program, a main thread that does
// not answer for kHangMs or input that cannot go on for kStuckMs (a loop of the program under
// one of its events that it cannot end) prints the seed, the window and the last kLastEvents
// events (with a backtrace of the main thread) before the process ends, so the run can be
// replayed.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QWindow;

class RandomInput
{
public:
    static constexpr int kLastEvents = 50;
    static constexpr int kHangMs = 5000;
    // The input waits while a loop of the program runs under one of its events with no box,
    // dialog or menu over it (a load that lets events in, a drag until its release): no event
    // for this long is a loop the input cannot end.
    static constexpr int kStuckMs = 30000;

    struct Target
    {
        QString name;
        // The window, or the part of a window, under test when it shows; null when it does not.
        std::function<QWidget *()> find;
        // Brings it up as the user does; may run the loop of a modal that is on the way.
        std::function<void()> open;
        // A modal on the way to the target (Options on the way to Print Options): open() is
        // called again over it instead of answering it.
        std::function<bool(QWidget *)> isOnTheWay = [](QWidget *) { return false; };
    };

    enum class Outcome
    {
        Sent,         // the events were sent, or the time was up
        WindowClosed, // the program's main window closed (File > Exit, its close): start again
        Unreachable,  // the target did not come up: prepare the program again
    };

    // Installs the crash guard and the hang watch for the rest of the process, once.
    static void InstallGuard();
    // Stops the hang watch, before the event loop ends for good.
    static void StopGuard();
    // What a failure report names before the events: the seed and how to replay the run.
    static void SetReplayNote(const QString &sNote);

    explicit RandomInput(quint64 seed);

    // Sends nEvents more events to the target while `isProgramUp` holds, each once the program
    // is idle and the window it goes to is active; closes every box, dialog and menu left open
    // before it returns. What it sends depends on the seed, not on the machine's speed.
    Outcome Run(const Target &target, int nEvents, const std::function<bool()> &isProgramUp);

    // Steps of the journey that bring the target up from a timer of their own and are not done:
    // no input goes in meanwhile.
    static inline int s_preparing = 0;

    // A press at `from`, nMoves moves on the way to `to` and the release there. Should one of
    // them start a loop of the program (a drag), the rest goes in from inside that loop.
    static void SendDrag(QWindow *window, QPoint from, QPoint to, int nMoves,
                         Qt::MouseButton button);

    // Events sent by this generator, over all its runs.
    int Sent() const { return m_sent; }
    // Steps that waited for the window system to make a window active, over all its runs.
    int WaitsForWindows() const { return m_waitsForWindows; }
    // The texts of the message boxes met, each once.
    QStringList Boxes() const { return m_boxes; }
    // The last events, oldest first, as the failure report prints them.
    static QStringList LastEvents();
    // What is wrong with `focus` having the focus, empty when nothing is: it is hidden, out of
    // its parents' sight, or another widget of its window is the topmost at the centre of the
    // part of it that its parents show. sWhere, when given, receives that part.
    static QString FocusFault(QWidget *focus, QString *sWhere = nullptr);
    // Each fault of the focus check met, once, with the events that led to it.
    QStringList FocusFaults() const { return m_focusFaultEvents; }

private:
    enum class State
    {
        Running,
        Unwinding,
        Done
    };

    void Step();
    void StartUnwind();
    void Unwind();
    // One event to the window, at points of `area` (of `target`, part of the window).
    void Act(QWidget *window, const QRect &area, QWidget *target);
    // A box, dialog or menu over the target: some events of its own, then an answer.
    void Over(QWidget *top);
    void AnswerOver(QWidget *modal);
    void Open(QWidget *from);

    // One event of each kind; each logs what it sends.
    void TypeChar(QWidget *window);
    void SpecialKey(QWidget *window);
    void LoneModifier(QWidget *window);
    void Chord(QWidget *window);
    void Click(QWidget *window, const QRect &area, bool isDouble);
    void Wheel(QWidget *window, const QRect &area);
    void Drag(QWidget *window, const QRect &area);
    void Hover(QWidget *window, const QRect &area);
    // A paste key (Shift+Insert, Ctrl+V, Ctrl+Shift+Insert) to the focus.
    void Paste(QWidget *window);
    // The clipboard and the selection without an owner.
    void LeaveClipboard();
    void CloseOwn(QWidget *window, QWidget *target);

    QPoint PointIn(QWidget *window, const QRect &area);
    Qt::KeyboardModifiers Modifiers();
    void Log(const QString &sWhat);
    void CheckFocus(QWidget *window);
    int Below(int n) { return int(m_random.bounded(quint32(n))); }

    QRandomGenerator m_random;
    const Target *m_target = nullptr;
    std::function<bool()> m_isProgramUp;
    State m_state = State::Done;
    Outcome m_outcome = Outcome::Sent;
    int m_quota = 0;
    int m_sent = 0;
    // Opening: the top window it started from, the open() calls running and how many ran
    // under the last one, when it gave up.
    QPointer<QWidget> m_openedFrom;
    int m_openDepth = 0;
    int m_openBase = 0;
    bool m_isOpening = false;
    bool m_wasShown = false;
    int m_unwindSteps = 0;
    int m_actDepth = 0;
    // Steps waited for a target that open() did not bring up, and how many it may take.
    int m_openWaits = 0;
    static constexpr int kOpenWaits = 100;
    // Steps waited for the window system to make the next event's window active.
    int m_readyWaits = 0;
    static constexpr int kReadyWaits = 300;
    // The windows that did not come to be active within those waits.
    QList<QPointer<QWidget>> m_neverReady;
    int m_waitsForWindows = 0;
    // Since the last event or answer.
    QElapsedTimer m_progress;
    int m_failedOpens = 0;
    // Events sent to each box or dialog over the target, and how many it gets.
    QHash<QWidget *, int> m_overSent;
    QHash<QWidget *, int> m_overQuota;
    QStringList m_boxes;
    QStringList m_focusFaults;
    QStringList m_focusFaultEvents;
};
