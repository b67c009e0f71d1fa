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

namespace {

bool IsInternal(const QWidget *w)
{
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// The widgets whose children are controls of the form in their own right.
QList<QWidget *> ContainedControls(const QWidget *w)
{
    QList<QWidget *> out;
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
    const bool isPlain = mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject ||
                         qobject_cast<const QGroupBox *>(w) || qobject_cast<const QSplitter *>(w) ||
                         qobject_cast<const QMainWindow *>(w);
    if (!isPlain)
        return out;
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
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
    w->setAutoFillBackground(back.isValid());
    w->setPalette(p);
}

} // namespace VBWidgets
