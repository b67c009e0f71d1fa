#include "Journey.h"

#include "Contrast.h"
#include "FVBPrintPreview.h"
#include "PrintOutput.h"
#include "VBFlexGridControl.h"
#include "VBPrintView.h"
#include "VBTreeViewControl.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// What the user sees first of a window: where the cover editor and the preview stand when they
// open, the printed file's title and dates.
class LooksJourney : public Journey
{
protected:
    FVBPrintPreview *Preview() const { return Window().findChild<FVBPrintPreview *>(); }
    int CurrentPage() const
    {
        static const QRegularExpression pattern(QStringLiteral("^Page (\\d+) of \\d+$"));
        const auto match = pattern.match(Preview()->StatusPanelText(QStringLiteral("Page")));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    // The contact group of the demo with the most bill items, chosen in the current view.
    void ChooseLargestContactGroup()
    {
        ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
        QTreeWidget *view = Explorer().TreeViewCurrentView();
        ASSERT_TRUE(ClickNode(view, {"Summary", "Contact"}));
        QTreeWidgetItem *contacts = view->currentItem();
        QString largest;
        int most = 0;
        for (int i = 0; i < contacts->childCount(); ++i) {
            const QString name = contacts->child(i)->text(0);
            ASSERT_TRUE(ClickNode(view, {"Summary", "Contact", name}));
            VBFlexGridControl *grid = Explorer().MSFlexGridMain();
            if (grid->Rows() - grid->FixedRows() > most) {
                most = grid->Rows() - grid->FixedRows();
                largest = name;
            }
        }
        ChooseContactGroup(largest);
    }
};

// The cover editor opens at the start of its lines, each time it is opened.
TEST_F(LooksJourney, J40_CoverEditorOpensAtTheStartOfItsLines)
{
    Start();
    for (int time = 1; time <= 2; ++time) {
        WhenModal([&](QWidget *options) {
            WhenModal([&](QWidget *sheet) {
                ClickTab(sheet, 3);
                Shot(QStringLiteral("cover-editor-%1").arg(time));
                auto *box = sheet->findChild<QTextEdit *>(QStringLiteral("RichTextBoxCover"));
                ASSERT_TRUE(box);
                const QScrollBar *across = box->horizontalScrollBar();
                EXPECT_EQ(across->value(), across->minimum()) << "time " << time;
                EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->minimum());
                // The first letter of the text is in sight.
                QTextCursor start(box->document());
                EXPECT_TRUE(box->viewport()->rect().contains(box->cursorRect(start).center()))
                    << "time " << time;
                Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
            });
            ClickTab(options, 4); // the button's own tab, Print Options
            Click(options->findChild<QPushButton *>(QStringLiteral("CommandPrintOptions")));
            Click(options->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
        });
        ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
        EXPECT_TRUE(AreModalsMet());
    }
    Exit();
}

// A new preview, and every page turned to, shows the top of its page, however far the page
// before was scrolled; reading back past the top of a page goes on at the end of the one before.
TEST_F(LooksJourney, J41_PreviewShowsEveryPageFromItsTop)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    ChooseLargestContactGroup();
    FVBPrintPreview &preview = OpenPreview();
    VBPrintView *view = preview.VSPrinterMain();
    QScrollBar *bar = view->verticalScrollBar();
    Shot(QStringLiteral("preview"));
    ASSERT_GT(bar->maximum(), bar->minimum()) << "the page fits the window: nothing to scroll";
    EXPECT_EQ(bar->value(), bar->minimum());

    const auto scrollDown = [&] {
        Click(view->viewport());
        Key(view, Qt::Key_PageDown);
        Settle(50);
        EXPECT_GT(bar->value(), bar->minimum());
    };
    for (const char *turn : {"NextPage", "PreviousPage", "LastPage", "FirstPage"}) {
        const int before = CurrentPage();
        scrollDown();
        ClickButton(&preview, QString::fromLatin1(turn));
        Shot(QStringLiteral("turned-%1").arg(QString::fromLatin1(turn)));
        EXPECT_NE(CurrentPage(), before) << turn;
        EXPECT_EQ(bar->value(), bar->minimum()) << turn;
    }

    // Back from the top of page 2 is the end of page 1.
    ClickButton(&preview, QStringLiteral("NextPage"));
    Click(view->viewport());
    Key(view, Qt::Key_PageUp);
    Settle(50);
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());

    // The next preview, after this one was left scrolled down.
    ClickButton(&preview, QStringLiteral("Close"));
    OpenPreview();
    Shot(QStringLiteral("preview-again"));
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_EQ(bar->value(), bar->minimum());
    ClickButton(&preview, QStringLiteral("Close"));
    Q_UNUSED(w);
    Exit();
}

// The printed report: the PDF carries the report's title, and every date of its tables stands
// whole on one line, also in a font wider than the default.
TEST_F(LooksJourney, J42_PrintedReportHasItsTitleAndWholeDates)
{
    Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    // The start dates of the group's items as the grid shows them, which the report prints.
    VBFlexGridControl *grid = Explorer().MSFlexGridMain();
    const int column = GridColumn(grid, QStringLiteral("Start Date"));
    ASSERT_GE(column, 0);
    QStringList dates;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        dates << grid->TextMatrix(r, column);
    ASSERT_FALSE(dates.isEmpty());
    FVBPrintPreview &preview = OpenPreview();
    const QString pdf = Folder() + QStringLiteral("/report.pdf");
    ASSERT_TRUE(PrintToPdf(preview, pdf));
    EXPECT_EQ(PrintOutput::PdfInfoField(pdf, QStringLiteral("Title")),
              QStringLiteral("Sofia Marquez (01-Sep-26 - 31-Dec-26)"));
    const QStringList lines = PrintOutput::Lines(PrintOutput::PdfText(pdf));
    for (const QString &shown : std::as_const(dates))
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString &line) { return line.contains(shown); }))
            << shown.toStdString() << " is not whole on a line of\n"
            << lines.join(u'\n').toStdString();
    ClickButton(&preview, QStringLiteral("Close"));
    Exit();
}

// The share of a picture's pixels that are of a clear colour, not grey: a greyed picture has
// next to none.
double ColourShare(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++opaque;
            coloured += c.hsvSaturation() >= 100 && c.value() >= 80 ? 1 : 0;
        }
    return opaque ? double(coloured) / opaque : 0.0;
}

// The tool bar's Load and Letter look as enabled as they are: their pictures are in colour as
// the buttons show them, and unlike their greyed form.
TEST_F(LooksJourney, J43_LoadAndLetterLookEnabled)
{
    FVBMDIOLBill &w = Start();
    Shot(QStringLiteral("tool-bar"));
    for (const char *key : {"RefreshData", "PrintEnvelope"}) {
        auto *action = w.findChild<QAction *>(QString::fromLatin1(key));
        ASSERT_TRUE(action) << key;
        EXPECT_TRUE(action->isEnabled()) << key;
        QToolBar *bar = qobject_cast<QToolBar *>(action->parent());
        ASSERT_TRUE(bar) << key;
        QWidget *button = bar->widgetForAction(action);
        ASSERT_TRUE(button) << key;
        // The picture above the button's caption, as the button shows it.
        const QSize size = bar->iconSize();
        const QImage shown = button
                                 ->grab(QRect((button->width() - size.width()) / 2, 0, size.width(),
                                              size.height() + 4))
                                 .toImage();
        EXPECT_GT(ColourShare(shown), 0.1) << key << " looks greyed";
        const QImage greyed = action->icon().pixmap(size, QIcon::Disabled).toImage();
        const QImage normal = action->icon().pixmap(size, QIcon::Normal).toImage();
        EXPECT_GT(ColourShare(normal), ColourShare(greyed) + 0.2) << key;
    }
    Exit();
}

// On the Fusion style with a dark palette every painted area keeps its contrast: the explorer's
// trees and grid follow the palette, the cover page and the previewed page stay dark text on
// white, the cover's format bar stands on the sheet's colour, and the About box's company name
// reads.
TEST_F(LooksJourney, J49_ADarkDesktopKeepsEveryTextReadable)
{
    const QPalette dark = DarkPalette();
    FusionDesktop desktop(&dark);
    Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    Shot(QStringLiteral("explorer"));
    const auto expectReadable = [](const QImage &image, const char *what, QRect area = QRect()) {
        const QColor back = CommonColour(image, area);
        const QColor text = StandOutColour(image, back, area);
        EXPECT_GE(ContrastRatio(text, back), 4.5)
            << what << ": " << text.name().toStdString() << " on " << back.name().toStdString();
    };
    expectReadable(Explorer().MSFlexGridMain()->viewport()->grab().toImage(), "grid");
    expectReadable(Explorer().TreeViewMain()->viewport()->grab().toImage(), "tree");

    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("preview"));
    const QImage page = PageShown(preview);
    expectReadable(page, "previewed page");
    ClickButton(&preview, QStringLiteral("Close"));

    WhenModal([&](QWidget *options) {
        WhenModal([&](QWidget *sheet) {
            ClickTab(sheet, 3);
            Shot(QStringLiteral("cover-editor"));
            auto *box = sheet->findChild<QTextEdit *>(QStringLiteral("RichTextBoxCover"));
            ASSERT_TRUE(box);
            box->clearFocus();
            const QImage shown = box->viewport()->grab().toImage();
            // The cover's third line, "<Your Company, Inc.>   INVOICE", has no colour of its
            // own.
            const QRect line = box->document()
                                   ->documentLayout()
                                   ->blockBoundingRect(box->document()->findBlockByNumber(1))
                                   .toAlignedRect();
            const QColor paper = CommonColour(shown);
            const QColor text = StandOutColour(shown, paper, line);
            EXPECT_GE(ContrastRatio(text, paper), 4.5)
                << "cover: " << text.name().toStdString() << " on " << paper.name().toStdString();
            auto *bar = sheet->findChild<QWidget *>(QStringLiteral("PictureFontCoverHeader"));
            ASSERT_TRUE(bar);
            EXPECT_EQ(QColor(sheet->grab().toImage().pixel(bar->mapTo(sheet, QPoint(1, 1))))
                          .name()
                          .toStdString(),
                      sheet->palette().color(QPalette::Window).name().toStdString())
                << "the format bar on the sheet's window colour";
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
        });
        ClickTab(options, 4); // Print Options
        Click(options->findChild<QPushButton *>(QStringLiteral("CommandPrintOptions")));
        Click(options->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
    });
    ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));

    WhenModal([&](QWidget *about) {
        Shot(QStringLiteral("about"));
        auto *company = about->findChild<QLabel *>(QStringLiteral("LabelCompanyName"));
        ASSERT_TRUE(company);
        expectReadable(about->grab().toImage(), "company name",
                       QRect(company->mapTo(about, QPoint()), company->size()));
        about->close();
    });
    ChooseMenu(Window().menuBar(), QStringLiteral("&Help"), QStringLiteral("&About Quorvel ..."));
    EXPECT_TRUE(AreModalsMet());
    Exit();
}

} // namespace
