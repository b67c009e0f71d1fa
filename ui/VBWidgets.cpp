/*
 * Answers which widgets are forms, which form or container a widget belongs to and which controls
 * a form holds, and helps choose readable colours. Controls walks down from a form through
 * ContainedControls, which knows the Qt containers; IsForm and FormOf work upwards through the
 * parents. The colour functions rest on the luminance contrast of two colours.
 */
#include "VBWidgets.h"

#include <QDockWidget>
#include <QFrame>
#include <QGroupBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve for each channel, then weighs them by how bright they look. The weights
// add up to 1, so black gives 0 and white 1.
double RelativeLuminance(const QColor &c)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Qt gives many of its own helper widgets names starting with "qt_"; they are no controls of the
// form.
bool IsInternal(const QWidget *w)
{
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// The widgets whose children are controls of the form in their own right.
QList<QWidget *> ContainedControls(const QWidget *w)
{
    QList<QWidget *> out;
    // Asked for its pages, not its children, which would include the tab bar and the inner stack.
    if (auto *tabs = qobject_cast<const QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            out.append(tabs->widget(i));
        return out;
    }
    if (auto *stack = qobject_cast<const QStackedWidget *>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            out.append(stack->widget(i));
        return out;
    }
    if (auto *box = qobject_cast<const QToolBox *>(w)) {
        for (int i = 0; i < box->count(); ++i)
            out.append(box->widget(i));
        return out;
    }
    if (auto *area = qobject_cast<const QScrollArea *>(w)) {
        if (area->widget())
            out.append(area->widget());
        return out;
    }
    if (auto *dock = qobject_cast<const QDockWidget *>(w)) {
        if (dock->widget())
            out.append(dock->widget());
        return out;
    }
    const QMetaObject *mo = w->metaObject();
    // QWidget and QFrame must match exactly: a subclass with its own Q_OBJECT counts as one
    // control, and its inner widgets are not listed.
    const bool isPlain = mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject ||
                         qobject_cast<const QGroupBox *>(w) || qobject_cast<const QSplitter *>(w) ||
                         qobject_cast<const QMainWindow *>(w);
    if (!isPlain)
        return out;
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        // A dialog or a floating dock is a window of its own and is left out with all it holds.
        if (cw && !cw->isWindow() && !IsInternal(cw))
            out.append(cw);
    }
    return out;
}

void Collect(const QWidget *w, QList<QWidget *> &out)
{
    for (QWidget *c : ContainedControls(w)) {
        if (!c || c->isWindow())
            continue;
        // A container comes before its contents. An MDI area is listed but not entered, as its
        // sub-windows hold forms with controls of their own.
        out.append(c);
        if (!qobject_cast<QMdiArea *>(c))
            Collect(c, out);
    }
}

} // namespace

namespace VBWidgets {

bool IsForm(const QWidget *w)
{
    return w && (w->isWindow() || IsMDIChild(w));
}

bool IsMDIForm(const QWidget *w)
{
    auto *main = qobject_cast<const QMainWindow *>(w);
    return main && qobject_cast<QMdiArea *>(main->centralWidget());
}

bool IsMDIChild(const QWidget *w)
{
    if (!w || w->isWindow())
        return false;
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    // The form is the widget inside the sub-window, not the QMdiSubWindow around it.
    return sub && sub->widget() == w;
}

QWidget *Container(const QWidget *w)
{
    if (!w || IsForm(w))
        return nullptr;
    return w->parentWidget();
}

QWidget *FormOf(QWidget *w)
{
    // Starts with the widget itself, so a form is its own answer; null gives null.
    while (w && !IsForm(w))
        w = w->parentWidget();
    return w;
}

QList<QWidget *> Controls(const QWidget *form)
{
    QList<QWidget *> out;
    if (form)
        Collect(form, out);
    return out;
}

void SetColors(QWidget *w, const QColor &back, const QColor &fore)
{
    QPalette p = w->palette();
    if (back.isValid())
        p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    // A child widget does not paint its background unless told to; without a valid back colour the
    // parent shows through.
    w->setAutoFillBackground(back.isValid());
    w->setPalette(p);
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The order of the two does not matter. Equal colours give 1; black and white give 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &back, std::initializer_list<QColor> colours)
{
    constexpr double kReadable = 4.5;
    QColor best;
    for (const QColor &c : colours) {
        if (!c.isValid())
            continue;
        // The first colour that reaches the limit wins, even if a later one has more contrast, so
        // callers list them by preference. On white, yellow is kept only as the best so far, and
        // black after it is returned.
        if (ContrastRatio(c, back) >= kReadable)
            return c;
        if (!best.isValid() || ContrastRatio(c, back) > ContrastRatio(best, back))
            best = c;
    }
    // The colour of highest contrast when none reaches the limit; an invalid one when the list
    // holds no valid colour.
    return best;
}

} // namespace VBWidgets
