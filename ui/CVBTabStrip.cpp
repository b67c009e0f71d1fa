#include "CVBTabStrip.h"

#include "VBControlArray.h"
#include "VBTabStripControl.h"
#include "VBTwips.h"

#include <QWidget>

void CVBTabStrip::OnClick(VBTabStripControl *rTabStrip, VBControlArray *rControlArray)
{
    Trap([&] {
        if (!rControlArray)
            return;
        const int selected = VBNeed(rTabStrip).SelectedIndex();
        if (selected == 0) {
            VBNeed(rControlArray->ItemAs<QWidget>(0)).raise();
            return;
        }
        if (selected > rControlArray->Count()) {
            Assert();
            return;
        }
        VBNeed(rControlArray->ItemAs<QWidget>(selected - 1)).raise();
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
