/*
 * Shows a row of tabs over a framed client area, translating between tab numbers from 1 and
 * QTabBar's indexes from 0. The QTabBar holds the tabs' state: captions, keys (as tab data) and
 * the selection. Its currentChanged signal is passed on as Click. BarHeight is the common measure
 * from which the bar's size, the painted frame and the client area are worked out.
 */
#include "VBTabStripControl.h"

#include "VBError.h"
#include "VBText.h"
#include "VBTwips.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {

constexpr int kFrame = 2; // pixels of frame around the client area

} // namespace

VBTabStripControl::VBTabStripControl(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QTabBar(this))
{
    m_bar->setObjectName(QStringLiteral("qt_tabstrip_tabbar"));
    m_bar->setDrawBase(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this] { emit Click(); });
}

int VBTabStripControl::TabCount() const
{
    return m_bar->count();
}

void VBTabStripControl::AddTab(const QString &sKey, const QString &sCaption)
{
    // FindTab ignores case, so "Page" clashes with "page"; empty keys may repeat.
    if (!sKey.isEmpty() && FindTab(VBVariant(sKey)) != 0)
        VBRaise(35602, QStringLiteral("TabStrip"),
                QStringLiteral("Key is not unique in collection"));
    // QTabBar selects the first tab of an empty bar by itself, so Click is raised here, before the
    // key is stored.
    const int index = m_bar->addTab(sCaption);
    m_bar->setTabData(index, sKey);
    // A new tab brings no resize event to the strip, and the bar had no height while it was empty.
    m_bar->resize(width(), BarHeight());
}

void VBTabStripControl::ClearTabs()
{
    // Removing the current tab moves the selection; unblocked, that would raise Click during the
    // clearing.
    const QSignalBlocker block(m_bar);
    while (m_bar->count() > 0)
        m_bar->removeTab(0);
}

QString VBTabStripControl::TabKey(int index) const
{
    return m_bar->tabData(index - 1).toString();
}

QString VBTabStripControl::TabCaption(int index) const
{
    return m_bar->tabText(index - 1);
}

int VBTabStripControl::FindTab(const VBVariant &vItem) const
{
    if (vItem.IsString()) {
        const QString key = vItem.ToString();
        for (int i = 0; i < m_bar->count(); ++i) {
            if (!key.isEmpty() && VBText::EqualsNoCase(m_bar->tabData(i).toString(), key))
                return i + 1;
        }
        return 0;
    }
    if (!vItem.IsNumberKind())
        return 0;
    const double n = vItem.ToDouble();
    // The range is tested before the cast, so the number fits an int. With three tabs, 2.0 gives
    // 2, while 2.5 and 4 give 0.
    return n >= 1 && n <= m_bar->count() && n == static_cast<int>(n) ? static_cast<int>(n) : 0;
}

int VBTabStripControl::SelectedIndex() const
{
    return m_bar->currentIndex() + 1;
}

void VBTabStripControl::SetSelectedIndex(int index)
{
    if (index < 1 || index > m_bar->count())
        VBRaise(35600, QStringLiteral("TabStrip"), QStringLiteral("Index out of bounds"));
    // QTabBar signals nothing when the current tab is set again, so Click is emitted by hand;
    // otherwise it comes through currentChanged.
    if (m_bar->currentIndex() == index - 1)
        emit Click();
    else
        m_bar->setCurrentIndex(index - 1);
}

int VBTabStripControl::BarHeight() const
{
    return m_bar->count() > 0 ? m_bar->sizeHint().height() : 0;
}

QRect VBTabStripControl::ClientRect() const
{
    const int top = BarHeight() + kFrame;
    // A strip of 200 by 100 pixels with a bar 24 high has its client area at (2, 26), 196 wide and
    // 72 high.
    return QRect(kFrame, top, width() - 2 * kFrame, height() - top - kFrame);
}

double VBTabStripControl::ClientLeft() const
{
    return VBTwips::FromPixels(x() + ClientRect().x());
}

double VBTabStripControl::ClientTop() const
{
    return VBTwips::FromPixels(y() + ClientRect().y());
}

double VBTabStripControl::ClientWidth() const
{
    return VBTwips::FromPixels(ClientRect().width());
}

double VBTabStripControl::ClientHeight() const
{
    return VBTwips::FromPixels(ClientRect().height());
}

void VBTabStripControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), BarHeight());
}

void VBTabStripControl::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, BarHeight(), width(), height() - BarHeight());
    frame.tabBarSize = m_bar->size();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}
