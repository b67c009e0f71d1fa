#pragma once

#include "VBShell.h"

// Shows a file in a web browser of the desktop, as the desktop finds it: the program it chose for
// HTML when that is a browser, else its web browser, else any browser that takes HTML. Never in
// another program the desktop keeps for HTML, such as an editor (which shows the source, and run
// as root leaves its files beside the document), nor in a browser that needs a terminal. The file
// is handed over as a file address, never as part of a command.
class VBDesktopBrowser : public VBShellProvider
{
public:
    // False when the desktop has no browser, or none could be started.
    bool OpenFile(const QString &filePath) override;
};
