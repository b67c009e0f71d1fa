#include "VBScreenFit.h"

#include "VBWidgetPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

bool IsNormalState(const QWidget *w)
{
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Windows the user places and closes; what pops up (menus, lists, tool tips) Qt places itself.
bool IsFittedKind(const QWidget *w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QMargins FrameOf(const QWidget *w)
{
    const QWindow *handle = w ? w->windowHandle() : nullptr;
    return handle && w->isVisible() && handle->isExposed() ? handle->frameMargins() : QMargins();
}

// The screen a window's frame lies on the most; the window's own when the frame is on none.
QScreen *ScreenOf(const QWidget *window, const QRect &frame)
{
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    return screen ? screen : window->screen();
}

bool IsFractional(qreal ratio)
{
    return std::abs(ratio - std::round(ratio)) > 0.001;
}

// The screen's available area as far as a frame may take it. At a fractional scale the frame's
// sides round to whole pixels of the screen, and the frame the window manager draws may reach a
// pixel further than the one reckoned here: that pixel stays spare.
QRect AvailableArea(const QScreen *screen)
{
    QRect area = screen->availableGeometry();
    if (IsFractional(screen->devicePixelRatio()))
        area.adjust(0, 0, -1, -1);
    return area;
}

// The place at or before `at`, and not before `least`, whose side falls on a whole pixel of the
// screen: a window placed between two pixels is read back a pixel away, and its next start
// would put it elsewhere.
int OnWholePixel(int at, int least, qreal ratio)
{
    for (int place = at; place >= least && place > at - 8; --place)
        if (!IsFractional(place * ratio))
            return place;
    return at;
}

QRect FrameRect(const QWidget *window, const QMargins &margins)
{
    return QRect(window->pos(), window->size().grownBy(margins));
}

// Fits each window as it is shown, before the window system maps it, and again at its first
// exposure after that, when its frame and the size its own show handling gave it are known.
// A window the program grows or moves while it is shown (a dialog that unfolds more of itself)
// is fitted again once its layout has settled; what the user does to a window through the
// window manager reaches the program as a spontaneous event, and is left as the user made it.
class ShowWatch : public QObject
{
public:
    ShowWatch() { setObjectName(QStringLiteral("VBScreenFitShowWatch")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
            !event->spontaneous() && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->isVisible() && IsFittedKind(w))
                FitLater(w);
        } else if (event->type() == QEvent::Show) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->isWindow() && IsFittedKind(w)) {
                VBScreenFit::Fit(w);
                if (QWindow *handle = w->windowHandle())
                    m_pending << Pending{handle, w};
            }
        } else if (event->type() == QEvent::Expose && !m_pending.isEmpty()) {
            auto *handle = qobject_cast<QWindow *>(watched);
            for (qsizetype i = 0; handle && handle->isExposed() && i < m_pending.size(); ++i) {
                if (m_pending[i].handle != handle)
                    continue;
                const QPointer<QWidget> w = m_pending.takeAt(i).window;
                if (w)
                    VBScreenFit::Fit(w);
                break;
            }
            m_pending.removeIf([](const Pending &p) { return !p.handle || !p.window; });
        }
        return false;
    }

private:
    void FitLater(QWidget *w)
    {
        if (m_changed.contains(w))
            return;
        m_changed << w;
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWidget>(w)] {
                m_changed.removeAll(window);
                m_changed.removeAll(nullptr);
                if (window && window->isVisible())
                    VBScreenFit::Fit(window);
            },
            Qt::QueuedConnection);
    }

    struct Pending
    {
        QPointer<QWindow> handle;
        QPointer<QWidget> window;
    };
    QList<Pending> m_pending;
    QList<QPointer<QWidget>> m_changed;
};

} // namespace

namespace VBScreenFit {

void Install()
{
    auto *app = QCoreApplication::instance();
    if (!app || app->findChild<ShowWatch *>(QStringLiteral("VBScreenFitShowWatch"),
                                            Qt::FindDirectChildrenOnly))
        return;
    auto *watch = new ShowWatch;
    watch->setParent(app);
    app->installEventFilter(watch);
}

QMargins FrameMargins(const QWidget *window)
{
    if (!window)
        return QMargins();
    const QWindow *handle = window->windowHandle();
    if ((handle && handle->isExposed()) || (window->windowFlags() & Qt::FramelessWindowHint))
        return FrameOf(window);
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    for (const QWidget *other :
         {parent, static_cast<const QWidget *>(QApplication::activeWindow())})
        if (other && other != window && !FrameOf(other).isNull())
            return FrameOf(other);
    return QMargins();
}

QSize Room(const QWidget *window)
{
    if (!window)
        return QSize();
    const QMargins margins = FrameMargins(window);
    const QScreen *screen = ScreenOf(window, FrameRect(window, margins));
    if (!screen)
        return QSize();
    return AvailableArea(screen).size().shrunkBy(margins).expandedTo(QSize(0, 0));
}

void Fit(QWidget *window)
{
    if (!window || !window->isWindow() || !IsNormalState(window))
        return;
    // Before the window manager has drawn the frame, the frame of the window's kin stands for
    // it, placed where the frame will be.
    const QMargins margins = FrameMargins(window);
    const QRect frame = FrameRect(window, margins);
    const QScreen *screen = ScreenOf(window, frame);
    if (!screen)
        return;
    const QRect area = AvailableArea(screen);
    QRect fitted = VBFitIntoArea(frame, area);
    if (fitted == frame)
        return;
    if (const qreal ratio = screen->devicePixelRatio(); IsFractional(ratio)) {
        if (fitted.x() != frame.x())
            fitted.moveLeft(OnWholePixel(fitted.x(), area.left(), ratio));
        if (fitted.y() != frame.y())
            fitted.moveTop(OnWholePixel(fitted.y(), area.top(), ratio));
    }
    const QSize client = fitted.size().shrunkBy(margins);
    // A least size set here stays set: the layout would no longer grow the window for what it
    // holds. Only one larger than the room is lowered.
    if (const QSize least = window->minimumSize(); least.boundedTo(client) != least)
        window->setMinimumSize(least.boundedTo(client));
    window->move(fitted.topLeft());
    window->resize(client);
}

} // namespace VBScreenFit
