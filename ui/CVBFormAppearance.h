#pragma once

#include <QColor>
#include <QCursor>
#include <memory>
#include <optional>

// The program's common look, one record handed by the main window to every window it opens:
// whether clickable controls get the hand pointer, and which colours containers, labels and
// text boxes get.
class CVBFormAppearance
{
public:
    CVBFormAppearance() { Clear(); }

    bool IsMousePointerHand = false;
    std::optional<QCursor> StdPictureMousePointerHand; // none: no pointer is changed
    bool IsBackAndForeColorForControlContainersAndLabelsSet = false;
    QColor BackColorForControlContainersAndLabels;
    QColor ForeColorForControlContainersAndLabels;
    bool IsBackAndForeColorForTextBoxSet = false;
    QColor BackColorForTextBox;
    QColor ForeColorForTextBox;
    QColor BackColorForTextBoxLocked;
    QColor ForeColorForTextBoxLocked;

    // Restores the defaults: switches off, the system's button and window colours.
    void Clear();
};

using CVBFormAppearanceRef = std::shared_ptr<CVBFormAppearance>;
