#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Shows that a control has the keyboard focus: a frame two pixels wide in the highlight colour,
// painted over what the control paints, whichever way the focus came. The style shows the
// focus of some controls only after a Tab, and then faintly. A view's frame runs round the
// inside of its viewport, where its items are.
class VBFocusFrame : public QObject
{
    Q_OBJECT

public:
    // The frame lives as long as the control.
    static void Install(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VBFocusFrame(QWidget *control, QWidget *painted);

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_painted;
    bool m_isPainting = false;
};
