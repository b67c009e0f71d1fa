#include "VBWidgetPlacement.h"

#include "CVBFileINI.h"
#include "VBTwips.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// The least of a window, in pixels each way, that must lie on a screen for the user to take it.
constexpr int kInSightPixels = 16;

} // namespace

bool VBIsPlacementInSight(const QRect &geometry, const QList<QRect> &areas)
{
    if (geometry.isEmpty())
        return false;
    const int wide = std::min(kInSightPixels, geometry.width());
    const int high = std::min(kInSightPixels, geometry.height());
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
        areas << m_window->parentWidget()->rect();
    } else {
        for (const QScreen *screen : QGuiApplication::screens())
            areas << screen->geometry();
    }
    return VBIsPlacementInSight(m_window->geometry(), areas);
}

bool VBWidgetPlacement::LoadFrom(const CVBFileINI &file)
{
    if (!m_window)
        return file.FormLoad(*this);
    const Qt::WindowStates stateBefore = m_window->windowState();
    const QRect geometryBefore = m_window->geometry();
    if (!file.FormLoad(*this))
        return false;
    if (!IsInSight()) {
        m_window->setWindowState(stateBefore);
        if (!(stateBefore & (Qt::WindowMaximized | Qt::WindowMinimized)))
            m_window->setGeometry(geometryBefore);
    }
    return true;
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
    info.Size = font.pointSizeF() > 0 ? font.pointSizeF() : info.Size;
    info.Bold = font.bold();
    info.Italic = font.italic();
    info.Underline = font.underline();
    info.StrikeThrough = font.strikeOut();
    info.Weight = font.bold() ? 700 : 400;
    return info;
}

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
    if (nState == vbMinimized)
        m_window->setWindowState(Qt::WindowMinimized);
    else if (nState == vbMaximized)
        m_window->setWindowState(Qt::WindowMaximized);
    else
        m_window->setWindowState(Qt::WindowNoState);
}

// The position is the frame's, as move() places it: a window's client area would put it lower
// by its title bar at every restore.
float VBWidgetPlacement::Top() const
{
    return m_window ? float(VBTwips::FromPixels(m_window->y())) : 0;
}

void VBWidgetPlacement::SetTop(float top)
{
    if (m_window)
        m_window->move(m_window->x(), VBTwips::ToPixels(top));
}

float VBWidgetPlacement::Left() const
{
    return m_window ? float(VBTwips::FromPixels(m_window->x())) : 0;
}

void VBWidgetPlacement::SetLeft(float left)
{
    if (m_window)
        m_window->move(VBTwips::ToPixels(left), m_window->y());
}

float VBWidgetPlacement::Height() const
{
    return m_window ? float(VBTwips::FromPixels(m_window->height())) : 0;
}

void VBWidgetPlacement::SetHeight(float h)
{
    if (m_window)
        m_window->resize(m_window->width(), VBTwips::ToPixels(h));
}

float VBWidgetPlacement::Width() const
{
    return m_window ? float(VBTwips::FromPixels(m_window->width())) : 0;
}

void VBWidgetPlacement::SetWidth(float w)
{
    if (m_window)
        m_window->resize(VBTwips::ToPixels(w), m_window->height());
}
