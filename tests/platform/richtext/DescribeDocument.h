/*
 * Renders a QTextDocument as plain text, so that tests can compare what the RTF reader loaded with
 * an expected string or golden file. DescribeDocument walks the blocks and their fragments, adds
 * DescribeLayout's words to each paragraph line and hands picture characters to DescribePicture.
 * Lengths go from pixels to twips at 15 to the pixel (1440 twips to 96 pixels an inch). BlockTexts
 * is the shorter form for tests that care about text alone. Expected strings in the tests repeat
 * this wording exactly, so a change of format here breaks them.
 */
#pragma once

#include "VBRtfReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

// Indents, spacing and tab stops in twips, where they are set.
inline QString DescribeLayout(const QTextBlockFormat &format)
{
    QString out;
    // A zero length adds nothing, so a margin set to 0 reads the same as one not set. 48 pixels
    // give 720 twips.
    const auto length = [&](const char *name, qreal pixels) {
        if (pixels != 0)
            out += QStringLiteral(" %1 %2").arg(QLatin1String(name)).arg(qRound(pixels * 15));
    };
    length("first-line", format.textIndent());
    length("left", format.leftMargin());
    length("before", format.topMargin());
    length("after", format.bottomMargin());
    // Stops are listed in stored order and duplicates are kept; a left tab has no word after its
    // position.
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        out += QStringLiteral(" tab %1").arg(qRound(tab.position * 15));
        if (tab.type == QTextOption::RightTab)
            out += QStringLiteral(" right");
        else if (tab.type == QTextOption::CenterTab)
            out += QStringLiteral(" center");
        else if (tab.type == QTextOption::DelimiterTab)
            out += QStringLiteral(" at '%1'").arg(tab.delimiter);
    }
    return out;
}

// A picture's data format and size in pixels, and the size it is shown at in twips.
inline QString DescribePicture(const QTextDocument &doc, const QTextImageFormat &format)
{
    // The encoded bytes are needed, not a decoded image, since the reader finds the format from
    // them.
    QByteArray data = doc.resource(QTextDocument::ImageResource, QUrl(format.name())).toByteArray();
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // Data that cannot be read gives an invalid size, which shows as -1x-1 and not as a failure
    // here.
    const QSize pixels = reader.size();
    return QStringLiteral("  picture %1 %2x%3 px shown %4x%5 twips")
        .arg(QString::fromLatin1(reader.format()))
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(qRound(format.width() * 15))
        .arg(qRound(format.height() * 15));
}

// The content and the formatting the RTF layer keeps, one line per paragraph and per run, so
// that documents compare as text and a failure shows what differs. Font and size not set on a
// run are the document's default font.
inline QString DescribeDocument(const QTextDocument &doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // The mask drops vertical flags; a block with no horizontal flag falls through to left.
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        lines << (align & Qt::AlignHCenter   ? QStringLiteral("paragraph center")
                  : align & Qt::AlignRight   ? QStringLiteral("paragraph right")
                  : align & Qt::AlignJustify ? QStringLiteral("paragraph justify")
                                             : QStringLiteral("paragraph left")) +
                     DescribeLayout(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Equal neighbouring characters share one fragment, so two identical pictures in a row
            // arrive as a fragment of length 2 and must give two lines.
            if (format.isImageFormat()) {
                for (int i = 0; i < fragment.length(); ++i)
                    lines << DescribePicture(doc, format.toImageFormat());
                continue;
            }
            // Hidden text is an object character with its words in a property; the fragment's own
            // text would show only the placeholder.
            const bool hidden = format.objectType() == VBRtfReader::HiddenTextObject;
            QString text =
                hidden ? format.stringProperty(VBRtfReader::HiddenTextProperty) : fragment.text();
            // Tabs and line breaks are made visible, which also keeps each run on one line.
            text.replace(u'\t', QStringLiteral("\\t")).replace(QChar::LineSeparator, u'\u21b5');
            QString line = QStringLiteral("  %1\"%2\" %3 %4pt")
                               .arg(hidden ? QStringLiteral("hidden ") : QString(), text,
                                    format.property(QTextFormat::FontFamilies)
                                        .toStringList()
                                        .value(0, doc.defaultFont().family()))
                               .arg(format.fontPointSize() > 0 ? format.fontPointSize()
                                                               : doc.defaultFont().pointSizeF());
            if (format.fontWeight() >= QFont::DemiBold)
                line += QStringLiteral(" bold");
            if (format.fontItalic())
                line += QStringLiteral(" italic");
            if (format.fontUnderline())
                line += QStringLiteral(" underline");
            if (format.fontStrikeOut())
                line += QStringLiteral(" strike");
            // Colour is named only when set, which tells explicit black (#000000) from the default
            // colour.
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                line += QLatin1Char(' ') + format.foreground().color().name();
            lines << line;
        }
    }
    return lines.join(u'\n') + u'\n';
}

// Paragraph texts joined by '\n', keeping line breaks (U+2028) apart from paragraph breaks.
inline QString BlockTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts << block.text();
    // There is no newline at the end, so "\na\n" means three paragraphs: an empty one, "a" and
    // another empty one.
    return texts.join(u'\n');
}
