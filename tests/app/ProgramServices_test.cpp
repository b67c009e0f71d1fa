#include "AppTestSupport.h"
#include "CVBPrintReportService.h"
#include "CVBQuorvelDataExportService.h"
#include "Printers.h"

#include <QRegularExpression>

namespace {

// The program with the report definition and the export it installs: a first run without
// files leaves one settings file holding the window, the data settings with the export format's
// default, and the report with its column formats.
TEST_F(MainWindowTest, FirstRunWritesTheReportBesideTheSettings)
{
    CVBPrintReportService::Install();
    CVBQuorvelDataExportService::Install();
    {
        const auto w = Start();
        ASSERT_TRUE(w);
        EXPECT_TRUE(boxes.shown.empty());
        w->close();
    }
    const QString text = QString::fromUtf8(IniBytes());
    QStringList sections;
    for (const QRegularExpressionMatch &m :
         QRegularExpression("^\\[([^\\]]*)\\]", QRegularExpression::MultilineOption)
             .globalMatch(text))
        sections << m.captured(1);
    const QStringList expected = {
        "FVBMDIOLBill",
        "FVBExplorVBProps",
        "FVBMDIOLBill|CVBPrintReport|CVBPropInfo",
        "FVBMDIOLBill|CVBPrintReport|CVBProp",
        "OLFolder|CVBPropInfo",
        "OLRoot|CVBPropInfo",
        "OLBillItem|CVBPropInfo",
        "OLCategoryOrContact|CVBPropInfo",
        "OLBillBy|CVBPropInfo",
        "OLCont|CVBPropInfo",
        "CVBQuorvelData|CVBPropInfo",
        "CVBQuorvelData|CVBProp",
    };
    EXPECT_EQ(sections, expected);
    EXPECT_TRUE(text.contains("\r\nOLExpFmt=2\r\n"));
    EXPECT_TRUE(text.contains("\r\nOLExpFmt|Caption=Export Format\r\n"));
    EXPECT_TRUE(text.contains("\r\nRPIniFileName=" + IniFile() + "\r\n"));
}

} // namespace
