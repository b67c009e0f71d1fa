#include "TabCycle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>

// The helpers stay in the check's own namespace: the journeys compile several sources as one.
namespace TabCycle {
namespace {

QWidget *FocusHolder(QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// Shown within the window and able to take the keyboard now.
bool IsReachable(QWidget *window, QWidget *w)
{
    return w && w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The option buttons that exclude each other with `w`: Tab stops at one of them, and the arrow
// keys move among them.
QList<QAbstractButton *> ExclusiveGroup(QWidget *w)
{
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button)
        return {};
    if (const QButtonGroup *group = button->group(); group && group->exclusive())
        return group->buttons();
    QList<QAbstractButton *> buttons;
    if (!button->autoExclusive() || !button->isCheckable())
        return buttons;
    for (QObject *sibling : button->parent()->children())
        if (auto *other = qobject_cast<QAbstractButton *>(sibling);
            other && other->autoExclusive() && other->isCheckable())
            buttons << other;
    return buttons;
}

// Whether the place `a` comes before the place `b` as a reader goes: above it, or beside it to
// the left where they share rows.
bool IsReadBefore(const QRect &a, const QRect &b)
{
    const bool isSideBySide = a.top() <= b.bottom() && b.top() <= a.bottom();
    return isSideBySide ? a.left() < b.left() : a.top() < b.top();
}

// Widgets in the order a reader meets their places, by insertion, which needs no strict order of
// all pairs.
void InsertAsRead(QList<QWidget *> &widgets, QWidget *w,
                  const std::function<QRect(QWidget *)> &place)
{
    auto at = widgets.end();
    while (at != widgets.begin() && IsReadBefore(place(w), place(*(at - 1))))
        --at;
    widgets.insert(at, w);
}

// The controls under `w` as they are laid out in boxes: depth first, each widget's children
// from the top down and, side by side, from the left (a page of two columns column by column).
void CollectLaidOut(QWidget *window, QWidget *w, QList<QWidget *> &laidOut)
{
    QList<QWidget *> children;
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (child && !child->isWindow() && child->isVisibleTo(window))
            InsertAsRead(children, child, [](QWidget *c) { return c->geometry(); });
    }
    for (QWidget *child : children) {
        QWidget *holder = FocusHolder(child);
        if (IsReachable(window, child) && IsReachable(window, holder) && !laidOut.contains(holder))
            laidOut << holder;
        CollectLaidOut(window, child, laidOut);
    }
}

// A control as a fault names it.
QString Name(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    const QString name = w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName();
    return name + u' ' + QString::fromLatin1(w->metaObject()->className());
}

// The controls Tab should reach, each as the one that holds the focus for it (its focus proxy).
QList<QWidget *> Expected(QWidget *window)
{
    QList<QWidget *> expected;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        QWidget *holder = FocusHolder(w);
        if (IsReachable(window, w) && IsReachable(window, holder) && !expected.contains(holder))
            expected << holder;
    }
    return expected;
}

// The controls the focus goes to, key after key, up to its coming back to where it started,
// a key that leaves it where it is, or nMaxSteps keys.
QList<QWidget *> Walk(QWidget *window, bool bIsBack, int nMaxSteps)
{
    QWidget *start = QApplication::focusWidget();
    QList<QWidget *> walked;
    for (int step = 0; step < nMaxSteps; ++step) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, bIsBack ? Qt::Key_Backtab : Qt::Key_Tab,
                        bIsBack ? Qt::ShiftModifier : Qt::NoModifier);
        const bool isStuck = QApplication::focusWidget() == focus;
        focus = QApplication::focusWidget();
        walked << focus;
        if (focus == start || isStuck)
            break;
    }
    return walked;
}

QString Names(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *w : widgets)
        names << Name(w);
    return names.join(QStringLiteral(", "));
}

} // namespace

QStringList Faults(QWidget *window)
{
    QStringList faults;
    // The window system gives the window the keyboard a moment after it shows.
    const auto focusIn = [window] {
        const QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == window;
    };
    if (!focusIn()) {
        window->activateWindow();
        if (!QTest::qWaitFor(focusIn, 5000))
            return {QStringLiteral("no control of the window takes the keyboard (%1 has it)")
                        .arg(Name(QApplication::focusWidget()))};
    }
    QWidget *start = QApplication::focusWidget();
    const QList<QWidget *> expected = Expected(window);
    const int maxSteps = 2 * int(expected.size()) + 4;
    const QList<QWidget *> forth = Walk(window, false, maxSteps);
    if (expected.size() > 1 && forth.size() == 1)
        faults << QStringLiteral("Tab keeps the focus on %1").arg(Name(start));
    else if (forth.isEmpty() || forth.last() != start)
        faults << QStringLiteral("Tab from %1 does not come back to it: %2")
                      .arg(Name(start), Names(forth));
    for (QWidget *w : forth)
        if (!w || !IsReachable(window, w) || !expected.contains(w))
            faults << QStringLiteral("Tab takes the focus to %1, which the user cannot reach")
                          .arg(Name(w));
    const auto isReached = [&](QWidget *w) {
        const QList<QAbstractButton *> group = ExclusiveGroup(w);
        return forth.contains(w) ||
               std::any_of(group.begin(), group.end(), [&](auto *b) { return forth.contains(b); });
    };
    for (QWidget *w : expected)
        if (!isReached(w))
            faults << QStringLiteral("Tab never reaches %1").arg(Name(w));
    // The controls Tab reached come in the order they are laid out, from where it started: box
    // by box, or row by row across the window.
    QList<QWidget *> inBoxes;
    CollectLaidOut(window, window, inBoxes);
    QList<QWidget *> inRows;
    for (QWidget *w : inBoxes)
        InsertAsRead(inRows, w,
                     [](QWidget *c) { return QRect(c->mapToGlobal(QPoint()), c->size()); });
    const auto fromFirst = [&](QList<QWidget *> order) {
        order.removeIf([&](QWidget *w) { return !forth.contains(w); });
        if (const qsizetype first = order.indexOf(forth.first()); first > 0)
            std::rotate(order.begin(), order.begin() + first, order.end());
        return order;
    };
    if (faults.isEmpty() && forth != fromFirst(inBoxes) && forth != fromFirst(inRows))
        faults << QStringLiteral("Tab goes %1, not as the controls are laid out: %2")
                      .arg(Names(forth), Names(fromFirst(inBoxes)));
    // Back to where Tab started, Shift+Tab goes the same way back.
    if (QApplication::focusWidget() != start)
        start->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> back = Walk(window, true, maxSteps);
    QList<QWidget *> reversed(forth.rbegin(), forth.rend());
    if (!reversed.isEmpty()) {
        // Tab's walk ends on the start, Shift+Tab's first step leaves it.
        reversed.removeFirst();
        reversed << start;
    }
    if (back != reversed)
        faults << QStringLiteral("Shift+Tab from %1 goes %2, not back the way Tab went: %3")
                      .arg(Name(start), Names(back), Names(forth));
    return faults;
}

} // namespace TabCycle
