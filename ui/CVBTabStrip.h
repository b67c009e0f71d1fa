#pragma once

#include "VBControlOwner.h"
#include "VBVariant.h"

class VBControlArray;
class VBTabStripControl;

// The pages of a tabbed dialog: selects a tab by key or number, brings the selected tab's page
// (tab n shows page n - 1 of the page array) to the front, and fits every page to the strip's
// client area.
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
};

using CVBTabStripRef = std::shared_ptr<CVBTabStrip>;
