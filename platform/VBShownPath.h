#pragma once

#include <QString>

// A path as the user reads it: the folder paths of the calendar programs are written with '\'
// and file paths with '/'; on the screen both take the system's own separator.
QString VBShownPath(const QString &sPath);
