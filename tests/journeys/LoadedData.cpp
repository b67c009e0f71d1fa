#include "Journey.h"

#include "FVBPrintPreview.h"
#include "PrintOutput.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What a preview and its printed file show is the data loaded, whatever the date fields and
// the Options sheet have been set to since.
class LoadedDataJourney : public Journey
{
protected:
    // The status bar's notice that the next Load reads other data; "" while it is hidden.
    QString NextLoadNotice() const
    {
        const auto *panel = Window().findChild<QLabel *>(QStringLiteral("NextLoad"));
        return panel && panel->isVisible() ? panel->text() : QString();
    }
    // Sofia Marquez's group of the demo data, previewed and printed to a PDF file: its text.
    QString PrintedGroup(const QString &sFile)
    {
        ChooseContactGroup(QStringLiteral("Sofia Marquez"));
        FVBPrintPreview &preview = OpenPreview();
        Shot(QStringLiteral("preview"));
        const QString pdf = Folder() + u'/' + sFile;
        EXPECT_TRUE(PrintToPdf(preview, pdf));
        const QString text = PrintOutput::Lines(PrintOutput::PdfText(pdf)).join(u'\n');
        ClickButton(&preview, QStringLiteral("Close"));
        EXPECT_TRUE(WaitUntil([&] { return !preview.isVisible(); }));
        return text;
    }
};

// September to December loaded, the end date then set to 30-Sep-26 without Load: the status bar
// says what is loaded and that Load reads the new dates, and the invoice printed states the
// range of its items; Load takes the notice away.
TEST_F(LoadedDataJourney, J46_AnInvoiceStatesTheRangeOfItsItems)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    EXPECT_EQ(NextLoadNotice(), QString());
    TypeDate(w.findChild<QDateEdit *>(QStringLiteral("DTPickerEnd")), QDate(2026, 9, 30));
    ASSERT_TRUE(WaitUntil([&] { return !NextLoadNotice().isEmpty(); }))
        << "no notice of the new end date";
    Shot(QStringLiteral("end-date-changed"));
    EXPECT_EQ(NextLoadNotice(),
              QStringLiteral("Loaded: 01-Sep-26 - 31-Dec-26. Load reads the new dates."));

    const QString text = PrintedGroup(QStringLiteral("range.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("01-Sep-26 - 31-Dec-26"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("30-Sep-26"))) << text.toStdString();

    ClickButton(&w, QStringLiteral("RefreshData"));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }));
    Shot(QStringLiteral("loaded-september"));
    EXPECT_EQ(NextLoadNotice(), QString());
    Exit();
}

// Taxes of 7.5 % on fees and 5 % on costs set on the Options sheet after the load reach the
// next preview without a new Load. By hand, from the demo data: Sofia Marquez's fees of
// 986.6667 (12 1/3 h at 80) and costs of 6.03 (9 mi at 0.67) give 74.0000 + 0.3015 = 74.30 in
// tax, 992.6967 + 74.3015 = 1,067.00 in all, and with the previous balance of -250.00 the
// amount due is 817.00.
TEST_F(LoadedDataJourney, J47_TaxRatesReachTheNextPreviewWithoutALoad)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    WhenModal([&](QWidget *sheet) {
        ClickTab(sheet, 1);
        TypeText(sheet->findChild<QLineEdit *>(QStringLiteral("TextTaxPerCentFees")),
                 QStringLiteral("7.5"));
        TypeText(sheet->findChild<QLineEdit *>(QStringLiteral("TextTaxPerCentCosts")),
                 QStringLiteral("5"));
        Shot(QStringLiteral("taxes"));
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
    });
    ClickButton(&w, QStringLiteral("Options"));
    ASSERT_TRUE(AreModalsMet());
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }));

    const QString text = PrintedGroup(QStringLiteral("taxes.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("74.30"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,067.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("817.00"))) << text.toStdString();
    Exit();
}

} // namespace
