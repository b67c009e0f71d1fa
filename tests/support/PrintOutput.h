#pragma once

// Reads what the print engine wrote with independent tools: the text of a PDF through
// pdftotext and its page sizes through pdfinfo (poppler-utils), the texts of an HTML file
// through an HTML5 parser (python3-html5lib).

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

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
