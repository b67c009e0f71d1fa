/*
 * Lets a settings file read and write a widget's placement through the IVBFormPlacement getters
 * and setters, in twips. LoadFrom puts a FrameWatch on a top-level window, has the file apply its
 * values, undoes them if the window ends up out of sight, and fits it to the screen. The watch
 * repeats that fit once the window is exposed and remembers the frame's offset, which NormalFrame
 * needs to work out the restored position of a window that is maximised or minimised. SaveTo
 * writes only a placement that is in sight.
 */
#include "VBWidgetPlacement.h"

#include "CVBFileINI.h"
#include "VBScreenFit.h"
#include "VBTwips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// The least of a window, in pixels each way, that must lie on a screen for the user to take it.
constexpr int kInSightPixels = 16;

// False for null and for a child widget such as an MDI child, which is placed within its parent
// and not on a screen.
bool IsOwnWindow(const QWidget *w)
{
    return w && w->isWindow();
}

bool IsNormal(const QWidget *w)
{
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Watches a placed window of its own: learns how far its frame reaches above and left of its
// client area in the normal state (a maximised window's frame may differ), and fits the window
// to its screen once it is first shown with its frame, which is known only then.
class FrameWatch : public QObject
{
public:
    // The window is the parent, so the watch lives exactly as long as it needs to.
    explicit FrameWatch(QWidget *window, const QString &sName)
        : QObject(window)
        , m_window(window)
        , m_name(sName)
    {
        setObjectName(QStringLiteral("VBWidgetPlacementFrameWatch"));
        window->installEventFilter(this);
    }
    static FrameWatch *Of(const QWidget *window)
    {
        // FrameWatch declares no Q_OBJECT, so the lookup tells it from other child objects by name
        // alone; no other direct child may bear this name.
        return window->findChild<FrameWatch *>(QStringLiteral("VBWidgetPlacementFrameWatch"),
                                               Qt::FindDirectChildrenOnly);
    }
    // The normal state's offset of the client area in its frame; none while never seen.
    QPoint NormalOffset() const { return m_offset; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
                // Qt can give a widget a new native window during its life; the filter then has to
                // be put on the new one.
                if (QWindow *handle = m_window->windowHandle(); handle && handle != m_handle) {
                    m_handle = handle;
                    handle->installEventFilter(this);
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                Learn();
                break;
            // Say (8, 31) was learnt in the normal place, then (0, 23) when the frame had already
            // moved but the state had not changed. The second was learnt at a geometry other than
            // normalGeometry(), so the offset goes back to (8, 31).
            case QEvent::WindowStateChange:
                // The manager may have moved the frame to its maximised place before it told
                // the state: what was learnt away from the normal place is no normal offset.
                if (!IsNormal(m_window) && m_hasOffsetBefore &&
                    m_learntAt != m_window->normalGeometry())
                    m_offset = m_offsetBefore;
                break;
            default:
                break;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose &&
                   m_handle->isExposed()) {
            Learn();
            if (m_isFitPending) {
                // Cleared before the fit, which moves the window and can bring further events
                // here.
                m_isFitPending = false;
                VBWidgetPlacement(m_window, m_name).FitIntoScreen();
            }
        }
        // The watch only looks on; every event goes on to its receiver.
        return false;
    }

private:
    void Learn()
    {
        if (!m_handle || !m_window->isVisible() || !IsNormal(m_window))
            return;
        const QMargins margins = m_handle->frameMargins();
        const QPoint offset(margins.left(), margins.top());
        // An unchanged offset must not overwrite the earlier one or the place it was learnt at, as
        // the step back on a change of state needs both.
        if (offset == m_offset)
            return;
        m_hasOffsetBefore = m_hasOffset;
        m_offsetBefore = m_offset;
        m_hasOffset = true;
        m_offset = offset;
        // The client area's geometry, so that it can be compared with normalGeometry(), which
        // leaves out the frame as well.
        m_learntAt = m_window->geometry();
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QString m_name;
    QPoint m_offset, m_offsetBefore;
    QRect m_learntAt;
    bool m_hasOffset = false;
    bool m_hasOffsetBefore = false;
    // One fit for each watch: a later LoadFrom finds the same watch and does not set this again.
    bool m_isFitPending = true;
};

} // namespace

// Right and bottom are handled first, so that left and top win when the frame is too large. In an
// area 1000 wide from 0, a frame at 100 of width 1200 moves to -200, then to 0, and is cut to
// 1000. An empty area changes nothing.
QRect VBFitIntoArea(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    QRect fitted = frame;
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    fitted.setWidth(std::min(fitted.width(), area.width()));
    fitted.setHeight(std::min(fitted.height(), area.height()));
    return fitted;
}

bool VBIsPlacementInSight(const QRect &geometry, const QList<QRect> &areas)
{
    if (geometry.isEmpty())
        return false;
    // A window smaller than the limit has to be seen in full in that direction.
    const int wide = std::min(kInSightPixels, geometry.width());
    const int high = std::min(kInSightPixels, geometry.height());
    // One area must show enough by itself. On a screen 1920 wide, a window at x 1900 shows 20
    // pixels and passes; at 1910 it shows 10 and fails, even if a second screen shows more than 10
    // but less than 16.
    return std::any_of(areas.begin(), areas.end(), [&](const QRect &area) {
        const QRect seen = area.intersected(geometry);
        return seen.width() >= wide && seen.height() >= high;
    });
}

VBWidgetPlacement::VBWidgetPlacement(QWidget *window, const QString &sName, bool bIsMDIFrame)
    : m_window(window)
    , m_name(sName)
    , m_isMDIFrame(bIsMDIFrame)
{
}

bool VBWidgetPlacement::IsInSight() const
{
    if (!m_window)
        return false;
    if (m_window->isMinimized() || m_window->isMaximized())
        return true;
    QList<QRect> areas;
    if (!m_window->isWindow() && m_window->parentWidget()) {
        // A child's geometry is in its parent's coordinates, hence the parent's rect, which starts
        // at 0, 0.
        areas << m_window->parentWidget()->rect();
    } else {
        for (const QScreen *screen : QGuiApplication::screens())
            areas << screen->geometry();
    }
    return VBIsPlacementInSight(m_window->geometry(), areas);
}

bool VBWidgetPlacement::LoadFrom(const CVBFileINI &file)
{
    // The file is still read and its result returned; the setters do nothing without a window.
    if (!m_window)
        return file.FormLoad(*this);
    if (IsOwnWindow(m_window) && !FrameWatch::Of(m_window))
        new FrameWatch(m_window, m_name);
    // Taken before FormLoad, whose setters change the window at once.
    const Qt::WindowStates stateBefore = m_window->windowState();
    const QRect geometryBefore = m_window->geometry();
    if (!file.FormLoad(*this))
        return false;
    if (!IsInSight()) {
        m_window->setWindowState(stateBefore);
        // The geometry of a maximised or minimised window is not its normal place, so it is not
        // set as one; the state alone is put back.
        if (!(stateBefore & (Qt::WindowMaximized | Qt::WindowMinimized)))
            m_window->setGeometry(geometryBefore);
    }
    FitIntoScreen();
    return true;
}

void VBWidgetPlacement::FitIntoScreen()
{
    if (IsOwnWindow(m_window))
        VBScreenFit::Fit(m_window);
}

QRect VBWidgetPlacement::NormalFrame() const
{
    if (!m_window)
        return QRect();
    if (IsOwnWindow(m_window) && !IsNormal(m_window) && m_window->normalGeometry().isValid()) {
        const FrameWatch *watch = FrameWatch::Of(m_window);
        // The normal geometry is the client area's, while move() places the frame. With an offset
        // of (8, 31), a client area at (108, 131) gives a position of (100, 100). The size stays
        // the client area's, as resize() takes it.
        const QRect normal = m_window->normalGeometry();
        return normal.translated(-(watch ? watch->NormalOffset() : QPoint()));
    }
    // The same mixture: pos() counts the frame, size() does not.
    return QRect(m_window->pos(), m_window->size());
}

bool VBWidgetPlacement::SaveTo(const CVBFileINI &file) const
{
    return !IsInSight() || file.FormSave(*this);
}

VBFontInfo VBWidgetPlacement::Font() const
{
    if (m_isMDIFrame || !m_window)
        return VBFontInfo();
    return VBFontInfoFromFont(m_window->font());
}

VBFontInfo VBFontInfoFromFont(const QFont &font)
{
    VBFontInfo info;
    info.Name = font.family();
    // A font sized in pixels reports a point size of -1; the description then keeps its default
    // size.
    info.Size = font.pointSizeF() > 0 ? font.pointSizeF() : info.Size;
    info.Bold = font.bold();
    info.Italic = font.italic();
    info.Underline = font.underline();
    info.StrikeThrough = font.strikeOut();
    info.Weight = font.bold() ? 700 : 400;
    return info;
}

// What the description leaves open, an empty name or a size of 0 or less, comes from the base.
// Weight is not read: Bold alone decides.
QFont VBFontFromInfo(const VBFontInfo &info, const QFont &base)
{
    QFont font = base;
    if (!info.Name.isEmpty())
        font.setFamily(info.Name);
    if (info.Size > 0)
        font.setPointSizeF(info.Size);
    font.setBold(info.Bold);
    font.setItalic(info.Italic);
    font.setUnderline(info.Underline);
    font.setStrikeOut(info.StrikeThrough);
    return font;
}

void VBWidgetPlacement::SetFont(const VBFontInfo &info)
{
    if (!m_isMDIFrame && m_window)
        m_window->setFont(VBFontFromInfo(info, m_window->font()));
}

qint16 VBWidgetPlacement::WindowState() const
{
    // Tested first, as a window can be both minimised and maximised at once. Full screen counts as
    // normal.
    if (m_window && m_window->isMinimized())
        return vbMinimized;
    if (m_window && m_window->isMaximized())
        return vbMaximized;
    return vbNormal;
}

void VBWidgetPlacement::SetWindowState(qint16 nState)
{
    if (!m_window)
        return;
    if (nState == vbMinimized) {
        m_window->setWindowState(Qt::WindowMinimized);
    } else if (nState == vbMaximized) {
        // The place a restore brings the window back to must be one the user can reach.
        FitIntoScreen();
        // setWindowState replaces all the flags, so an earlier minimised state goes as well.
        m_window->setWindowState(Qt::WindowMaximized);
    } else
        m_window->setWindowState(Qt::WindowNoState);
}

// The position is the frame's, as move() places it: a window's client area would put it lower
// by its title bar at every restore.
float VBWidgetPlacement::Top() const
{
    return m_window ? float(VBTwips::FromPixels(NormalFrame().y())) : 0;
}

void VBWidgetPlacement::SetTop(float top)
{
    // x() is the frame's, as move() expects, so setting one coordinate leaves the other in place.
    if (m_window)
        m_window->move(m_window->x(), VBTwips::ToPixels(top));
}

float VBWidgetPlacement::Left() const
{
    return m_window ? float(VBTwips::FromPixels(NormalFrame().x())) : 0;
}

void VBWidgetPlacement::SetLeft(float left)
{
    if (m_window)
        m_window->move(VBTwips::ToPixels(left), m_window->y());
}

float VBWidgetPlacement::Height() const
{
    return m_window ? float(VBTwips::FromPixels(NormalFrame().height())) : 0;
}

void VBWidgetPlacement::SetHeight(float h)
{
    // Takes the client area's height, the same measure Height() reports, so saving and loading do
    // not make the window grow by its frame.
    if (m_window)
        m_window->resize(m_window->width(), VBTwips::ToPixels(h));
}

float VBWidgetPlacement::Width() const
{
    return m_window ? float(VBTwips::FromPixels(NormalFrame().width())) : 0;
}

void VBWidgetPlacement::SetWidth(float w)
{
    if (m_window)
        m_window->resize(VBTwips::ToPixels(w), m_window->height());
}
