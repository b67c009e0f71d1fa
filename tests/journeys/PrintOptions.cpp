#include "Journey.h"

#include "FVBPrintPreview.h"
#include "PrintOutput.h"
#include "VBPrintEngine.h"
#include "VBPrintView.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// A monospaced family, unlike the report's sans-serif default: every letter of it is as wide
// as any other, which shows in the printed words.
QString MonospacedFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char *family : {"Liberation Mono", "DejaVu Sans Mono"})
        if (families.contains(QString::fromLatin1(family)))
            return QString::fromLatin1(family);
    return {};
}

// The width of each of the words per letter, in points, as pdftotext places them in the PDF;
// -1 for a word it does not find.
QList<double> WidthPerLetter(const QString &sPdf, const QStringList &words)
{
    const QString boxes = PrintOutput::Run(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-bbox"), sPdf, QStringLiteral("-")});
    QList<double> widths;
    for (const QString &word : words) {
        const QRegularExpression box(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" "
                                                    "xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">") +
                                     QRegularExpression::escape(word) + QStringLiteral("</word>"));
        const QRegularExpressionMatch found = box.match(boxes);
        widths << (found.hasMatch()
                       ? (found.captured(2).toDouble() - found.captured(1).toDouble()) / word.size()
                       : -1);
    }
    return widths;
}

class PrintOptionsJourney : public Journey
{
protected:
    // Picks an entry of one of the font dialog's lists by its text.
    void ChooseInList(QAbstractItemView *list, const QString &sText)
    {
        const QModelIndexList found = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, sText, 1, Qt::MatchFixedString);
        ASSERT_FALSE(found.isEmpty()) << "not listed: " << sText.toStdString();
        list->scrollTo(found.front());
        Click(list->viewport(), list->visualRect(found.front()).center());
        EXPECT_EQ(list->currentIndex(), found.front());
    }
    // The font dialog: the family and the size chosen in its lists, then OK.
    void ChooseFont(QWidget *modal, const QString &sFamily, int nSize)
    {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        ASSERT_TRUE(dialog) << "not the font dialog";
        // Its lists from the left: families, styles, sizes.
        QList<QAbstractItemView *> lists = dialog->findChildren<QAbstractItemView *>();
        lists.removeIf([](QAbstractItemView *list) { return !list->isVisible(); });
        std::sort(lists.begin(), lists.end(),
                  [](QAbstractItemView *a, QAbstractItemView *b) { return a->x() < b->x(); });
        ASSERT_EQ(lists.size(), 3);
        ChooseInList(lists[0], sFamily);
        ChooseInList(lists[1], QStringLiteral("Regular"));
        ChooseInList(lists[2], QString::number(nSize));
        Shot(QStringLiteral("font-chosen"));
        EXPECT_EQ(dialog->currentFont().family(), sFamily);
        ClickAccept(dialog);
    }
};

// The print options, opened from the Options sheet of the main window: every tab shows its
// frames whole; the table font changed through its font button and applied is the font of the
// preview's tables.
TEST_F(PrintOptionsJourney, J7_TableFontChangedInThePrintOptionsReachesThePreview)
{
    const QString family = MonospacedFamily();
    ASSERT_FALSE(family.isEmpty()) << "no monospaced family on this machine";
    constexpr int size = 12;
    Start();
    LoadDemoRange();
    QString label;
    WhenModal([&](QWidget *options) {
        ClickTab(options, 4);
        Shot(QStringLiteral("options-print-tab"));
        WhenModal([&](QWidget *sheet) {
            const int tabs = TabCount(sheet);
            for (int i = 0; i < tabs; ++i) {
                ClickTab(sheet, i);
                Shot(QStringLiteral("print-options-tab-%1").arg(i + 1));
                // A frame squeezed below the height of its controls cuts them off.
                for (QGroupBox *frame : sheet->findChildren<QGroupBox *>())
                    if (frame->isVisible())
                        EXPECT_GE(frame->height(), frame->minimumSizeHint().height())
                            << "tab " << i + 1 << ": " << frame->title().toStdString();
            }
            ClickTab(sheet, 1);
            WhenModal([&](QWidget *fonts) { ChooseFont(fonts, family, size); });
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandFont1")));
            label = sheet->findChild<QLabel *>(QStringLiteral("LabelFont1"))->text();
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandApply")));
            Shot(QStringLiteral("applied"));
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
        });
        Click(options->findChild<QPushButton *>(QStringLiteral("CommandPrintOptions")));
        Click(options->findChild<QPushButton *>(QStringLiteral("CommandOK")));
    });
    ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
    EXPECT_TRUE(AreModalsMet());
    EXPECT_TRUE(label.contains(family)) << label.toStdString();

    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("preview"));
    // The engine's font for the tables it laid out...
    const QFont body = preview.VSPrinterMain()->Engine().FontBody();
    EXPECT_EQ(body.family(), family);
    EXPECT_EQ(body.pointSizeF(), size);
    // ...and the tables as printed from the preview to a file, read back by pdftotext: the
    // itemised table's words, of narrow and wide letters and of digits, take 0.6 em per letter,
    // 7.2 points, as only a monospaced font of 12 points sets them (the default font gives them
    // 4.6 to 6.2 points a letter); the summary table, set smaller to fit its eleven columns, is
    // monospaced too. pdffonts finds the family among the PDF's fonts.
    const QString pdf = Folder() + QStringLiteral("/tables.pdf");
    ASSERT_TRUE(PrintToPdf(preview, pdf));
    for (double width : WidthPerLetter(pdf, {"Subject", "Hourly", "Intro", "26.67"}))
        EXPECT_NEAR(width, 0.6 * size, 0.1);
    const QList<double> summary = WidthPerLetter(pdf, {"Payments", "986.67"});
    EXPECT_NEAR(summary[0], summary[1], 0.05);
    EXPECT_GT(summary[0], 0);
    QString compact = family;
    compact.remove(u' ');
    const QString fonts = PrintOutput::Run(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(compact)) << fonts.toStdString();
    Exit();
}

} // namespace
