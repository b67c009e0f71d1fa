#pragma once

#include "VBPrinterPlatform.h"

#include <QStringList>

// The system's printers through Qt: the printer list of the print system, the default printer
// as the current one until another is chosen, and the font database as the printer's fonts.
// With no printer installed every question answers at once; nothing waits for a printer.
class VBQtPrinterPlatform : public VBPrinterPlatform
{
public:
    int PrinterCount() override;
    QString DeviceName() override;
    QString DriverName() override;
    qint16 Orientation() override;
    void SetOrientation(qint16 nOrientation) override;
    int FontCount() override;
    QString Font(int index) override;
    void SetCurrentPrinter(const QString &sDeviceName) override;
    void PrintWidget(QWidget *rWidget) override;

private:
    QString CurrentName();

    QString m_chosen;
    qint16 m_orientation = 1;
    QStringList m_fonts;
};
