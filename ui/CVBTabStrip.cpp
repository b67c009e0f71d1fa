#include "CVBTabStrip.h"

#include "VBControlArray.h"
#include "VBTabStripControl.h"
#include "VBTwips.h"

#include <QList>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace {

// Whether the user could give w the focus with Tab once `page` shows.
bool IsTabStop(const QWidget *w, const QWidget &page)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&page);
}

} // namespace

void CVBTabStrip::FocusPage(QWidget &rPage, VBTabStripControl *rTabStrip)
{
    // The control of the page that had the focus last, else its first one, else the tabs; also
    // while the dialog is hidden, so that it shows again with the focus on what it shows.
    if (QWidget *last = rPage.focusWidget(); last && IsTabStop(last, rPage)) {
        last->setFocus(Qt::TabFocusReason);
        return;
    }
    for (QWidget *w = rPage.nextInFocusChain(); w != &rPage; w = w->nextInFocusChain())
        if (rPage.isAncestorOf(w) && IsTabStop(w, rPage)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    rTabStrip->TabBar()->setFocus(Qt::TabFocusReason);
}

void CVBTabStrip::OnClick(VBTabStripControl *rTabStrip, VBControlArray *rControlArray)
{
    Trap([&] {
        if (!rControlArray)
            return;
        const int selected = VBNeed(rTabStrip).SelectedIndex();
        if (selected > rControlArray->Count()) {
            Assert();
            return;
        }
        const int front = selected == 0 ? 0 : selected - 1;
        QWidget &page = VBNeed(rControlArray->ItemAs<QWidget>(front));
        page.show();
        page.raise();
        // The pages under the front one are hidden, not only covered: their controls leave the
        // focus chain and their shortcuts go quiet, so that no key reaches what the user cannot
        // see. The focus on one of them moves onto the front page first.
        QList<QWidget *> others;
        for (int index : rControlArray->Indexes())
            if (auto *other = rControlArray->ItemAs<QWidget>(index); other && other != &page)
                others << other;
        QWidget *focus = page.window()->focusWidget();
        if (std::any_of(others.begin(), others.end(),
                        [focus](QWidget *other) { return other->isAncestorOf(focus); }))
            FocusPage(page, rTabStrip);
        for (QWidget *other : others)
            other->hide();
    });
}

void CVBTabStrip::OnResizeContainer(VBTabStripControl *rTabStrip, VBControlArray *rControlArray)
{
    Trap([&] {
        VBNeed(rTabStrip);
        if (rTabStrip->ClientWidth() < 0 || rTabStrip->ClientHeight() < 0)
            return;
        const int count = VBNeed(rControlArray).Count();
        for (int i = 0; i < count; ++i) {
            VBTwips::Move(rControlArray->ItemAs<QWidget>(i), rTabStrip->ClientLeft(),
                          rTabStrip->ClientTop(), rTabStrip->ClientWidth(),
                          rTabStrip->ClientHeight());
        }
    });
}

void CVBTabStrip::Clear(VBTabStripControl *rTabStrip)
{
    Trap([&] { VBNeed(rTabStrip).ClearTabs(); });
}

void CVBTabStrip::SetTabsItem(VBTabStripControl *rTabStrip, const VBVariant &vItem)
{
    Trap(QStringLiteral("TabsItem"), [&] {
        if (!rTabStrip) {
            Assert(QStringLiteral("TabsItem"));
            return;
        }
        if (vItem.IsEmpty()) {
            if (rTabStrip->TabCount() >= 1)
                rTabStrip->SetSelectedIndex(1);
            return;
        }
        // A key or number that names no tab changes nothing.
        if (const int index = rTabStrip->FindTab(vItem))
            rTabStrip->SetSelectedIndex(index);
    });
}

void CVBTabStrip::Load(VBTabStripControl *rTabStrip, VBControlArray *rControlArray,
                       const VBVariant &vTabsItem)
{
    Q_UNUSED(rControlArray);
    Trap([&] { SetTabsItem(rTabStrip, vTabsItem); });
}
