#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// Every window of its own that the program shows lies in the available area of its screen, with
// its title bar and its edges within the user's reach: moved in, then shrunk where it is larger,
// its least size giving way. Qt's own dialogs and message boxes are fitted alike; a window that
// holds more than fits scrolls it (the property sheets' pages do).
namespace VBScreenFit {

// From now on fits every window of its own (no menu, list or tool tip that pops up) as it is
// shown, and again once the window manager has framed it. Once per application is enough.
void Install();
// Fits one window now: nothing for a widget within a window, nor a minimised, maximised or
// full-screen window.
void Fit(QWidget *window);
// The frame the window manager draws around a window: its own once it is on the screen; before
// that the frame of the window it belongs to, or of the active window, as the same manager will
// draw it.
QMargins FrameMargins(const QWidget *window);
// The largest client size the window can have on its screen's available area; invalid without a
// screen.
QSize Room(const QWidget *window);

} // namespace VBScreenFit
