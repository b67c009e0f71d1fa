#pragma once

#include "VBMsgBox.h"

// Shows message boxes as modal Qt boxes with the style's buttons, icon and default button, and
// answers with the button the user pressed.
class VBQtMsgBoxProvider : public VBMsgBoxProvider
{
public:
    int Show(const QString &prompt, int style, const QString &title) override;
};
