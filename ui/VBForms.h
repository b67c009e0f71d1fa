#pragma once

class QWidget;

// The loaded forms of the program in the order they were loaded (a form is loaded when its
// form support binds it). A destroyed form drops out by itself.
namespace VBForms {

void Add(QWidget *form); // nothing when it is already there
int Count();
QWidget *Item(int index); // 0-based; none outside the range
// Closes the form (its sub-window for an MDI child); when the form accepts the close it leaves
// the list and the result is true.
bool Unload(QWidget *form);
// True while Unload closes the window: the program, not the user, closes it.
bool IsUnloadingByCode(const QWidget *window);

} // namespace VBForms
