#include "VBFocusFrame.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

void VBFocusFrame::Install(QWidget *control)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(control);
    auto *frame = new VBFocusFrame(control, area ? area->viewport() : control);
    if (!area)
        return;
    // Scrolling moves what the viewport shows, the frame along its edges with it, and paints
    // only the strip it uncovers: the moved frame would stay as a line across the items.
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::valueChanged, frame, [frame] {
            if (frame->m_control && frame->m_painted && frame->m_control->hasFocus())
                frame->m_painted->update();
        });
    }
}

VBFocusFrame::VBFocusFrame(QWidget *control, QWidget *painted)
    : QObject(control)
    , m_control(control)
    , m_painted(painted)
{
    control->installEventFilter(this);
    if (painted != control)
        painted->installEventFilter(this);
}

bool VBFocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_control || !m_painted)
        return QObject::eventFilter(watched, event);
    if (watched == m_control &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A view repaints only its current item when the focus comes or goes.
        m_painted->update();
    } else if (watched == m_painted && event->type() == QEvent::Paint && !m_isPainting &&
               m_control->hasFocus()) {
        // The control paints first, through every filter but this one; the frame goes on top.
        m_isPainting = true;
        QCoreApplication::sendEvent(m_painted, event);
        m_isPainting = false;
        QPainter painter(m_painted);
        QPen pen(m_control->palette().color(QPalette::Active, QPalette::Highlight), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // In a viewport along its edge; in a control inside the border the style draws.
        const qreal inset = m_painted == m_control ? 3 : 1;
        painter.drawRect(QRectF(m_painted->rect()).adjusted(inset, inset, -inset, -inset));
        return true;
    }
    return QObject::eventFilter(watched, event);
}
