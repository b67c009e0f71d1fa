#pragma once

#include "VBShell.h"

// Shows an HTML file (the help, a report saved as HTML) in a window of the program's own, as
// root's runs do: a browser started by root would run with root's rights, chosen by desktop
// entries and lists that other accounts may have put in the environment's folders. The window
// shows the one file, read-only; its links within the file are followed, others are not. One
// window serves every file, and it closes when the program ends.
class VBHtmlWindow : public VBShellProvider
{
public:
    // False when the file is not there.
    bool OpenFile(const QString &filePath) override;
};
