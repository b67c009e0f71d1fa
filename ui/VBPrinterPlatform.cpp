/*
 * Holds the one printer object the program asks, swappable through a plain pointer, and falls back
 * to the system's own while that pointer is null.
 */
#include "VBPrinterPlatform.h"

#include "VBError.h"
#include "VBQtPrinterPlatform.h"

namespace {

VBPrinterPlatform *g_current = nullptr;

} // namespace

VBPrinterPlatform &VBPrinterPlatform::Current()
{
    static VBQtPrinterPlatform system;
    return g_current ? *g_current : system;
}

void VBPrinterPlatform::SetCurrent(VBPrinterPlatform *platform)
{
    g_current = platform;
}

// Shared by implementations, so that a lack of any printer raises the same error 484 everywhere.
void VBPrinterPlatform::RaiseNoPrinter()
{
    VBRaise(484, QStringLiteral("Printer"),
            QStringLiteral("Problem getting printer information from the system. Make sure the "
                           "printer is set up correctly."));
}
