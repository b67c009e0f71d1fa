#pragma once

#include <QString>

class QWidget;

// The platform's printer object and printer list as the toolkit asks them: one current printer
// for the whole program. The default answers from the system's printers and fonts; tests
// install one of their own.
class VBPrinterPlatform
{
public:
    virtual ~VBPrinterPlatform() = default;

    virtual int PrinterCount() = 0;
    // The members below raise Problem getting printer information (484) when there is no
    // current printer.
    virtual QString DeviceName() = 0;
    virtual QString DriverName() = 0;
    virtual qint16 Orientation() = 0; // 1 portrait, 2 landscape
    virtual void SetOrientation(qint16 nOrientation) = 0;
    virtual int FontCount() = 0;
    virtual QString Font(int index) = 0; // 0-based
    // Makes the named printer the current one (after the printer dialog).
    virtual void SetCurrentPrinter(const QString &sDeviceName) = 0;
    // Prints the widget's image on the current printer; raises Printer error (482) on failure.
    virtual void PrintWidget(QWidget *rWidget) = 0;

    static VBPrinterPlatform &Current();
    // Not owned; nullptr restores the system's printers.
    static void SetCurrent(VBPrinterPlatform *platform);

protected:
    [[noreturn]] static void RaiseNoPrinter();
};
