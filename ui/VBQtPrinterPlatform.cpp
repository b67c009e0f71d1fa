/*
 * Answers printer questions from Qt's printer list and font database. Nearly everything goes
 * through CurrentName(), which works out the current printer anew on each call and raises when
 * there is none. The chosen name, the orientation and the font list are the state kept between
 * calls; PrintWidget() combines the first two into a fresh QPrinter.
 */
#include "VBQtPrinterPlatform.h"

#include "VBError.h"
#include "VBObject.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

int VBQtPrinterPlatform::PrinterCount()
{
    return static_cast<int>(QPrinterInfo::availablePrinterNames().size());
}

// A chosen printer counts only while the system still lists it; otherwise the default answers,
// then the first in the list. The choice itself is kept, so it applies again once that printer is
// back.
QString VBQtPrinterPlatform::CurrentName()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (!m_chosen.isEmpty() && names.contains(m_chosen))
        return m_chosen;
    QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty())
        return def;
    if (!names.isEmpty())
        return names.first();
    RaiseNoPrinter();
}

QString VBQtPrinterPlatform::DeviceName()
{
    return CurrentName();
}

QString VBQtPrinterPlatform::DriverName()
{
    return QPrinterInfo::printerInfo(CurrentName()).makeAndModel();
}

qint16 VBQtPrinterPlatform::Orientation()
{
    // Called only for its error: without a printer this raises instead of answering.
    CurrentName();
    return m_orientation;
}

void VBQtPrinterPlatform::SetOrientation(qint16 nOrientation)
{
    CurrentName();
    if (nOrientation != 1 && nOrientation != 2)
        VBRaise(380, QStringLiteral("Printer"), QStringLiteral("Invalid property value"));
    m_orientation = nOrientation;
}

int VBQtPrinterPlatform::FontCount()
{
    CurrentName();
    // Refreshes the list that Font() indexes, so a loop from 0 to the count less one reads the
    // very list that was counted.
    m_fonts = QFontDatabase::families();
    return static_cast<int>(m_fonts.size());
}

QString VBQtPrinterPlatform::Font(int index)
{
    CurrentName();
    if (m_fonts.isEmpty())
        m_fonts = QFontDatabase::families();
    if (index < 0 || index >= m_fonts.size())
        VBRaise(vbErrSubscript);
    return m_fonts.at(index);
}

void VBQtPrinterPlatform::SetCurrentPrinter(const QString &sDeviceName)
{
    m_chosen = sDeviceName;
}

void VBQtPrinterPlatform::PrintWidget(QWidget *rWidget)
{
    VBNeed(rWidget);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(CurrentName());
    printer.setPageOrientation(m_orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        VBRaise(482, QStringLiteral("Printer"), QStringLiteral("Printer error"));
    // The window's image at its screen size, scaled down only when it is wider than the page.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The smallest factor wins. A 1200 dpi printer and a 96 dpi screen give 12.5 for true size; a
    // page 9600 pixels wide and a widget 1000 wide give 9.6, which is then used. The max with 1
    // keeps an empty widget from dividing by zero.
    const double scale = std::min({1.0 * printer.resolution() / rWidget->logicalDpiX(),
                                   1.0 * page.width() / std::max(1, rWidget->width()),
                                   1.0 * page.height() / std::max(1, rWidget->height())});
    painter.scale(scale, scale);
    rWidget->render(&painter);
    painter.end();
}
