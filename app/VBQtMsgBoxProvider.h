#pragma once

#include "VBMsgBox.h"

// Shows message boxes as modal Qt boxes with the style's buttons, icon and default button, and
// answers with the button the user pressed. A list shows in a read-only text box with a Copy
// button that puts the lines on the clipboard.
class VBQtMsgBoxProvider : public VBMsgBoxProvider
{
public:
    int Show(const QString &prompt, int style, const QString &title) override;
    void ShowList(const QString &prompt, const QStringList &lines, const QString &title) override;
};
