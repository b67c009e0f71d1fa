#pragma once

#include "CVBApp.h"
#include "VBAppInfo.h"

// The Help commands' side of the help file: it is opened with the desktop's browser, and when
// it cannot be, the user is told why instead of seeing nothing happen.
namespace VBHelpFile {

// True when the application's help file was handed to the browser; otherwise a box says
// whether the file is missing or no browser could show it.
bool ShowOrSay(const CVBApp &rApp, qint32 hWnd, const VBAppInfo &app = VBAppInfo::Running());

// The one notice for a file that no browser could show (the help file, a saved report): a
// warning in plain words, sWhat naming the file ("the help file /x/qv_help.html").
void SayNoBrowser(const QString &sWhat, const QString &sTitle);

} // namespace VBHelpFile
