/*
 * Fills an appearance record with its defaults; the constructor calls it, so a new record and a
 * cleared one start alike.
 */
#include "CVBFormAppearance.h"

#include <QApplication>
#include <QPalette>

void CVBFormAppearance::Clear()
{
    // Read at each call, so the colours follow the application palette of that moment.
    const QPalette palette = QApplication::palette();
    IsMousePointerHand = false;
    StdPictureMousePointerHand.reset();
    IsBackAndForeColorForControlContainersAndLabelsSet = false;
    BackColorForControlContainersAndLabels = palette.color(QPalette::Button);
    ForeColorForControlContainersAndLabels = palette.color(QPalette::ButtonText);
    IsBackAndForeColorForTextBoxSet = false;
    BackColorForTextBox = palette.color(QPalette::Base);
    ForeColorForTextBox = palette.color(QPalette::Text);
    BackColorForTextBoxLocked = palette.color(QPalette::Button);
    ForeColorForTextBoxLocked = palette.color(QPalette::Text);
}
