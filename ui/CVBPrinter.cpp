/*
 * Passes each question to the current VBPrinterPlatform inside Trap, along with a fallback answer.
 * GetValidFontName builds on IsFontAvailable, which searches the printer's font list.
 */
#include "CVBPrinter.h"

#include "VBPrinterPlatform.h"

QString CVBPrinter::DeviceName() const
{
    return Trap(QString(), [&] { return VBPrinterPlatform::Current().DeviceName(); });
}

bool CVBPrinter::IsPrinterDriverInstalled() const
{
    return Trap(false, [&] {
        // The name is dropped; reading it without an error is the whole test.
        VBPrinterPlatform::Current().DriverName();
        return true;
    });
}

qint16 CVBPrinter::Orientation() const
{
    return Trap(qint16(1), [&] { return VBPrinterPlatform::Current().Orientation(); });
}

void CVBPrinter::SetOrientation(qint16 nOrientation)
{
    Trap(QStringLiteral("Orientation"),
         [&] { VBPrinterPlatform::Current().SetOrientation(nOrientation); });
}

QString CVBPrinter::GetValidFontName(const QString &sFontName,
                                     const QString &sFontNameDefault) const
{
    // The default name is returned as given, without checking that the printer has it.
    return Trap(QString(),
                [&] { return IsFontAvailable(sFontName) ? sFontName : sFontNameDefault; });
}

bool CVBPrinter::IsFontAvailable(const QString &sFontName) const
{
    return Trap(false, [&] {
        VBPrinterPlatform &printer = VBPrinterPlatform::Current();
        if (printer.PrinterCount() == 0)
            return false;
        const int count = printer.FontCount();
        for (int i = 0; i < count; ++i) {
            // The comparison is case-sensitive: "arial" does not match "Arial".
            if (printer.Font(i) == sFontName)
                return true;
        }
        return false;
    });
}
