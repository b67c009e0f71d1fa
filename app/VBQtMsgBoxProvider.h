#pragma once

#include "VBMsgBox.h"

// Shows message boxes as modal Qt boxes with the style's buttons, icon and default button, and
// answers with the button the user pressed. A list shows in a read-only text box that wraps
// every line to its width, with a Copy button that puts the text on the clipboard; an entry of
// several lines stands apart from the next by an empty line.
class VBQtMsgBoxProvider : public VBMsgBoxProvider
{
public:
    int Show(const QString &prompt, int style, const QString &title) override;
    void ShowList(const QString &prompt, const QStringList &lines, const QString &title) override;
};
