#pragma once

#include <QStringList>

class QWidget;

// The keyboard's way round a shown window: Tab pressed from the control that has the focus until
// the focus comes back to it, then Shift+Tab the same way.
namespace TabCycle {

// One line per fault: a control that is shown, enabled and takes the focus by Tab but that Tab
// never reaches (of option buttons that exclude each other, one stands for all), a Tab that
// takes the focus where the user cannot reach it or out of the window, a cycle that does not
// come back to where it started (a trap), an order other than the controls are laid out in
// (box by box, or row by row across the window), and Shift+Tab that does not go back the way
// Tab went.
QStringList Faults(QWidget *window);

} // namespace TabCycle
