#pragma once

#include "VBReportingObject.h"

#include <QString>

// Opening a document with the program associated with it, through the platform's shell layer.
// Failures are reported into a reporter that no one hears; the result is the caller's only sign.
class CVBWinAPIShell : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBWinAPIShell"); }

    // True when the file was handed to its program. A name in double quotes opens like the bare
    // name; a file that does not exist opens nothing. hWnd would own any window the shell shows.
    bool ShellRunAppForFile(qint32 hWnd, const QString &sFileName) const;

private:
    using VBReportingObject::VBObj;
};
