#pragma once

#include "VBReportingObject.h"

// Questions about the program's current printer: its device name, whether its driver can be
// read, its orientation, and whether a font is available on it. Every call asks the platform
// anew; with no printer installed each answers at once with its default.
class CVBPrinter : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBPrinter"); }

    QString DeviceName() const;
    bool IsPrinterDriverInstalled() const;
    qint16 Orientation() const; // 1 portrait, 2 landscape; 1 when it cannot be read
    void SetOrientation(qint16 nOrientation);
    QString GetValidFontName(const QString &sFontName, const QString &sFontNameDefault) const;
    // True when a printer is installed and the current printer lists exactly this font name.
    bool IsFontAvailable(const QString &sFontName) const;
};
