#pragma once

#include <QString>

// A box that says why the program does not start, drawn on the display with the X protocol alone:
// Qt and the libraries under it would read the environment's home, fonts, icons and input
// settings and talk to its session bus, which is what the box is about. The caller makes sure the
// connection reads no X authority of another account's (VBRootEnvironment::HasOwnDisplay).
// Returns when the user closes it (OK, Return, Escape or the window's close button); false, at
// once, when the display cannot be reached.
bool ShowRefusalBox(const QString &sTitle, const QString &sText);

// The lines the box shows: sText's lines, each cut at spaces to at most nColumns characters (a
// longer word stays whole); a cut line that began further in goes on two places further still.
QStringList RefusalBoxLines(const QString &sText, int nColumns);
