#pragma once

#include "VBTabStripControl.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QWidget>

// The stops of Tab and of Shift+Tab on every tab of a shown, active property sheet that the user
// cannot see: a control that is hidden, or one that belongs neither to the page of the chosen
// tab, nor to the tab bar, nor to the box of the sheet's buttons. Each tab is walked nSteps
// times each way from its tab bar; a stop is named by the tab, the key and the step.
inline QStringList UnseenFocusStops(QWidget *sheet, int nSteps)
{
    QStringList unseen;
    auto *strip = sheet->findChild<VBTabStripControl *>();
    auto *ok = sheet->findChild<QWidget *>(QStringLiteral("CommandOK"));
    if (!strip || !ok)
        return {QStringLiteral("no tab strip or no OK button")};
    QTabBar *bar = strip->TabBar();
    for (int tab = 1; tab <= strip->TabCount(); ++tab) {
        strip->SetSelectedIndex(tab);
        auto *page = sheet->findChild<QWidget *>(QStringLiteral("PictureTab%1").arg(tab - 1));
        for (const bool isBack : {false, true}) {
            bar->setFocus(Qt::TabFocusReason);
            for (int step = 1; step <= nSteps; ++step) {
                QWidget *to = QApplication::focusWidget();
                QTest::keyClick(to ? to : sheet, isBack ? Qt::Key_Backtab : Qt::Key_Tab,
                                isBack ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget *focus = QApplication::focusWidget();
                const bool isSeen = focus && focus->isVisible() &&
                                    (focus == bar || (page && page->isAncestorOf(focus)) ||
                                     ok->parentWidget()->isAncestorOf(focus));
                if (!isSeen)
                    unseen << QStringLiteral("tab %1, %2 %3: %4")
                                  .arg(tab)
                                  .arg(isBack ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"))
                                  .arg(step)
                                  .arg(focus ? focus->objectName() + u' ' +
                                                   QString::fromLatin1(
                                                       focus->metaObject()->className())
                                             : QStringLiteral("nothing"));
            }
        }
    }
    return unseen;
}

// Enough steps to go round the focus chain of every page of `sheet` once at least.
inline int FocusStopsOf(QWidget *sheet)
{
    int stops = 2;
    for (QWidget *w : sheet->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            ++stops;
    return stops;
}
