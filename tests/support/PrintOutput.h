#pragma once

// Reads what the print engine wrote with independent tools: the text of a PDF and its words'
// places through pdftotext, its page sizes through pdfinfo, its pages as pictures through
// pdftoppm (poppler-utils), the texts of an HTML file through an HTML5 parser
// (python3-html5lib).

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtMath>

#include <algorithm>

namespace PrintOutput {

inline QString Run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool done = process.waitForFinished(30000) &&
                      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text in reading order, page by page, pages parted by a form feed; ligatures the
// fonts draw as one glyph ("fi") read as their letters.
inline QString PdfText(const QString &pdf)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}

// The non-blank lines of a text, their runs of blanks made one.
inline QStringList Lines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

// The size in points of every page.
inline QList<QSizeF> PdfPageSizes(const QString &pdf)
{
    const QString info =
        Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    QList<QSizeF> sizes;
    static const QRegularExpression re(
        QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

// A field of the PDF's document information as pdfinfo gives it ("Title", "Creator").
inline QString PdfInfoField(const QString &pdf, const QString &field)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// A word of a PDF as pdftotext places it: its page (from 1) and its box in points.
struct PdfWord
{
    QString Text;
    int Page = 0;
    QRectF Box;
};

inline QList<PdfWord> PdfWords(const QString &pdf)
{
    const QString boxes =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<PdfWord> words;
    QXmlStreamReader xml(boxes);
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto at = [&](const char *name) {
                return xml.attributes().value(QLatin1String(name)).toDouble();
            };
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            words << PdfWord{xml.readElementText().normalized(QString::NormalizationForm_KC), page,
                             box};
        }
    }
    return words;
}

// A line of a PDF's page as pdftoppm draws it: its page (from 1), its place across it (X of a
// vertical line, Y of a horizontal one) and its ends along it, in points.
struct PdfRule
{
    int Page = 0;
    double X = 0;
    double Top = 0;
    double Bottom = 0;
};

// The lines at least minLength points long on the PDF's pages, vertical or horizontal: the
// lines between and around a table's columns or rows, where no letter stands that long. A
// horizontal line has its place in X and its left and right ends in Top and Bottom.
inline QList<PdfRule> PdfRules(const QString &pdf, double minLength, Qt::Orientation orientation)
{
    constexpr int dpi = 144;
    constexpr double pointsPerPixel = 72.0 / dpi;
    const QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-aa"),
         QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), pdf, prefix});
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.pgm")}, QDir::Files);
    // Numbered with as many digits as the last page's number has.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QList<PdfRule> rules;
    const int least = qCeil(minLength / pointsPerPixel);
    const bool isVertical = orientation == Qt::Vertical;
    for (qsizetype p = 0; p < files.size(); ++p) {
        const QImage page(dir.filePath(files[p]));
        const int across = isVertical ? page.width() : page.height();
        const int along = isVertical ? page.height() : page.width();
        // A line drawn two pixels thick is one line: a run with the ends of one a pixel before.
        QList<std::pair<int, int>> before;
        for (int a = 0; a < across; ++a) {
            QList<std::pair<int, int>> runs;
            int run = 0;
            for (int b = 0; b <= along; ++b) {
                if (b < along && qGray(isVertical ? page.pixel(a, b) : page.pixel(b, a)) < 128) {
                    ++run;
                    continue;
                }
                if (run >= least) {
                    runs << std::pair(b - run, b);
                    if (!before.contains(runs.back()))
                        rules << PdfRule{int(p + 1), (a + 0.5) * pointsPerPixel,
                                         (b - run) * pointsPerPixel, b * pointsPerPixel};
                }
                run = 0;
            }
            before = runs;
        }
    }
    return rules;
}

inline QList<PdfRule> PdfVerticalRules(const QString &pdf, double minLength)
{
    return PdfRules(pdf, minLength, Qt::Vertical);
}

// The words that a vertical line of at least minLength points crosses: text drawn past its
// table column, as "word (page n)".
inline QStringList WordsAcrossRules(const QString &pdf, double minLength)
{
    const QList<PdfRule> rules = PdfVerticalRules(pdf, minLength);
    QStringList across;
    // A line drawn half a point wide over a letter's edge is no crossing.
    constexpr double edge = 0.6;
    for (const PdfWord &word : PdfWords(pdf))
        for (const PdfRule &rule : rules)
            if (rule.Page == word.Page && rule.X > word.Box.left() + edge &&
                rule.X < word.Box.right() - edge && rule.Top < word.Box.bottom() &&
                rule.Bottom > word.Box.top()) {
                across << QStringLiteral("%1 (page %2)").arg(word.Text).arg(word.Page);
                break;
            }
    return across;
}

// The non-blank texts of the HTML file's body as an HTML5 parser reads them, one per
// text node; empty when the parser reports a parse error.
inline QStringList HtmlTexts(const QString &html, bool *ok = nullptr)
{
    static const char *script = R"PY(
import sys, html5lib
with open(sys.argv[1], 'rb') as f:
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    doc = parser.parse(f)
def out(t):
    if t and t.strip():
        sys.stdout.write(t.strip() + '\n')
def walk(el):
    out(el.text)
    for child in el:
        walk(child)
        out(child.tail)
walk(doc.find('body'))
)PY";
    const QString out = Run(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"), QString::fromUtf8(script), html}, ok);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace PrintOutput
