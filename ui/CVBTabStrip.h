#pragma once

#include "VBControlOwner.h"
#include "VBVariant.h"

class QWidget;
class VBControlArray;
class VBTabStripControl;

// The pages of a tabbed dialog: selects a tab by key or number, brings the selected tab's page
// (tab n shows page n - 1 of the page array) to the front and hides the others, and fits every
// page to the strip's client area.
class CVBTabStrip : public VBControlOwner
{
public:
    QString TypeName() const override { return QStringLiteral("CVBTabStrip"); }

    void OnClick(VBTabStripControl *rTabStrip, VBControlArray *rControlArray);
    void OnResizeContainer(VBTabStripControl *rTabStrip, VBControlArray *rControlArray);
    void Clear(VBTabStripControl *rTabStrip);
    // Selects the tab with key or number vItem; Empty selects the first tab.
    void SetTabsItem(VBTabStripControl *rTabStrip, const VBVariant &vItem);
    void Load(VBTabStripControl *rTabStrip, VBControlArray *rControlArray,
              const VBVariant &vTabsItem);

private:
    // The focus, leaving a page that goes under, moves onto the page that comes up.
    static void FocusPage(QWidget &rPage, VBTabStripControl *rTabStrip);
};

using CVBTabStripRef = std::shared_ptr<CVBTabStrip>;
