/*
 * Lays out text, rich text, tables and pictures on pages measured in twips, then paints those
 * pages to a printer, a PDF file, a page file or another painter. Added text collects in a Flow
 * until something else needs the page; placing it, like placing a table, appends Ops at m_y and
 * starts pages as they fill. PaintPage() replays the Ops, so printer, PDF and page file share one
 * layout. An HTML version grows alongside in m_html. Content is taken only between StartDoc() and
 * EndDoc(), and EndDoc() places what is still pending.
 */
#include "VBPrintEngine.h"

#include "VBError.h"
#include "VBFileRead.h"
#include "VBFileWrite.h"
#include "VBRtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSet>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Text documents lay out in pixels of 96 per inch, as the rich-text reader measures them.
constexpr double TwipsPerPixel = 15.0;
// As a high-resolution printer renders.
constexpr int PdfResolution = 1200;
// One inch is 1440 twips, so this is 8.5 by 11 inches.
constexpr double LetterWidthTwips = 12240;
constexpr double LetterHeightTwips = 15840;
constexpr int CellPadX = 30;
constexpr int CellPadY = 20;
constexpr int LineTwips = 10;
const QByteArray FileMagic = QByteArrayLiteral("QVPAGES\n");
constexpr quint32 MaxPages = 100000;
// A page in the page file: its width and height, and the length of its picture's bytes.
constexpr qint64 MinPageBytes = 2 * sizeof(double) + sizeof(quint32);
constexpr double MaxPageTwips = 1e6;

QPaintDevice &LayoutDevice()
{
    // A one-pixel image serves as the paint device only for its resolution: 3780 dots per metre
    // times 0.0254 is about 96 per inch. A fixed device keeps the line breaks the same whatever
    // printer is used.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

QFont MakeFont(const QString &name, double size, bool bold, bool italic, bool underline)
{
    QFont font(name);
    font.setPointSizeF(size > 0 ? size : 10);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// The same font measured in twips, whatever the device it is painted on.
QFont TwipsFont(const QFont &font)
{
    QFont f(font);
    // A point is 20 twips, so 10 points become 200 pixels, and a painter scaled to twips draws
    // them at the right size. The font must have a point size: one set in pixels reports -1 and
    // would end as a single twip.
    f.setPixelSize(qMax(1, qRound(font.pointSizeF() * 20)));
    return f;
}

std::shared_ptr<QTextDocument> NewDocument()
{
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&LayoutDevice());
    // The page's own margins place the text, so the document adds none.
    doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(false);
    return doc;
}

// A line of rich text that holds no blank (a rule of "=", a long address) cannot break between
// words: where it is wider than the text it is set smaller to fit on its line, instead of being
// broken where the text ends.
void FitUnbreakableLines(QTextDocument &doc, double width)
{
    doc.setTextWidth(-1); // lays every block out on its natural width
    doc.documentLayout()->documentSize();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QString text = block.text();
        if (!layout || layout->lineCount() != 1 || text.isEmpty() ||
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
            continue;
        const double natural = layout->lineAt(0).naturalTextWidth();
        if (natural <= width)
            continue;
        const double scale = width / natural * 0.98;
        struct Run
        {
            int position, length;
            QFont font;
        };
        // Collected before anything is changed: merging a format can rebuild the block's
        // fragments, which would upset the iterator.
        QList<Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs << Run{it.fragment().position(), it.fragment().length(),
                        it.fragment().charFormat().font()};
        for (auto &[position, length, font] : runs) {
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * scale);
            else
                font.setPixelSize(qMax(1, int(font.pixelSize() * scale)));
            QTextCursor cursor(&doc);
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
            cursor.mergeCharFormat(format);
        }
    }
}

Qt::Alignment HorizontalAlign(int align)
{
    switch (align) {
    case VBPrintEngine::AlignCenter:
        return Qt::AlignHCenter;
    case VBPrintEngine::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

Qt::Alignment ColumnAlign(VBPrintColumn::Justify justify)
{
    switch (justify) {
    case VBPrintColumn::Right:
        return Qt::AlignRight;
    case VBPrintColumn::Center:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QString HtmlAlign(Qt::Alignment align)
{
    if (align & Qt::AlignRight)
        return QStringLiteral(" style=\"text-align:right\"");
    if (align & Qt::AlignHCenter)
        return QStringLiteral(" style=\"text-align:center\"");
    return {};
}

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

struct VBPrintEngine::Table
{
    QList<VBPrintColumn> columns;
    QStringList header;
    QList<QStringList> cells; // column by column
    int rows = 0;
    QSet<quint64> emphasis; // (row << 32) | column; row 0 is the header
    int border = BorderAll;
    QFont font;
    int align = AlignLeft;
    // Laid out:
    std::vector<double> x;
    std::vector<double> widths;
    std::vector<double> heights; // row 0 the header (0 when there is none)

    bool HasHeader() const { return !header.isEmpty(); }
    bool IsEmphasised(int row, int column) const
    {
        // Row and column are narrowed to 32 bits first, so that a negative number cannot spill
        // into the other half. SetCellAttribute() builds its key the same way, and the two must
        // stay alike. Row 1, column 2 gives 4294967298.
        return emphasis.contains((quint64(quint32(row)) << 32) | quint32(column));
    }
    bool RowEmphasised(int row) const
    {
        for (int c = 0; c < columns.size(); ++c)
            if (IsEmphasised(row, c))
                return true;
        return false;
    }
    QString Cell(int row, int column) const
    {
        // Data rows count from 1, so row r is entry r - 1 of its column. Columns may differ in
        // length: a cell past the end of its column, or a column without a title, reads as empty.
        if (row == 0)
            return column < header.size() ? header[column] : QString();
        if (column >= cells.size() || row - 1 >= cells[column].size())
            return {};
        return cells[column][row - 1];
    }
};

namespace {

// A text that must stand on one line: a number, an amount, a date or a time (digits, no letter
// and no blank).
bool IsUnbreakable(QStringView text)
{
    // "1,234.50", "2024-05-01" and "10:30" qualify; "12 kg" does not because of the blank and the
    // letters, nor does "-", which has no digit.
    bool hasDigit = false;
    for (const QChar c : text) {
        if (c.isLetter() || c.isSpace())
            return false;
        hasDigit = hasDigit || c.isDigit();
    }
    return hasDigit;
}

// The words of a text, as a line may break between them.
QList<QStringView> Words(const QString &text)
{
    QList<QStringView> words;
    qsizetype start = -1;
    // Running one step past the end closes a word that reaches it. The views point into text,
    // which must outlive them.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool isBlank = i == text.size() || text[i].isSpace();
        if (isBlank && start >= 0) {
            words << QStringView(text).mid(start, i - start);
            start = -1;
        } else if (!isBlank && start < 0) {
            start = i;
        }
    }
    return words;
}

// Room around a cell's text, beside the cell's padding: the rounding of the device the page is
// painted on.
constexpr double CellRoom = 2 * CellPadX + 10;
// A table's text is set at most this much smaller for the words of its texts to stand whole;
// past that a word breaks rather than the whole table becoming hard to read.
constexpr double LeastScaleForWords = 0.8;

// The room a column needs for a text of the given width; none for no text.
double RoomFor(double textWidth)
{
    // Text 1000 twips wide needs 1010 + 70 = 1080. No text needs nothing, so an empty column
    // without a title takes only the width asked for it.
    return textWidth > 0 ? textWidth * 1.01 + CellRoom : 0;
}

// The widths of words in one font, each word measured once: a table repeats its words.
class WordWidths
{
public:
    explicit WordWidths(const QFont &font)
        : m_metrics(font)
        , m_space(m_metrics.horizontalAdvance(QLatin1Char(' ')))
    {
    }
    double operator()(QStringView word)
    {
        // Cached by the word's text for one font; a table whose font changes needs a new object,
        // as PlaceTable() makes.
        const QString key = word.toString();
        const auto found = m_widths.constFind(key);
        if (found != m_widths.constEnd())
            return *found;
        return *m_widths.insert(key, m_metrics.horizontalAdvance(key));
    }
    double Space() const { return m_space; }
    const QFontMetricsF &Metrics() const { return m_metrics; }

private:
    // Declared before m_space, whose initializer measures with it; members are initialized in this
    // order.
    QFontMetricsF m_metrics;
    double m_space;
    QHash<QString, double> m_widths;
};

// What a table's texts alone need of its narrowest columns, in twips, room around them aside:
// its titles' words, numbers and dates, which never break; and these with the words of its
// other texts, those wider than the whole text excepted.
struct TableLeast
{
    // Kept without the cells' padding because PlaceTable() scales only the font, and the padding
    // does not shrink with it.
    double Unbreakable = 0;
    double Words = 0;
};

// The widths of the table's columns on a text of textWidth twips, in the table's font. A column
// is wide enough for its title's longest word and for its widest number, so that titles break
// only between words and numbers never; where the text leaves room, also for the longest word
// of its cells, so that words break only when they cannot stand whole. Within that, it takes
// its own width. A table wider than the text is narrowed to it: its text columns down to their
// words, then those of numbers, then the widest text columns first, down to their titles'
// words; only when even the narrowest columns are too wide is every column scaled down alike.
std::vector<double> ColumnWidths(const VBPrintEngine::Table &table, double textWidth,
                                 WordWidths &plain, WordWidths &bold, TableLeast *tableLeast)
{
    const qsizetype n = table.columns.size();
    std::vector<double> widths(size_t(n), 0.0);
    // What never breaks (titles' words, numbers), and what breaks only for want of room.
    std::vector<double> least(size_t(n), 0.0);
    std::vector<double> wordsLeast(size_t(n), 0.0);
    // A column counts as numbers until a row below the title holds breakable text. With no rows
    // there is nothing to go by, so it counts as text.
    std::vector<bool> isNumbers(size_t(n), table.rows > 0);
    *tableLeast = TableLeast();
    for (qsizetype c = 0; c < n; ++c) {
        const size_t k = size_t(c);
        double widest = 0;
        double widestWord = 0;
        QSet<QString> seen;
        for (int row = table.HasHeader() ? 0 : 1; row <= table.rows; ++row) {
            const QString text = table.Cell(row, int(c));
            if (text.isEmpty())
                continue;
            WordWidths &fm = table.IsEmphasised(row, int(c)) ? bold : plain;
            // An unbreakable text is measured whole and raises the floor of its column. A
            // breakable one is split below, where its number-like words still raise the floor, as
            // title words do, and its other words raise only the softer wordsLeast.
            if (row > 0 && (table.columns[c].IsWhole || IsUnbreakable(text))) {
                widest = qMax(widest, fm(text));
                continue;
            }
            if (row > 0) {
                isNumbers[k] = false;
                // A text met before in the column has no other words.
                if (seen.contains(text))
                    continue;
                seen.insert(text);
            }
            for (const QStringView word : Words(text)) {
                const double width = fm(word);
                if (row == 0 || IsUnbreakable(word))
                    widest = qMax(widest, width);
                else
                    widestWord = qMax(widestWord, width);
            }
        }
        tableLeast->Unbreakable += widest * 1.01;
        // A word wider than the whole text has to break anyway, so it is left out; otherwise one
        // such word would shrink the font of the entire table.
        const bool isWordWhole = RoomFor(widestWord) <= textWidth;
        tableLeast->Words += qMax(widest, isWordWhole ? widestWord : 0.0) * 1.01;
        least[k] = RoomFor(widest);
        wordsLeast[k] = qMax(least[k], RoomFor(widestWord));
        widths[k] = qMax(double(qMax(0, table.columns[c].WidthTwips)), wordsLeast[k]);
    }
    const auto total = [&] {
        return std::accumulate(widths.begin(), widths.end(), 0.0);
    };
    // Narrows the columns of one kind alike, none below its floor.
    const auto narrow = [&](bool numbers, const std::vector<double> &floor) {
        // Each pass takes the excess from columns still above their floor, in proportion to width;
        // one that hits its floor stays there and the next pass charges the rest. Text 5000,
        // widths 4000 and 2000, floors 1000 and 1800: scale 5/6 gives 3333 and, held at the floor,
        // 1800; the second pass brings the first to 3200, total 5000. A pass that misses the
        // target pins at least one column, so n passes are enough.
        for (qsizetype pass = 0; pass < n && total() > textWidth + 0.5; ++pass) {
            double room = 0;
            for (size_t k = 0; k < widths.size(); ++k)
                if (isNumbers[k] == numbers && widths[k] > floor[k])
                    room += widths[k];
            if (room <= 0)
                return;
            const double scale = qMax(0.0, (room - (total() - textWidth)) / room);
            for (size_t k = 0; k < widths.size(); ++k)
                if (isNumbers[k] == numbers && widths[k] > floor[k])
                    widths[k] = qMax(floor[k], widths[k] * scale);
        }
    };
    // The order decides who gives way: text columns lose their spare width before a number column
    // is touched.
    narrow(false, wordsLeast);
    narrow(true, least);

    // The words of the texts break where there is no room for them: the widest text columns
    // give up width first, down to one level, so that the narrower ones keep their words.
    if (total() > textWidth + 0.5) {
        const auto cappedAt = [&](double level) {
            double sum = 0;
            for (size_t k = 0; k < widths.size(); ++k)
                sum += isNumbers[k] ? widths[k] : qMax(least[k], qMin(widths[k], level));
            return sum;
        };
        // Bisection for the level: the total never falls as the level rises, and low moves only to
        // levels that fit. Text columns of 5000, 3000 and 1000 on a text of 6000 end at 2500, 2500
        // and 1000. If even the smallest level is too wide, low stays 0 and every text column goes
        // to its floor.
        double low = 0;
        double high = *std::max_element(widths.begin(), widths.end());
        for (int step = 0; step < 60 && high - low > 0.01; ++step) {
            const double middle = (low + high) / 2;
            (cappedAt(middle) > textWidth ? high : low) = middle;
        }
        for (size_t k = 0; k < widths.size(); ++k)
            if (!isNumbers[k])
                widths[k] = qMax(least[k], qMin(widths[k], low));
    }
    // Needed when the floors alone are wider than the text; it also trims the half twip of
    // tolerance left above.
    if (const double sum = total(); sum > textWidth)
        for (double &w : widths)
            w *= textWidth / sum;
    return widths;
}

// The width a cell's text takes within its column's.
double CellInner(double columnWidth)
{
    // Never below one twip, so that a column scaled to almost nothing still gives a positive line
    // width.
    return qMax(1.0, columnWidth - 2 * CellPadX);
}

// The longest start of a word, in whole letters, that is no wider than width; one letter at the
// least.
qsizetype FittingStart(QStringView word, const QFontMetricsF &fm, double width)
{
    QList<qsizetype> ends;
    // Grapheme boundaries keep a letter and its combining marks, or a surrogate pair, together.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word.data(), int(word.size()));
    for (qsizetype end = letters.toNextBoundary(); end > 0; end = letters.toNextBoundary())
        ends << end;
    qsizetype low = 0; // ends[low] is the longest start known to fit, or the first letter
    qsizetype high = ends.size();
    // Five letters of which three fit: middle 2 fits, middle 3 does not, and ends[2], three
    // letters, is returned. The first letter is never tested, so the result is at least one letter
    // and the loop in CellLines() always moves on.
    while (high - low > 1) {
        const qsizetype middle = (low + high) / 2;
        if (fm.horizontalAdvance(word.left(ends[middle]).toString()) <= width)
            low = middle;
        else
            high = middle;
    }
    return ends.isEmpty() ? word.size() : ends[low];
}

// A cell's text broken into lines on a width, parted by line separators: between words where a
// line has no room for the next word, and inside a word only where the word alone is wider than
// the width. A hyphen is part of its word. Line ends in the text stay.
QString CellLines(const QString &text, WordWidths &widths, double width)
{
    QString paragraphs = text;
    paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    paragraphs.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString &paragraph : paragraphs.split(QLatin1Char('\n'))) {
        QString line;
        double lineWidth = 0;
        // Words are joined by one blank, so runs of blanks inside a paragraph shrink to one. An
        // empty paragraph has no words and still yields an empty line.
        for (QStringView word : Words(paragraph)) {
            double wordWidth = widths(word);
            if (!line.isEmpty() && lineWidth + widths.Space() + wordWidth <= width) {
                line += u' ' + word.toString();
                lineWidth += widths.Space() + wordWidth;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // Cuts full lines off a word too wide for the line; what remains starts the current
            // line, and following words may join it.
            while (word.size() > 1 && wordWidth > width) {
                const qsizetype start = FittingStart(word, widths.Metrics(), width);
                lines << word.left(start).toString();
                word = word.mid(start);
                wordWidth = widths(word);
            }
            line = word.toString();
            lineWidth = wordWidth;
        }
        lines << line;
    }
    return lines.join(QChar::LineSeparator);
}

// A cell's lines, as CellLines breaks them, laid out on its column's inner width, the first at
// the top.
std::unique_ptr<QTextLayout> CellLayout(const QString &lines, const QFont &font, double width,
                                        Qt::Alignment align)
{
    auto layout = std::make_unique<QTextLayout>(lines, font);
    QTextOption option(align);
    // Line breaks come only from the separators CellLines() put in. Wrapping here again could
    // break differently, and rows would no longer match their measured heights.
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// The height of a cell's lines.
double CellHeight(const QTextLayout &layout)
{
    const int count = layout.lineCount();
    if (count == 0)
        return 0;
    const QTextLine last = layout.lineAt(count - 1);
    return last.y() + last.height();
}

// One step in painting a page, replayed by PaintPage(). Which members count depends on kind. The
// shared pointers keep a document or table alive for as long as a page shows part of it, and Ops
// on several pages may share one table. Positions are twips from the page's corner.
struct Op
{
    enum Kind { Lines, Rows, Picture };
    Kind kind = Lines;
    // Lines of one block of a text document, shifted to the page.
    std::shared_ptr<QTextDocument> doc;
    int block = 0;
    int firstLine = 0;
    int lastLine = 0;
    double x = 0;
    double dy = 0;
    // Rows of a table, the header repeated first when asked.
    std::shared_ptr<VBPrintEngine::Table> table;
    int firstRow = 0;
    int lastRow = 0;
    bool withHeader = false;
    double y = 0;
    // A picture.
    QImage image;
    QRectF rect;
};

} // namespace

// Margins are copies taken when the page starts, so later settings leave earlier pages alone.
// Pages laid out here are painted from ops; a loaded one has only its picture and no ops.
struct VBPrintEngine::Page
{
    QSizeF size;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    QFont headerFont;
    VBPrintRunning header;
    VBPrintRunning footer;
    bool hasContent = false;
    std::vector<Op> ops;
    std::shared_ptr<QPicture> picture; // a page loaded from a page file
};

// Text gathered by AddText() and not yet on a page. doc must stand before cursor, which is built
// on it.
struct VBPrintEngine::Flow
{
    std::shared_ptr<QTextDocument> doc = NewDocument();
    QTextCursor cursor{doc.get()};
    // Stays true while only empty text was added; FlushFlow() then discards the flow.
    bool empty = true;
};

VBPrintEngine::VBPrintEngine(QObject *parent)
    : QObject(parent)
    , m_paper(LetterWidthTwips, LetterHeightTwips)
    , m_bodyFont(MakeFont(QStringLiteral("Arial"), 10, false, false, false))
    , m_headerFont(m_bodyFont)
{
}

VBPrintEngine::~VBPrintEngine() = default;

void VBPrintEngine::SetAction(int nAction)
{
    switch (nAction) {
    case ActionStartDoc:
        StartDoc();
        break;
    case ActionEndDoc:
        EndDoc();
        break;
    case ActionPrintSelection:
    case ActionPrintAll: {
        const bool done = nAction == ActionPrintSelection ? PrintJob(m_currentPage, m_currentPage)
                                                          : PrintJob(1, PageCount());
        // A file refused keeps its file error, a printer's failure its printer error.
        if (!done)
            VBRaise(m_error, QStringLiteral("VBPrintEngine"), m_errorText);
        break;
    }
    default:
        VBRaise(vbErrInvalidCall, QStringLiteral("VBPrintEngine"));
    }
}

void VBPrintEngine::StartDoc()
{
    // A document still open is finished first, with its HTML file and signal, before its content
    // is dropped.
    EndDoc();
    DropContent();
    m_error = 0;
    m_errorText.clear();
    // Set ahead of StartPage(), whose signal goes out at once: while this is false, text a
    // receiver adds would be ignored.
    m_isOpen = true;
    StartPage();
    m_currentPage = 1;
}

void VBPrintEngine::EndDoc()
{
    if (!m_isOpen)
        return;
    // Everything pending has to be placed before FinishPage(), which gives the last page its
    // header and footer; no later StartPage() will do that. WriteHtml() needs the flushed HTML as
    // well.
    if (m_openTable)
        EndTable();
    FlushFlow();
    FlushHtmlInline();
    FinishPage();
    m_isOpen = false;
    m_currentPage = PageCount() > 0 ? 1 : 0;
    if (!m_outputFile.isEmpty())
        WriteHtml();
    emit DocumentEnded();
}

void VBPrintEngine::ClearDoc()
{
    // Abandons the document: unlike EndDoc(), it places nothing, writes no HTML file and sends no
    // DocumentEnded.
    m_isOpen = false;
    DropContent();
    m_y = 0;
    SetCurrentPage(0);
}

void VBPrintEngine::DropContent()
{
    m_pages.clear();
    m_flow.reset();
    m_openTable.reset();
    m_lastTable.reset();
    m_inTable = false;
    m_html.clear();
    m_htmlInline.clear();
}

void VBPrintEngine::NewPage()
{
    if (!m_isOpen)
        return;
    // Text collected so far belongs before the break, in the pages and in the HTML alike.
    FlushFlow();
    FlushHtmlInline();
    m_html += QStringLiteral("<div style=\"page-break-before:always\"></div>\n");
    StartPage();
}

int VBPrintEngine::PageCount() const
{
    return int(m_pages.size());
}

void VBPrintEngine::SetCurrentPage(int nPage)
{
    // Out-of-range numbers are clamped: page 5 of 3 becomes 3, and 0 becomes 1 unless there are no
    // pages.
    const int page = PageCount() == 0 ? 0 : qBound(1, nPage, PageCount());
    if (page != m_currentPage) {
        m_currentPage = page;
        emit CurrentPageChanged();
    }
}

void VBPrintEngine::SetOrientation(int nOrientation)
{
    m_orientation = nOrientation == 1 ? 1 : 0;
    // A page that holds nothing yet takes the orientation at once.
    if (m_isOpen && !m_pages.empty() && !m_pages.back()->hasContent && !m_flow) {
        const QSizeF paper = m_orientation == 1 ? m_paper.transposed() : m_paper;
        m_pages.back()->size = paper;
    }
}

void VBPrintEngine::SetFontBody(const QString &sName, double size, bool bold, bool italic,
                                bool underline)
{
    m_bodyFont = MakeFont(sName, size, bold, italic, underline);
}

void VBPrintEngine::SetFontBold(bool bold)
{
    m_bodyFont.setBold(bold);
}

void VBPrintEngine::SetFontHeaderFooter(const QString &sName, double size, bool bold, bool italic,
                                        bool underline)
{
    m_headerFont = MakeFont(sName, size, bold, italic, underline);
}

int VBPrintEngine::BodyTop() const
{
    return m_marginTop;
}

int VBPrintEngine::BodyBottom() const
{
    const QSizeF paper = m_orientation == 1 ? m_paper.transposed() : m_paper;
    // At least 720 twips, half an inch, remain for the body however large the margins are. Upright
    // letter paper with a bottom margin of 1440 gives 15840 - 1440 = 14400.
    return qMax(m_marginTop + 720, int(paper.height()) - m_marginBottom);
}

int VBPrintEngine::TextWidth() const
{
    const QSizeF paper = m_orientation == 1 ? m_paper.transposed() : m_paper;
    return qMax(720, int(paper.width()) - m_marginLeft - m_marginRight);
}

VBPrintEngine::Page &VBPrintEngine::StartPage()
{
    // Closes the previous page first, so that header and footer changes made while it was filled
    // still count for it.
    FinishPage();
    auto page = std::make_unique<Page>();
    page->size = m_orientation == 1 ? m_paper.transposed() : m_paper;
    page->marginLeft = m_marginLeft;
    page->marginTop = m_marginTop;
    page->marginRight = m_marginRight;
    page->marginBottom = m_marginBottom;
    page->headerFont = m_headerFont;
    page->header = m_header;
    page->footer = m_footer;
    // Pages are held by pointer, so a Page reference stays valid when m_pages grows.
    m_pages.push_back(std::move(page));
    m_y = BodyTop();
    // Sent once the page exists and m_y is at its top, so that a receiver can already add to it.
    emit NewPageStarted();
    return *m_pages.back();
}

VBPrintEngine::Page &VBPrintEngine::CurrentLayoutPage()
{
    if (m_pages.empty())
        return StartPage();
    return *m_pages.back();
}

void VBPrintEngine::MarkContent(Page &page)
{
    page.hasContent = true;
}

// A page takes the header and footer in force when it is finished, so that pages a cover fills
// while they are blank have none and the page where the report goes on has them.
void VBPrintEngine::FinishPage()
{
    if (m_pages.empty())
        return;
    Page &page = *m_pages.back();
    page.header = m_header;
    page.footer = m_footer;
    page.headerFont = m_headerFont;
}

void VBPrintEngine::AddText(const QString &sText)
{
    if (!m_isOpen)
        return;
    if (!m_flow)
        m_flow = std::make_unique<Flow>();
    QTextCharFormat chars;
    chars.setFont(m_bodyFont);
    QTextBlockFormat block;
    block.setAlignment(HorizontalAlign(m_align));
    QString text = sText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The first line continues the current block, so successive calls run on in one paragraph;
    // each further line opens a new block. Nothing reaches a page yet, and m_y does not move until
    // FlushFlow().
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            m_flow->cursor.insertBlock(block, chars);
            m_htmlInline += QStringLiteral("<br>\n");
        }
        // Applies to the whole block, so the last alignment used in a paragraph wins.
        m_flow->cursor.mergeBlockFormat(block);
        m_flow->cursor.insertText(lines[i], chars);
        if (!lines[i].isEmpty()) {
            m_flow->empty = false;
            m_htmlInline += m_bodyFont.bold()
                                ? QStringLiteral("<b>") + Escaped(lines[i]) + QStringLiteral("</b>")
                                : Escaped(lines[i]);
        }
    }
}

void VBPrintEngine::AddParagraph(const QString &sText)
{
    if (!m_isOpen)
        return;
    AddText(sText);
    QTextBlockFormat block;
    block.setAlignment(HorizontalAlign(m_align));
    QTextCharFormat chars;
    chars.setFont(m_bodyFont);
    // Ends the paragraph by opening the next block. If no text follows, that block is empty and
    // PlaceDocument() leaves it out. Clearing empty below makes a paragraph without text take up
    // its line too.
    m_flow->cursor.insertBlock(block, chars);
    m_flow->empty = false;
    m_html += QStringLiteral("<p") + HtmlAlign(HorizontalAlign(m_align)) + QStringLiteral(">") +
              m_htmlInline + QStringLiteral("</p>\n");
    m_htmlInline.clear();
}

void VBPrintEngine::FlushHtmlInline()
{
    if (m_htmlInline.isEmpty())
        return;
    m_html += QStringLiteral("<p>") + m_htmlInline + QStringLiteral("</p>\n");
    m_htmlInline.clear();
}

void VBPrintEngine::AddRtf(const QByteArray &rtf)
{
    if (!m_isOpen)
        return;
    FlushFlow();
    FlushHtmlInline();
    auto doc = NewDocument();
    VBRtfReader::Read(rtf, doc.get());
    // Pixels are the document's unit, hence the division. This must run before PlaceDocument(),
    // which sets the final width and takes the line positions.
    FitUnbreakableLines(*doc, TextWidth() / TwipsPerPixel);
    PlaceDocument(doc, false);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        m_html += QStringLiteral("<p>") + Escaped(b.text()) + QStringLiteral("</p>\n");
}

void VBPrintEngine::FlushFlow()
{
    if (!m_flow)
        return;
    // m_flow is emptied before placing, because placing can start a page and signal it; text a
    // receiver adds then begins a new flow instead of changing the document being laid out.
    const std::unique_ptr<Flow> flow = std::move(m_flow);
    if (!flow->empty)
        PlaceDocument(flow->doc, true);
}

void VBPrintEngine::PlaceDocument(const std::shared_ptr<QTextDocument> &doc,
                                  bool dropLastEmptyBlock)
{
    doc->setTextWidth(TextWidth() / TwipsPerPixel);
    doc->documentLayout()->documentSize(); // lays it out
    double prevBottom = 0;
    const QTextBlock last = doc->lastBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (dropLastEmptyBlock && block == last && block.length() <= 1)
            break;
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        Op *op = nullptr;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = layout->position().y() + line.y();
            // The space above the line, such as a paragraph margin, in twips. It is kept between
            // lines on one page and dropped where the line opens a new page.
            const double gap = qMax(0.0, (top - prevBottom) * TwipsPerPixel);
            const double height = line.height() * TwipsPerPixel;
            // The second condition matters for a line taller than the body: at the top of a page
            // it is placed anyway, since a new page would only leave this one blank.
            if (m_y + gap + height > BodyBottom() && m_y > BodyTop()) {
                StartPage();
                op = nullptr;
            } else {
                m_y = int(m_y + gap);
            }
            Page &page = CurrentLayoutPage();
            MarkContent(page);
            // One Op covers consecutive lines of a block on one page, so a page break or a new
            // block begins another. op points into page.ops, which holds only as long as nothing
            // else is appended there; hence the reset after StartPage().
            if (!op) {
                page.ops.push_back(Op{});
                op = &page.ops.back();
                op->kind = Op::Lines;
                op->doc = doc;
                op->block = block.blockNumber();
                op->firstLine = i;
                op->x = m_marginLeft;
                // Maps document pixels to page twips: y = 15 * pixel + dy. A line with top 100
                // placed at m_y 2000 gets dy = 2000 - 1500 = 500, and the block's later lines on
                // the page follow with the same shift.
                op->dy = m_y - top * TwipsPerPixel;
            }
            op->lastLine = i;
            m_y = int(m_y + height);
            prevBottom = top + line.height();
        }
    }
}

void VBPrintEngine::DrawPicture(const QImage &picture, int nLeftTwips, int nTopTwips)
{
    if (!m_isOpen || picture.isNull())
        return;
    const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 3780;
    const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
    Op op;
    op.kind = Op::Picture;
    op.image = picture;
    op.rect = QRectF(nLeftTwips, nTopTwips, picture.width() / dpmX * 0.0254 * 1440,
                     picture.height() / dpmY * 0.0254 * 1440);
    // Placed by its own coordinates, outside the text flow: m_y does not move, and text added
    // later may run over it.
    Page &page = CurrentLayoutPage();
    MarkContent(page);
    page.ops.push_back(std::move(op));
}

void VBPrintEngine::StartTable()
{
    // From here a table is held back until EndTable() or the next AddTable(), so that
    // SetCellAttribute() can mark cells before widths, heights and HTML are worked out from them.
    m_inTable = true;
}

void VBPrintEngine::AddTable(const QList<VBPrintColumn> &columns, const QStringList &header,
                             const QList<QStringList> &cells)
{
    if (!m_isOpen)
        return;
    auto table = std::make_shared<Table>();
    table->columns = columns;
    table->header = header;
    table->cells = cells;
    // Columns may have different lengths; the longest sets the row count, and Cell() fills the
    // gaps.
    for (const QStringList &column : cells)
        table->rows = qMax(table->rows, int(column.size()));
    // Border, font and alignment are taken now; later changes of the settings do not reach a table
    // already added.
    table->border = m_border;
    table->font = m_bodyFont;
    table->align = m_align;
    // Stays set after placing, so TableValue() and SetCellAttribute() go on referring to the
    // latest table.
    m_lastTable = table;
    if (m_inTable) {
        if (m_openTable)
            PlaceTable(m_openTable);
        m_openTable = table;
    } else {
        PlaceTable(table);
    }
}

int VBPrintEngine::TableValue(int nSetting) const
{
    if (nSetting == TableRowCount && m_lastTable)
        return m_lastTable->rows;
    return 0;
}

void VBPrintEngine::SetCellAttribute(int nAttribute, int nRow, int nColumn, bool value)
{
    if (nAttribute != CellEmphasis || !m_lastTable)
        return;
    const quint64 key = (quint64(quint32(nRow)) << 32) | quint32(nColumn);
    if (value)
        m_lastTable->emphasis.insert(key);
    else
        m_lastTable->emphasis.remove(key);
}

void VBPrintEngine::EndTable()
{
    m_inTable = false;
    // Moving the pointer out clears m_openTable, so EndDoc() will not place the table twice.
    if (const std::shared_ptr<Table> table = std::move(m_openTable))
        PlaceTable(table);
}

void VBPrintEngine::PlaceTable(const std::shared_ptr<Table> &table)
{
    FlushFlow();
    FlushHtmlInline();
    if (table->columns.isEmpty())
        return;
    const double textWidth = TextWidth();
    QFont plain = TwipsFont(table->font);
    QFont bold = plain;
    bold.setBold(true);
    auto plainWidths = std::make_unique<WordWidths>(plain);
    auto boldWidths = std::make_unique<WordWidths>(bold);
    TableLeast least;
    table->widths = ColumnWidths(*table, textWidth, *plainWidths, *boldWidths, &least);
    const double room = CellRoom * double(table->columns.size());
    // When the padding alone fills the text, no font size can help, and the columns have been
    // scaled down already.
    if (textWidth > room && table->font.pointSizeF() > 0) {
        // Even at their narrowest the columns are wider than the text: the table's text is set
        // smaller, so that no number and no word of a title has to break, and, where a little
        // smaller does, no word at all.
        const auto scaleFor = [&](double need) {
            // With a need of 10000, a room of 210 and a text of 9360: 9150 / 10000 * 0.99 is about
            // 0.906. The room is subtracted first because it does not scale with the font; the
            // last per cent allows for rounding.
            return need + room > textWidth ? (textWidth - room) / need * 0.99 : 1.0;
        };
        const double words = scaleFor(least.Words);
        // Ordinary words may ask for at most a fifth off: a factor of 0.85 is used, while 0.7 is
        // ignored and only titles and numbers decide. The smaller of the two factors wins.
        const double smaller =
            qMin(scaleFor(least.Unbreakable), words >= LeastScaleForWords ? words : 1.0);
        if (smaller < 1) {
            table->font.setPointSizeF(table->font.pointSizeF() * smaller);
            plain = TwipsFont(table->font);
            bold = plain;
            bold.setBold(true);
            // Cached widths belong to the old font, so both measures are rebuilt and the columns
            // worked out again.
            plainWidths = std::make_unique<WordWidths>(plain);
            boldWidths = std::make_unique<WordWidths>(bold);
            table->widths = ColumnWidths(*table, textWidth, *plainWidths, *boldWidths, &least);
        }
    }
    const double width = std::accumulate(table->widths.begin(), table->widths.end(), 0.0);
    double left = m_marginLeft;
    if (table->align == AlignCenter)
        left += (textWidth - width) / 2;
    else if (table->align == AlignRight)
        left += textWidth - width;
    table->x.clear();
    for (const double w : table->widths) {
        table->x.push_back(left);
        left += w;
    }
    // Index 0 is the header and stays 0 without one, so the sums below need no special case.
    table->heights.assign(size_t(table->rows) + 1, 0.0);
    for (int row = table->HasHeader() ? 0 : 1; row <= table->rows; ++row) {
        // One line is the least height, even for a row of empty cells. Only a cell that breaks
        // into several lines is laid out to be measured.
        double height = (table->RowEmphasised(row) ? *boldWidths : *plainWidths).Metrics().height();
        for (int c = 0; c < table->columns.size(); ++c) {
            const QString text = table->Cell(row, c);
            if (text.isEmpty())
                continue;
            const bool emphasised = table->IsEmphasised(row, c);
            const double inner = CellInner(table->widths[size_t(c)]);
            const QString lines = CellLines(text, emphasised ? *boldWidths : *plainWidths, inner);
            if (lines.contains(QChar::LineSeparator))
                height = qMax(height, CellHeight(*CellLayout(lines, emphasised ? bold : plain,
                                                             inner, Qt::AlignLeft)));
        }
        table->heights[size_t(row)] = height + 2 * CellPadY;
    }

    const double headerHeight = table->heights[0];
    Op *op = nullptr;
    // Opens one stretch of rows on the current page. lastRow 0 means no rows yet, and PaintPage()
    // then paints just the header. firstRow gets its real value when the first row is added.
    auto startSegment = [&](bool withHeader) {
        Page &page = CurrentLayoutPage();
        MarkContent(page);
        page.ops.push_back(Op{});
        op = &page.ops.back();
        op->kind = Op::Rows;
        op->table = table;
        op->withHeader = withHeader;
        op->y = m_y;
        op->firstRow = 1;
        op->lastRow = 0;
        m_y = int(m_y + (withHeader ? headerHeight : 0));
    };
    // Header and first row are moved together, so that a header does not stand alone at the foot
    // of a page.
    const double firstHeight = headerHeight + (table->rows > 0 ? table->heights[1] : 0);
    if (m_y + firstHeight > BodyBottom() && m_y > BodyTop())
        StartPage();
    startSegment(table->HasHeader());
    for (int row = 1; row <= table->rows; ++row) {
        const double height = table->heights[size_t(row)];
        // Just below a repeated header, m_y is no more than BodyTop() plus headerHeight, so a row
        // taller than the page is placed there anyway; moving it on would leave a page with only
        // its header.
        if (m_y + height > BodyBottom() && m_y > BodyTop() + headerHeight + 1) {
            StartPage();
            startSegment(table->HasHeader());
        }
        if (op->lastRow == 0)
            op->firstRow = row;
        op->lastRow = row;
        m_y = int(m_y + height);
    }

    // The same table in the HTML output.
    const bool isLine = table->rows == 0;
    if (isLine) {
        // With no rows the HTML gets a plain paragraph, its titles joined by blanks, and no table.
        const QString text = Escaped(table->header.join(QLatin1Char(' ')));
        m_html +=
            QStringLiteral("<p>") +
            (table->font.bold() ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text) +
            QStringLiteral("</p>\n");
        return;
    }
    QString html = table->border == BorderNone ? QStringLiteral("<table>\n")
                                               : QStringLiteral("<table border=\"1\">\n");
    for (int row = table->HasHeader() ? 0 : 1; row <= table->rows; ++row) {
        if (row == 0)
            html += QStringLiteral("<thead>\n");
        else if (row == 1)
            html += QStringLiteral("<tbody>\n");
        html += QStringLiteral("<tr>");
        for (int c = 0; c < table->columns.size(); ++c) {
            const QString tag = row == 0 ? QStringLiteral("th") : QStringLiteral("td");
            // Escaped before the tags go around it, or the tags themselves would show as text.
            QString text = Escaped(table->Cell(row, c));
            if (row > 0 && table->IsEmphasised(row, c))
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            html += QStringLiteral("<") + tag + HtmlAlign(ColumnAlign(table->columns[c].Align)) +
                    (row > 0 && table->columns[c].IsWhole
                         ? QStringLiteral(" style=\"white-space:nowrap\"")
                         : QString()) +
                    QStringLiteral(">") + text + QStringLiteral("</") + tag + QStringLiteral(">");
        }
        html += QStringLiteral("</tr>\n");
        if (row == 0)
            html += QStringLiteral("</thead>\n");
    }
    if (table->rows > 0)
        html += QStringLiteral("</tbody>\n");
    m_html += html + QStringLiteral("</table>\n");
}

void VBPrintEngine::Fail(int nError, const QString &sText)
{
    m_error = nError;
    m_errorText = sText;
    emit ErrorRaised();
}

void VBPrintEngine::WriteHtml()
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                 "<title>") +
                  Escaped(m_title) + QStringLiteral("</title>\n</head>\n<body>\n");
    // The cover is HTML already and goes in unescaped, unlike the title.
    out += m_htmlCover;
    if (!m_htmlCover.isEmpty() && !m_htmlCover.endsWith(QLatin1Char('\n')))
        out += QLatin1Char('\n');
    out += m_html + QStringLiteral("</body>\n</html>\n");
    if (!WriteFile(75, m_outputFile, out.toUtf8()))
        VBRaise(75, QStringLiteral("VBPrintEngine"), m_errorText);
}

bool VBPrintEngine::WriteFile(int nError, const QString &sFileName, const QByteArray &data)
{
    QString reason;
    if (VBFileWrite::Whole(sFileName, data, &reason))
        return true;
    FailWriting(nError, sFileName, reason);
    return false;
}

void VBPrintEngine::FailWriting(int nError, const QString &sFileName, const QString &sReason)
{
    Fail(nError,
         QStringLiteral("Cannot write the file ") + sFileName + QStringLiteral(": ") + sReason);
}

bool VBPrintEngine::PrintJob(int nFromPage, int nToPage)
{
    // A PDF goes through the checked write path, which names the file and the reason itself.
    if (!m_pdfFile.isEmpty())
        return PrintToPdf(m_pdfFile, nFromPage, nToPage);
    const QString device = Device();
    if (device.isEmpty()) {
        Fail(482, QStringLiteral("There is no printer installed: print to a PDF file instead."));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(device);
    if (Print(printer, nFromPage, nToPage))
        return true;
    Fail(482, QStringLiteral("Cannot print to the printer %1. %2").arg(device, m_errorText));
    return false;
}

QString VBPrintEngine::Device() const
{
    if (!m_device.isEmpty())
        return m_device;
    return QPrinterInfo::defaultPrinterName();
}

void VBPrintEngine::SetDevice(const QString &sDevice)
{
    m_device = sDevice;
}

bool VBPrintEngine::Print(QPrinter &printer, int nFromPage, int nToPage)
{
    // Puts the origin at the paper's corner instead of the printable area's, because the page
    // positions include the margins already.
    printer.setFullPage(true);
    // A printer to a PDF file writes this as the file's title.
    printer.setDocName(m_title);
    return PrintPages(printer, printer.resolution(), nFromPage, nToPage);
}

bool VBPrintEngine::PrintPages(QPagedPaintDevice &device, int nResolution, int nFromPage,
                               int nToPage)
{
    // The range is cut to the pages that exist: 0 to 9 of 3 pages prints 1 to 3. An empty range is
    // an error, not an empty print.
    const int from = qMax(1, nFromPage);
    const int to = qMin(PageCount(), nToPage);
    if (from > to) {
        Fail(482, QStringLiteral("There are no pages to print."));
        return false;
    }
    auto layoutFor = [&](int index) {
        // Twips divided by 20 are points. A landscape page has its sides swapped in its size
        // already, so the layout stays Portrait; Landscape would turn it a second time.
        const QSizeF size = PageSizeTwips(index);
        return QPageLayout(
            QPageSize(size / 20.0, QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF());
    };
    device.setPageLayout(layoutFor(from - 1));
    QPainter painter;
    if (!painter.begin(&device)) {
        Fail(482, QStringLiteral("The printer cannot be opened."));
        return false;
    }
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            // Must precede newPage(), which starts the page with the layout then in force; pages
            // may differ in size.
            device.setPageLayout(layoutFor(page - 1));
            device.newPage();
        }
        painter.save();
        // At 1200 dots per inch this is 1200 / 1440 = 0.833 dots per twip. The painter is saved
        // and restored around each page so that the scales do not multiply.
        const double scale = nResolution / 1440.0;
        painter.scale(scale, scale);
        PaintPage(painter, page - 1);
        painter.restore();
    }
    return painter.end();
}

bool VBPrintEngine::PrintToPdf(const QString &sFileName, int nFromPage, int nToPage)
{
    // Rendered into a file beside the target and put in its place only when every byte of it
    // was written: a full disk or a crash half-way never leaves a truncated PDF.
    VBFileWrite::Pending file(sFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        FailWriting(75, sFileName, file.Fault());
        return false;
    }
    {
        // The inner block ends the writer before Commit(), so that nothing is still to be written
        // when the file takes its place. Leaving early on a failure skips Commit().
        QPdfWriter writer(&file);
        writer.setResolution(PdfResolution);
        writer.setTitle(m_title);
        if (!PrintPages(writer, writer.resolution(), nFromPage, nToPage))
            return false;
    }
    QString reason;
    if (!file.Commit(&reason)) {
        FailWriting(75, sFileName, reason);
        return false;
    }
    return true;
}

bool VBPrintEngine::ExportPdf(const QString &sFileName)
{
    return PrintToPdf(sFileName, 1, PageCount());
}

QSizeF VBPrintEngine::PageSizeTwips(int nPageIndex) const
{
    if (nPageIndex < 0 || nPageIndex >= PageCount())
        return m_orientation == 1 ? m_paper.transposed() : m_paper;
    return m_pages[size_t(nPageIndex)]->size;
}

void VBPrintEngine::PaintPage(QPainter &painter, int nPageIndex) const
{
    if (nPageIndex < 0 || nPageIndex >= PageCount())
        return;
    const Page &page = *m_pages[size_t(nPageIndex)];
    // A loaded page's picture already contains its header and footer, as SaveDoc() records whole
    // pages through this method; drawing them again would double them.
    if (page.picture) {
        painter.drawPicture(0, 0, *page.picture);
        return;
    }
    painter.save();
    painter.setPen(QPen(Qt::black, LineTwips));
    for (const Op &op : page.ops) {
        switch (op.kind) {
        case Op::Picture:
            painter.drawImage(op.rect, op.image);
            break;
        case Op::Lines: {
            // Found by number at each painting, so the document must not be edited after it was
            // placed.
            const QTextBlock block = op.doc->findBlockByNumber(op.block);
            const QTextLayout *layout = block.layout();
            painter.save();
            // The order matters: the shift is in twips, and the scale set after it applies to the
            // document's pixels.
            painter.translate(op.x, op.dy);
            painter.scale(TwipsPerPixel, TwipsPerPixel);
            for (int i = op.firstLine; i <= op.lastLine && i < layout->lineCount(); ++i)
                layout->lineAt(i).draw(&painter, layout->position());
            painter.restore();
            break;
        }
        case Op::Rows: {
            const Table &table = *op.table;
            const QFont plain = TwipsFont(table.font);
            QFont bold = plain;
            bold.setBold(true);
            WordWidths plainWidths(plain);
            WordWidths boldWidths(bold);
            double y = op.y;
            const double left = table.x.front();
            const double right = table.x.back() + table.widths.back();
            auto drawRow = [&](int row) {
                const double height = table.heights[size_t(row)];
                for (int c = 0; c < table.columns.size(); ++c) {
                    const QRectF cell(table.x[size_t(c)], y, table.widths[size_t(c)], height);
                    const bool emphasised = table.IsEmphasised(row, c);
                    if (emphasised)
                        painter.fillRect(cell, QColor(225, 225, 225));
                    const QString text = table.Cell(row, c);
                    if (!text.isEmpty()) {
                        const double inner = CellInner(cell.width());
                        const auto layout = CellLayout(
                            CellLines(text, emphasised ? boldWidths : plainWidths, inner),
                            emphasised ? bold : plain, inner, ColumnAlign(table.columns[c].Align));
                        // Only a letter wider than the whole column can stand out of it.
                        bool isWider = false;
                        for (int i = 0; i < layout->lineCount(); ++i)
                            isWider = isWider || layout->lineAt(i).naturalTextWidth() > inner;
                        const QPointF at = cell.topLeft() + QPointF(CellPadX, CellPadY);
                        if (isWider) {
                            painter.save();
                            painter.setClipRect(cell, Qt::IntersectClip);
                            layout->draw(&painter, at);
                            painter.restore();
                        } else {
                            layout->draw(&painter, at);
                        }
                    }
                    if (table.border == BorderAll)
                        painter.drawRect(cell);
                }
                y += height;
            };
            if (op.withHeader)
                drawRow(0);
            for (int row = op.firstRow; row <= op.lastRow && op.lastRow > 0; ++row)
                drawRow(row);
            if (table.border == BorderOutline)
                painter.drawRect(QRectF(left, op.y, right - left, y - op.y));
            break;
        }
        }
    }
    // Header and footer.
    const QFont font = TwipsFont(page.headerFont);
    painter.setFont(font);
    const double lineHeight = QFontMetricsF(font).height();
    const double width = page.size.width() - page.marginLeft - page.marginRight;
    auto drawRunning = [&](const VBPrintRunning &parts, double top) {
        const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < 3; ++i) {
            // The index counts from 0, printed numbers from 1. A part marked as page number
            // ignores its Text.
            const QString text = parts[size_t(i)].IsPageNumber ? QString::number(nPageIndex + 1)
                                                               : parts[size_t(i)].Text;
            if (!text.isEmpty())
                painter.drawText(QRectF(page.marginLeft, top, width, lineHeight),
                                 int(aligns[i]) | Qt::AlignVCenter, text);
        }
    };
    // With a margin of 1440 and a line height of 240, the header starts at 1440 - 360 = 1080 and
    // ends 120 above the body, half a line. The footer starts half a line below the body. Small
    // margins cannot push either off the paper.
    drawRunning(page.header, qMax(0.0, page.marginTop - 1.5 * lineHeight));
    drawRunning(page.footer, qMin(page.size.height() - lineHeight,
                                  page.size.height() - page.marginBottom + 0.5 * lineHeight));
    painter.restore();
}

void VBPrintEngine::SetZoom(double perCent)
{
    // Clamped to 10 to 400 per cent; the signal goes out only on a real change.
    const double zoom = qBound(10.0, perCent, 400.0);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        emit ZoomChanged();
    }
}

bool VBPrintEngine::SaveDoc(const QString &sFileName)
{
    // While a document is open, text may still wait in m_flow, so only a finished one is saved.
    if (m_isOpen || m_pages.empty()) {
        Fail(1, QStringLiteral("There is no finished document to save."));
        return false;
    }
    // File layout: magic, version, page count, then for each page its width, height and picture
    // bytes with their length, and at the end a check sum over all but the magic. LoadDoc() reads
    // in the same order; a change here needs one there and a new FileVersion.
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        // Pins the stream format, so that files do not depend on the Qt version that wrote them.
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(FileVersion) << quint32(m_pages.size());
        for (int i = 0; i < PageCount(); ++i) {
            QPicture picture;
            QPainter painter(&picture);
            // The page is recorded as drawing commands in twips, not as pixels, so it can be
            // scaled when painted back.
            PaintPage(painter, i);
            painter.end();
            const QSizeF size = PageSizeTwips(i);
            out << size.width() << size.height()
                << QByteArray(picture.data(), qsizetype(picture.size()));
        }
    }
    QByteArray data = FileMagic + body;
    {
        QDataStream sum(&data, QIODevice::Append);
        sum << quint32(qChecksum(body));
    }
    if (!WriteFile(75, sFileName, data))
        return false;
    m_error = 0;
    return true;
}

bool VBPrintEngine::LoadDoc(const QString &sFileName)
{
    QString fault;
    const std::optional<QByteArray> read = VBFileRead::Whole(sFileName, &fault);
    if (!read) {
        if (QFileInfo::exists(sFileName))
            Fail(75, fault);
        else
            Fail(53, QStringLiteral("File not found"));
        return false;
    }
    const QByteArray &data = *read;
    auto refuse = [&](const QString &why) {
        Fail(321, sFileName + QStringLiteral(" ") + why);
        return false;
    };
    if (!data.startsWith(FileMagic))
        return refuse(QStringLiteral("is not a page file of this program."));
    // Twelve bytes are the version, the page count and the check sum, four each; with fewer, the
    // cuts that follow would have nothing to cut.
    if (data.size() < FileMagic.size() + 12)
        return refuse(QStringLiteral("is damaged: it ends too early."));
    const QByteArray body = data.mid(FileMagic.size(), data.size() - FileMagic.size() - 4);
    quint32 stored = 0;
    {
        QDataStream in(data.right(4));
        in >> stored;
    }
    if (stored != quint32(qChecksum(body)))
        return refuse(QStringLiteral("is damaged: its check sum does not match."));
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    quint32 count = 0;
    in >> version >> count;
    if (version != quint32(FileVersion))
        return refuse(QStringLiteral("has version %1; this program reads version %2.")
                          .arg(version)
                          .arg(FileVersion));
    // Every count and length is held against the bytes that are left before anything is made
    // of it: a damaged or forged file must not make the program allocate what it does not hold.
    const auto left = [&in] {
        return in.device()->bytesAvailable();
    };
    // One page takes at least 20 bytes: two doubles and a length of 4. A count of 1000 with fewer
    // than 20000 bytes left is refused before the loop starts.
    if (count == 0 || count > MaxPages || qint64(count) * MinPageBytes > left())
        return refuse(QStringLiteral("is damaged: it holds no valid page count."));
    // Pages gather in a local list, so a fault half-way leaves the present document and its pages
    // as they were.
    std::vector<std::unique_ptr<Page>> pages;
    for (quint32 i = 0; i < count; ++i) {
        const auto damaged = [&] {
            return refuse(QStringLiteral("is damaged: page %1 cannot be read.").arg(i + 1));
        };
        double width = 0;
        double height = 0;
        quint32 length = 0;
        in >> width >> height >> length;
        // isfinite() is needed because a NaN would pass each of the range comparisons.
        if (in.status() != QDataStream::Ok || !std::isfinite(width) || !std::isfinite(height) ||
            width <= 0 || height <= 0 || width > MaxPageTwips || height > MaxPageTwips ||
            length == 0 || qint64(length) > left())
            return damaged();
        // SaveDoc() streamed the length ahead of the bytes; reading the two separately lets the
        // length be checked before the buffer is made.
        QByteArray pictureData(qsizetype(length), Qt::Uninitialized);
        if (in.readRawData(pictureData.data(), int(length)) != int(length))
            return damaged();
        auto picture = std::make_shared<QPicture>();
        QBuffer buffer(&pictureData);
        buffer.open(QIODevice::ReadOnly);
        if (!picture->load(&buffer))
            return damaged();
        auto page = std::make_unique<Page>();
        page->size = QSizeF(width, height);
        page->picture = std::move(picture);
        page->hasContent = true;
        pages.push_back(std::move(page));
    }
    if (!in.atEnd())
        return refuse(QStringLiteral("is damaged: it holds more than its pages."));
    // Only now is the present document given up: an open one is finished, with its HTML file and
    // signal, and then replaced.
    EndDoc();
    m_pages = std::move(pages);
    m_currentPage = 1;
    m_error = 0;
    m_errorText.clear();
    emit DocumentEnded();
    return true;
}
