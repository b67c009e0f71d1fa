/*
 * Creates a dialog's push button as a child of its box, which then owns it.
 */
#include "VBSheetDialog.h"

#include "VBTwips.h"

QPushButton *VBSheetDialog::NewCommandButton(QWidget *box, const QString &sCaption,
                                             const QString &sName, int left, int top, int width,
                                             int height)
{
    auto *button = new QPushButton(sCaption, box);
    button->setObjectName(sName);
    // Qt makes buttons in a dialog auto-default otherwise.
    button->setAutoDefault(false);
    VBTwips::Move(button, left, top, width, height);
    return button;
}
