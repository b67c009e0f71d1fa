#pragma once

// The keys every window and dialog of the program answers alike, Qt's own dialogs and message
// boxes too, whatever the platform's theme makes of them:
// - Return and keypad Enter press the focused push button; elsewhere in a dialog they press its
//   default button, which takes the focus first as a click gives it, so that what leaving a
//   field does happens before. A control that takes them itself keeps them: a text of several
//   lines makes a new line. A check box or option button never takes them (GTK's theme would
//   have them press it).
// - Shift+F10 opens the focused control's menu at its cursor, as the Menu key does.
namespace VBKeyboard {

// From now on for the whole application. Once per application is enough.
void Install();

} // namespace VBKeyboard
