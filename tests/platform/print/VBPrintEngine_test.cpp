#include "VBPrintEngine.h"

#include "PrintOutput.h"
#include "Printers.h"
#include "UnreadableFileSet.h"
#include "VBError.h"

#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using PrintOutput::Lines;

using Col = VBPrintColumn;

// Letter with half-inch margins, Liberation fonts standing in for the usual ones.
void PageSetup(VBPrintEngine &engine, int orientation = 0)
{
    engine.SetOrientation(orientation);
    engine.SetMarginLeft(770);
    engine.SetMarginRight(770);
    engine.SetMarginTop(770);
    engine.SetMarginBottom(770);
    engine.SetFontBody(QStringLiteral("Liberation Sans"), 10, false, false, false);
    engine.SetFontHeaderFooter(QStringLiteral("Liberation Sans"), 10, false, false, false);
}

// A document of a title, a bold label with its value, and a table of rows rows with an
// emphasised header and totals row; the footer numbers the pages.
void BuildReport(VBPrintEngine &engine, int rows)
{
    engine.SetFooter({VBPrintRunningPart{QStringLiteral("Printed")},
                      VBPrintRunningPart{QStringLiteral("Page"), false},
                      VBPrintRunningPart{QString(), true}});
    engine.StartDoc();
    engine.AddParagraph(QStringLiteral("Cover line"));
    engine.SetFontBold(true);
    engine.AddText(QStringLiteral("Date: "));
    engine.SetFontBold(false);
    engine.AddText(QStringLiteral("Jan 5, 2026\r\n"));
    engine.SetTableBorder(VBPrintEngine::BorderNone);
    engine.AddTable({Col{Col::Left, 5000}}, {QStringLiteral("Items of Smith")}, {});
    engine.StartTable();
    QStringList names;
    QStringList amounts;
    for (int i = 1; i <= rows; ++i) {
        names << QStringLiteral("Row %1").arg(i);
        amounts << QStringLiteral("%1.00").arg(i);
    }
    names << QStringLiteral("Total");
    amounts << QStringLiteral("999.00");
    engine.SetTableBorder(VBPrintEngine::BorderAll);
    engine.AddTable({Col{Col::Left, 4000}, Col{Col::Right, 2000}},
                    {QStringLiteral("Subject"), QStringLiteral("Amount")}, {names, amounts});
    const int count = engine.TableValue(VBPrintEngine::TableRowCount);
    for (int c = 0; c < 2; ++c) {
        engine.SetCellAttribute(VBPrintEngine::CellEmphasis, 0, c, true);
        engine.SetCellAttribute(VBPrintEngine::CellEmphasis, count, c, true);
    }
    engine.EndTable();
    engine.AddParagraph(QString());
    engine.EndDoc();
}

// The index of the first line at or after from that contains text; -1 when none does.
qsizetype Find(const QStringList &lines, const QString &text, qsizetype from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

QImage Render(const VBPrintEngine &engine, int page, double scale = 0.1)
{
    const QSizeF size = engine.PageSizeTwips(page) * scale;
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    engine.PaintPage(painter, page);
    return image;
}

class VBPrintEngineTest : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }

    // The bytes of the page file of a report of rows rows, made by the engine.
    QByteArray SavedReport(int rows)
    {
        PageSetup(engine);
        BuildReport(engine, rows);
        EXPECT_TRUE(engine.SaveDoc(Path(QStringLiteral("good.qvp"))));
        QFile good(Path(QStringLiteral("good.qvp")));
        EXPECT_TRUE(good.open(QIODevice::ReadOnly));
        return good.readAll();
    }

    QString Write(const char *name, const QByteArray &bytes) const
    {
        const QString path = Path(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    VBPrintEngine engine;
};

TEST_F(VBPrintEngineTest, PdfShowsTextsInOrderAndNumbersEveryPage)
{
    PageSetup(engine);
    BuildReport(engine, 150);
    ASSERT_GT(engine.PageCount(), 2);
    ASSERT_TRUE(engine.ExportPdf(Path(QStringLiteral("r.pdf"))));

    const QString text = PrintOutput::PdfText(Path(QStringLiteral("r.pdf")));
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), engine.PageCount()) << text.toStdString();
    EXPECT_EQ(PrintOutput::PdfPageSizes(Path(QStringLiteral("r.pdf"))).size(), engine.PageCount());
    const QStringList first = Lines(pages[0]);
    qsizetype at = Find(first, QStringLiteral("Cover line"));
    for (const QString &next :
         {QStringLiteral("Date: Jan 5, 2026"), QStringLiteral("Items of Smith"),
          QStringLiteral("Subject"), QStringLiteral("Row 1 1.00"), QStringLiteral("Row 2 2.00")}) {
        const qsizetype found = Find(first, next, at + 1);
        EXPECT_GT(found, at) << next.toStdString() << "\n" << pages[0].toStdString();
        at = found;
    }
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        ASSERT_FALSE(lines.isEmpty());
        // The footer's parts stay apart and only the number part is replaced.
        EXPECT_EQ(lines.last(), QStringLiteral("Printed Page %1").arg(p + 1));
        // A table carried over starts with its header row again.
        if (p > 0)
            EXPECT_EQ(lines.first(), QStringLiteral("Subject Amount"));
    }
    const QStringList last = Lines(pages.last());
    EXPECT_GE(Find(last, QStringLiteral("Row 150 150.00")), 0);
    EXPECT_GT(Find(last, QStringLiteral("Total 999.00")), Find(last, QStringLiteral("Row 150")));
}

TEST_F(VBPrintEngineTest, RunningTextKeepsSeparatorCharactersAndTokensLiterally)
{
    PageSetup(engine);
    engine.SetHeader({VBPrintRunningPart{QStringLiteral("a|b %d")}, VBPrintRunningPart{},
                      VBPrintRunningPart{QStringLiteral("[Page]")}});
    engine.StartDoc();
    engine.AddTable({Col{Col::Left, 3000}, Col{Col::Left, 3000}},
                    {QStringLiteral("Ti\x08tle"), QStringLiteral("x\u00a9y")},
                    {{QStringLiteral("c|1")}, {QStringLiteral("c\u00a92")}});
    engine.EndDoc();
    ASSERT_TRUE(engine.ExportPdf(Path(QStringLiteral("s.pdf"))));
    const QStringList lines = Lines(PrintOutput::PdfText(Path(QStringLiteral("s.pdf"))));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("a|b %d [Page]"));
    EXPECT_GE(Find(lines, QStringLiteral("x\u00a9y")), 0);
    EXPECT_GE(Find(lines, QStringLiteral("c|1 c\u00a92")), 0);
}

TEST_F(VBPrintEngineTest, LandscapePagesAreWiderThanHigh)
{
    PageSetup(engine, 1);
    BuildReport(engine, 3);
    ASSERT_TRUE(engine.ExportPdf(Path(QStringLiteral("l.pdf"))));
    const QList<QSizeF> sizes = PrintOutput::PdfPageSizes(Path(QStringLiteral("l.pdf")));
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes[0].width(), 792, 1);
    EXPECT_NEAR(sizes[0].height(), 612, 1);
}

// 10,770 twips of columns on a Letter page with 770-twip margins (10,700 of text width): nothing
// may be drawn in the right margin.
TEST_F(VBPrintEngineTest, TableWiderThanTheTextIsNarrowedToTheMargins)
{
    PageSetup(engine);
    engine.StartDoc();
    engine.StartTable();
    engine.AddTable({Col{Col::Left, 5000}, Col{Col::Right, 5770}},
                    {QStringLiteral("Wide"), QStringLiteral("Right")},
                    {{QStringLiteral("a")}, {QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWW")}});
    engine.EndTable();
    engine.EndDoc();
    const double scale = 0.1;
    const QImage page = Render(engine, 0, scale);
    const int marginX = qCeil((12240 - 770) * scale) + 1;
    int inkInText = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const bool ink = qGray(page.pixel(x, y)) < 128;
            if (ink && x > marginX)
                FAIL() << "ink at " << x << "," << y;
            inkInText += ink && x > marginX - 20 ? 1 : 0;
        }
    }
    EXPECT_GT(inkInText, 0) << "the table's right border lies near the margin";
}

// A report's totals table of eleven columns of 1,440 twips, narrowed to the text of a page with
// the report's default margins and with 1" margins, where even the narrowest columns are wider
// than the text: the titles break between their words only, the amounts not at all, and the
// table stays within the margins.
TEST_F(VBPrintEngineTest, NarrowedTableKeepsTitleWordsAndNumbersWhole)
{
    const QStringList titles = {
        "Contact",     "Category", "Payments",         "Hours",     "Fees", "Costs", "Sub Total",
        "Tax (Total)", "Total",    "Previous Balance", "Amount Due"};
    const QStringList row = {"John Smith", "Work",       "$0.00",     "3.50",
                             "$350.00",    "$1.00",      "$5,142.50", "$24.50",
                             "$5,167.00",  "$12,345.67", "$17,512.67"};
    QList<Col> columns;
    QList<QStringList> cells;
    for (qsizetype c = 0; c < titles.size(); ++c) {
        columns << Col{c < 2 ? Col::Left : Col::Right, 1440};
        cells << QStringList{row[c], c == 0 ? QStringLiteral("Total") : row[c]};
    }
    for (const int margin : {770, 1440}) {
        SCOPED_TRACE(Row(margin));
        VBPrintEngine engine;
        PageSetup(engine);
        engine.SetMarginLeft(margin);
        engine.SetMarginRight(margin);
        engine.StartDoc();
        engine.StartTable();
        engine.AddTable(columns, titles, cells);
        for (int c = 0; c < titles.size(); ++c) {
            engine.SetCellAttribute(VBPrintEngine::CellEmphasis, 0, c, true);
            engine.SetCellAttribute(VBPrintEngine::CellEmphasis, 2, c, true);
        }
        engine.EndTable();
        engine.EndDoc();

        ASSERT_TRUE(engine.ExportPdf(Path(QStringLiteral("t.pdf"))));
        const QString text = PrintOutput::PdfText(Path(QStringLiteral("t.pdf")));
        // Text that breaks or runs into its neighbour's cell reads as other words.
        const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")));
        QStringList words;
        for (const QString &title : titles)
            words += title.split(u' ');
        for (const QString &word : words)
            EXPECT_TRUE(tokens.contains(word)) << word.toStdString() << " in\n"
                                               << text.toStdString();
        for (const QString &amount : row.mid(2))
            EXPECT_EQ(tokens.count(amount), 2) << amount.toStdString() << " in\n"
                                               << text.toStdString();

        const double scale = 0.1;
        const QImage page = Render(engine, 0, scale);
        const int marginX = qCeil((12240 - margin) * scale) + 1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = marginX + 1; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    FAIL() << "ink in the right margin at " << x << "," << y;
    }
}

// Subjects in a column designed narrower than their words, at a large monospaced font: the
// column takes room for every word, which pdftotext finds whole (a hyphen is no place to
// break), and a word wider than the whole text breaks onto the next lines, its pieces read in
// order; no text stands across a line of the table, as pdftoppm draws it.
TEST_F(VBPrintEngineTest, TableWordsAreNeverCutAndBreakOnlyWhenWiderThanTheColumn)
{
    const QString endless = QStringLiteral("Antidisestablishmentarianism").repeated(4);
    const QStringList subjects = {QStringLiteral("Bookkeeping review"),
                                  QStringLiteral("Dispatcher onboarding call"), endless,
                                  QStringLiteral("Quarterly stand-up reconciliation")};
    const QStringList contacts = {QStringLiteral("Priya Raman"), QStringLiteral("Tom Okafor"),
                                  QStringLiteral("Ana Lima"), QStringLiteral("Li Wei")};
    const QStringList dates(subjects.size(), QStringLiteral("Sep 14, 2026"));
    const QStringList hours = {QStringLiteral("1.50"), QStringLiteral("2.00"),
                               QStringLiteral("0.25"), QStringLiteral("12.75")};
    PageSetup(engine);
    engine.SetFontBody(QStringLiteral("Liberation Mono"), 12, false, false, false);
    engine.StartDoc();
    engine.StartTable();
    engine.AddTable({Col{Col::Left, 1300, true}, Col{Col::Left, 1000}, Col{Col::Left, 1000},
                     Col{Col::Right, 800}},
                    {QStringLiteral("Date"), QStringLiteral("Subject"), QStringLiteral("Contacts"),
                     QStringLiteral("Hours")},
                    {dates, subjects, contacts, hours});
    for (int c = 0; c < 4; ++c)
        engine.SetCellAttribute(VBPrintEngine::CellEmphasis, 0, c, true);
    engine.EndTable();
    engine.EndDoc();
    const QString pdf = Path(QStringLiteral("words.pdf"));
    ASSERT_TRUE(engine.ExportPdf(pdf));

    const QList<PrintOutput::PdfWord> words = PrintOutput::PdfWords(pdf);
    QStringList texts;
    QList<PrintOutput::PdfWord> pieces;
    for (const PrintOutput::PdfWord &word : words) {
        texts << word.Text;
        if (endless.contains(word.Text) && word.Text.size() > 3)
            pieces << word;
    }
    for (const QString &text : subjects + contacts)
        for (const QString &word : text.split(u' '))
            if (word != endless)
                EXPECT_TRUE(texts.contains(word))
                    << word.toStdString() << " in " << texts.join(u' ').toStdString();
    std::sort(pieces.begin(), pieces.end(),
              [](const auto &a, const auto &b) { return a.Box.top() < b.Box.top(); });
    QString joined;
    for (const PrintOutput::PdfWord &piece : pieces)
        joined += piece.Text;
    EXPECT_GE(pieces.size(), 2) << "the word wider than the text stands on one line";
    EXPECT_EQ(joined, endless);
    EXPECT_EQ(PrintOutput::WordsAcrossRules(pdf, 1.8 * 12), QStringList());
}

// A row is as tall as its tallest cell's lines, broken on the column's width less its padding.
// One table of one bordered column for each width from 1,000 to 2,200 twips, its one row a
// text as long as the column is wide in Liberation Mono 12 (144 twips a letter): at most widths
// it breaks only for the padding. Every word of the row stands between the row's lines, as
// pdftoppm draws them, right under its title, and no line crosses a word.
TEST_F(VBPrintEngineTest, RowsAreAsTallAsTheirCellsBrokenWithinThePadding)
{
    PageSetup(engine);
    engine.SetFontBody(QStringLiteral("Liberation Mono"), 12, false, false, false);
    engine.SetTableBorder(VBPrintEngine::BorderAll);
    engine.StartDoc();
    for (int width = 1000; width <= 2200; width += 10) {
        const QString text =
            QStringLiteral("abc ").repeated(width / 144 / 4 + 1).left(width / 144).trimmed();
        engine.StartTable();
        engine.AddTable({Col{Col::Left, width}}, {QStringLiteral("W%1").arg(width)}, {{text}});
        engine.EndTable();
        engine.AddParagraph(QString());
    }
    engine.EndDoc();
    const QString pdf = Path(QStringLiteral("rows.pdf"));
    ASSERT_TRUE(engine.ExportPdf(pdf));

    // Horizontal lines: X is the line's height on the page, Top and Bottom its ends.
    const QList<PrintOutput::PdfRule> rules =
        PrintOutput::PdfRules(pdf, 1000 / 20.0, Qt::Horizontal);
    const auto isAcross = [](const PrintOutput::PdfRule &rule, const PrintOutput::PdfWord &word) {
        return rule.Page == word.Page && rule.Top <= word.Box.center().x() &&
               rule.Bottom >= word.Box.center().x();
    };
    // A word's row on its page: the lines above its middle that reach across it.
    const auto rowOf = [&](const PrintOutput::PdfWord &word) {
        return std::count_if(rules.begin(), rules.end(), [&](const PrintOutput::PdfRule &rule) {
            return isAcross(rule, word) && rule.X < word.Box.center().y();
        });
    };
    QList<PrintOutput::PdfWord> words = PrintOutput::PdfWords(pdf);
    std::stable_sort(words.begin(), words.end(), [](const auto &a, const auto &b) {
        return a.Page != b.Page ? a.Page < b.Page : a.Box.top() < b.Box.top();
    });
    QSet<QString> titles;
    QString title;
    qsizetype titleRow = -1;
    QStringList astray;
    for (const PrintOutput::PdfWord &word : words) {
        if (std::any_of(rules.begin(), rules.end(), [&](const PrintOutput::PdfRule &rule) {
                return isAcross(rule, word) && rule.X > word.Box.top() + 0.6 &&
                       rule.X < word.Box.bottom() - 0.6;
            }))
            astray << QStringLiteral("%1 of %2 crossed by a line").arg(word.Text, title);
        // A title comes again over the rest of its table on the next page.
        if (word.Text.startsWith(u'W')) {
            title = word.Text;
            titles << title;
            titleRow = rowOf(word);
        } else if (rowOf(word) != titleRow + 1) {
            astray << QStringLiteral("%1 of %2 out of its row").arg(word.Text, title);
        }
    }
    EXPECT_EQ(titles.size(), 121);
    EXPECT_EQ(astray, QStringList());
}

// A cover line that cannot break between words (a rule of "=") is set smaller to stay one line;
// a line of words wider than the text still breaks between them.
TEST_F(VBPrintEngineTest, UnbreakableCoverLineIsFittedToTheTextWidth)
{
    PageSetup(engine);
    const QString rule(65, u'=');
    const QString words = QStringLiteral("a sentence of many words ").repeated(8).trimmed();
    engine.StartDoc();
    engine.AddRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs24 " + rule.toLatin1() +
                  "\\par " + words.toLatin1() + "\\par}");
    engine.EndDoc();
    ASSERT_TRUE(engine.ExportPdf(Path(QStringLiteral("c.pdf"))));
    const QStringList lines = Lines(PrintOutput::PdfText(Path(QStringLiteral("c.pdf"))));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], rule) << lines.join('\n').toStdString();
    EXPECT_GT(lines.size(), 2) << "the words break onto lines of their own";
    EXPECT_EQ(lines.mid(1).join(' '), words);
}

TEST_F(VBPrintEngineTest, HtmlEscapesTextsAndInsertsOnlyTheCoverRaw)
{
    PageSetup(engine);
    engine.SetOutputFile(Path(QStringLiteral("r.html")));
    engine.SetHtmlCover(QStringLiteral("<h1>Our <i>cover</i></h1>"));
    engine.StartDoc();
    engine.AddParagraph(QStringLiteral("<b>& \u00e9t\u00e9"));
    engine.AddTable({Col{Col::Left, 3000}}, {QStringLiteral("<i>Head")}, {});
    engine.StartTable();
    engine.AddTable({Col{Col::Left, 3000}, Col{Col::Right, 1000}},
                    {QStringLiteral("Subject"), QStringLiteral("Amount")},
                    {{QStringLiteral("<b>&"), QStringLiteral("Total")},
                     {QStringLiteral("1.00"), QStringLiteral("1.00")}});
    engine.SetCellAttribute(VBPrintEngine::CellEmphasis, 2, 0, true);
    engine.EndTable();
    engine.EndDoc();

    QFile file(Path(QStringLiteral("r.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("<h1>Our <i>cover</i></h1>"));
    EXPECT_FALSE(bytes.contains("<b>&")) << bytes.toStdString();
    bool ok = false;
    const QStringList texts = PrintOutput::HtmlTexts(Path(QStringLiteral("r.html")), &ok);
    ASSERT_TRUE(ok) << "the HTML5 parser refused the file";
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Our"), QStringLiteral("cover"),
                                  QStringLiteral("<b>& \u00e9t\u00e9"), QStringLiteral("<i>Head"),
                                  QStringLiteral("Subject"), QStringLiteral("Amount"),
                                  QStringLiteral("<b>&"), QStringLiteral("1.00"),
                                  QStringLiteral("Total"), QStringLiteral("1.00")}));
}

TEST_F(VBPrintEngineTest, HtmlThatCannotBeWrittenRaisesAnError)
{
    PageSetup(engine);
    engine.SetOutputFile(Path(QStringLiteral("missing/r.html")));
    engine.StartDoc();
    engine.AddParagraph(QStringLiteral("x"));
    try {
        engine.EndDoc();
        FAIL() << "no error raised";
    } catch (const VBRuntimeError &e) {
        EXPECT_TRUE(e.Err().Description.contains(QStringLiteral("missing/r.html")));
    }
    EXPECT_NE(engine.Error(), 0);
    EXPECT_FALSE(engine.IsDocOpen());
    EXPECT_EQ(engine.PageCount(), 1);
}

TEST_F(VBPrintEngineTest, OwnDocumentLoadsTheSamePages)
{
    PageSetup(engine);
    BuildReport(engine, 80);
    engine.SetOrientation(1);
    const int pages = engine.PageCount();
    ASSERT_GT(pages, 1);
    QList<QImage> before;
    for (int p = 0; p < pages; ++p)
        before << Render(engine, p);
    ASSERT_TRUE(engine.SaveDoc(Path(QStringLiteral("r.qvp"))));

    VBPrintEngine loaded;
    ASSERT_TRUE(loaded.LoadDoc(Path(QStringLiteral("r.qvp")))) << loaded.ErrorText().toStdString();
    ASSERT_EQ(loaded.PageCount(), pages);
    EXPECT_EQ(loaded.CurrentPage(), 1);
    for (int p = 0; p < pages; ++p) {
        EXPECT_EQ(loaded.PageSizeTwips(p), engine.PageSizeTwips(p));
        const QImage after = Render(loaded, p);
        ASSERT_EQ(after.size(), before[p].size());
        int differing = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                differing += qAbs(qGray(after.pixel(x, y)) - qGray(before[p].pixel(x, y))) > 64;
        EXPECT_LT(differing, after.width() * after.height() / 200) << "page " << p + 1;
    }
}

TEST_F(VBPrintEngineTest, ForeignOrDamagedFilesAreRefusedAndKeepTheDocument)
{
    const QByteArray data = SavedReport(5);

    QByteArray flipped = data;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    QByteArray newer = data;
    newer[11] = char(9); // version 9 in the big-endian word after the mark
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"foreign", QByteArrayLiteral("%PDF-1.4\n..."), "is not a page file"},
        {"empty", QByteArray(), "is not a page file"},
        {"truncated", data.left(data.size() - 40), "damaged"},
        {"flipped", flipped, "damaged"},
        {"newer", newer, "damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.name, c.bytes);
        VBPrintEngine target;
        PageSetup(target);
        BuildReport(target, 2);
        const int pages = target.PageCount();
        EXPECT_FALSE(target.LoadDoc(path));
        EXPECT_NE(target.Error(), 0);
        EXPECT_TRUE(target.ErrorText().contains(QString::fromLatin1(c.says)))
            << target.ErrorText().toStdString();
        EXPECT_EQ(target.PageCount(), pages);
    }
    EXPECT_FALSE(engine.LoadDoc(Path(QStringLiteral("none.qvp"))));
    EXPECT_EQ(engine.Error(), 53);
}

// A pipe, a device, a folder or a file over the limit is refused at once, by name and reason,
// and the document stays as it was.
TEST_F(VBPrintEngineTest, UnreadablePageFilesAreRefusedPromptly)
{
    const UnreadableFileSet files(QStringLiteral(".qvp"));
    PageSetup(engine);
    BuildReport(engine, 2);
    const int pages = engine.PageCount();
    const Deadline deadline(30);
    for (const auto &c : UnreadableFileSet::Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(engine.LoadDoc(files.Path(c.name)));
        EXPECT_EQ(engine.Error(), 75);
        EXPECT_EQ(
            engine.ErrorText(),
            QStringLiteral("cannot open %1: %2").arg(files.Path(c.name), QLatin1String(c.why)));
        EXPECT_EQ(engine.PageCount(), pages);
    }
}

// Counts and lengths read from a page file whose check sum is right are held against what the
// file holds; none makes the program allocate more or read past the end.
TEST_F(VBPrintEngineTest, ForgedCountsAndLengthsAreRefused)
{
    const QByteArray data = SavedReport(2);
    const QByteArray magic = data.left(8);
    // The body after the version and page count: one page's width, height and picture.
    const QByteArray page = data.mid(8 + 8, data.size() - 8 - 8 - 4);
    const auto bigEndian = [](quint32 n) {
        QByteArray b;
        QDataStream(&b, QIODevice::WriteOnly) << n;
        return b;
    };
    const auto file = [&](quint32 count, const QByteArray &pages) {
        const QByteArray body = bigEndian(1) + bigEndian(count) + pages;
        return magic + body + bigEndian(quint32(qChecksum(body)));
    };
    const QByteArray sizes = page.left(16);
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"as saved", file(1, page), nullptr},
        {"more pages than bytes", file(99999, page), "no valid page count"},
        {"picture of 4 GB", file(1, sizes + bigEndian(0xFFFFFFFE) + "abc"), "page 1"},
        {"null picture", file(1, sizes + bigEndian(0xFFFFFFFF)), "page 1"},
        {"picture past the end", file(1, sizes + bigEndian(40) + "abc"), "page 1"},
        {"second page cut short", file(2, page + page.left(20)), "page 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.name, c.bytes);
        VBPrintEngine target;
        EXPECT_EQ(target.LoadDoc(path), c.says == nullptr) << target.ErrorText().toStdString();
        if (c.says)
            EXPECT_TRUE(target.ErrorText().contains(QLatin1String(c.says)))
                << target.ErrorText().toStdString();
    }
}

TEST_F(VBPrintEngineTest, CurrentPageStaysWithinTheDocument)
{
    PageSetup(engine);
    BuildReport(engine, 150);
    const int count = engine.PageCount();
    ASSERT_GT(count, 2);
    const struct
    {
        int asked;
        int shown;
    } cases[] = {{0, 1}, {-3, 1}, {2, 2}, {count, count}, {count + 1, count}};
    for (const auto &c : cases) {
        engine.SetCurrentPage(c.asked);
        EXPECT_EQ(engine.CurrentPage(), c.shown) << c.asked;
    }
}

} // namespace
