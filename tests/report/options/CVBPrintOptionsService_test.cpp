// The print-options sheet as the program's windows reach it.

#include "CVBPrintOptionsService.h"

#include "CVBPrintPreviewService.h"
#include "CVBPrintReportService.h"
#include "FVBPropSheetVBReport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(CVBPrintOptionsServiceTest, TheSheetShowsModallyAndTellsWhetherApplyRan)
{
    QTemporaryDir dir;
    ScriptedMsgBox boxes;
    CVBPrintReportService report({});
    const QString ini = dir.filePath("tool.ini");
    // Passing false saves: the definition gets a format file in the temporary folder, so that
    // Apply has somewhere to write.
    ASSERT_TRUE(report.IniFileLoadOrSave(false, ini, dir.filePath("tool.rtf"), ini));
    const auto options = std::make_shared<CVBPrintOptionsService>();

    // Cancelled: nothing applied.
    QTimer::singleShot(0, [&] {
        options->Sheet()->findChild<QLineEdit *>("TextReportHeaderLeft")->setText("Not kept");
        options->Sheet()->findChild<QPushButton *>("CommandCancel")->click();
    });
    // ShowModal blocks until the sheet closes. The click therefore has to be queued beforehand;
    // the zero timer fires once the modal event loop runs.
    EXPECT_FALSE(options->ShowModal(report, nullptr, nullptr));
    EXPECT_EQ(report.VBPrintReport()->TextHeaderLeft().ToString(), "");

    QTimer::singleShot(0, [&] {
        options->Sheet()->findChild<QLineEdit *>("TextReportHeaderLeft")->setText("Kept");
        options->Sheet()->findChild<QPushButton *>("CommandOK")->click();
    });
    // The result tells whether Apply ran, so the same edit that Cancel dropped now gives true and
    // reaches the definition.
    EXPECT_TRUE(options->ShowModal(report, nullptr, nullptr));
    EXPECT_EQ(report.VBPrintReport()->TextHeaderLeft().ToString(), "Kept");
    EXPECT_FALSE(options->Sheet()->isVisible());

    // The preview's Options command shows the same sheet.
    CVBPrintPreviewService preview;
    // The hook is empty until SetPrintOptions fills it, so code that offers the command can test
    // it first.
    EXPECT_FALSE(preview.Preview()->ShowOptions);
    preview.SetPrintOptions(options, nullptr, nullptr);
    ASSERT_TRUE(preview.Preview()->ShowOptions);
    QTimer::singleShot(
        0, [&] { options->Sheet()->findChild<QPushButton *>("CommandCancel")->click(); });
    // The hook passes on the result of ShowModal: a cancelled sheet gives false here as well.
    EXPECT_FALSE(preview.Preview()->ShowOptions(*report.VBPrintReport()));
}

} // namespace
