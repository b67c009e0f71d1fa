/*
 * Turns a QTextDocument into RTF bytes in one pass over its blocks. Each block appends its
 * paragraph settings, text runs and pictures to a shared body buffer, and fonts and colours get a
 * table index when they are first used. The header with both tables is put together after the
 * body, since only then are the tables complete. The body refers to table entries by position, so
 * the tables may only grow at their end.
 */
#include "VBRtfWriter.h"

#include "VBRtfReader.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <exception>

namespace {

// The document measures in pixels of 96 per inch, 15 twips each.
int pixelsToTwips(qreal pixels)
{
    // The bound is applied before rounding so that the product fits an int. 48 pixels give 720
    // twips, half an inch.
    constexpr double bound = VBRtfReader::MaxTwips;
    return qRound(qBound(-bound, pixels * 15, bound));
}

// Good for one Run: the body buffer is never cleared, so a second call would repeat the text. The
// document is held by reference and must outlive the writer.
class Writer
{
public:
    explicit Writer(const QTextDocument &doc)
        : m_doc(doc)
    {
        const QFont font = doc.defaultFont();
        m_defaultFamily = font.family();
        // A font sized in pixels reports a point size of -1, so 12 points stands in for it.
        m_defaultSize = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        fontIndex(m_defaultFamily); // \deff0
    }

    QByteArray Run()
    {
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
            writeBlock(block);

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            // The semicolon is replaced after escaping; done before, the backslash of \'3b would
            // itself be doubled.
            out += escaped(m_fonts.at(i)).replace(';', "\\'3b"); // ';' ends the entry
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (const QRgb rgb : m_colors) {
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ';';
        }
        // The first brace closes the colour table, the last one the \rtf1 group.
        out += "}\n" + m_body + "}\n";
        return out;
    }

private:
    void writeBlock(const QTextBlock &block)
    {
        // RTF carries settings over from the previous paragraph. This reset lets the code below
        // write only what differs from the defaults; left alignment, for one, needs no word.
        m_body += "\\pard\\plain";
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            m_body += "\\qc";
        else if (align & Qt::AlignRight)
            m_body += "\\qr";
        else if (align & Qt::AlignJustify)
            m_body += "\\qj";
        writeLayout(block.blockFormat());
        // The paragraph's own character format sizes an empty paragraph.
        writeChars(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Equal pictures side by side share one fragment too, so its length is the number
                // of pictures to write.
                for (int i = 0; i < fragment.length(); ++i)
                    writePicture(format.toImageFormat());
                continue;
            }
            if (format.objectType() == VBRtfReader::HiddenTextObject) {
                // Equal objects side by side share one fragment.
                const QByteArray text =
                    escaped(format.stringProperty(VBRtfReader::HiddenTextProperty));
                for (int i = 0; i < fragment.length(); ++i)
                    writeRun(format, text, true);
                continue;
            }
            writeRun(format, escaped(fragment.text()), false);
        }
        m_body += "\\par\n";
    }

    void writeLayout(const QTextBlockFormat &format)
    {
        // Zero is left out because \pard has already set it. A tiny length also disappears: 0.03
        // pixels is 0.45 twips, which rounds to 0.
        const auto length = [&](const char *word, qreal pixels) {
            const int twips = pixelsToTwips(pixels);
            if (twips != 0)
                m_body += word + QByteArray::number(twips);
        };
        length("\\fi", format.textIndent());
        length("\\li", format.leftMargin());
        length("\\sb", format.topMargin());
        length("\\sa", format.bottomMargin());
        // The word for the kind of tab must precede the \tx it applies to; a left tab has none. A
        // stop at position 0 is still written.
        for (const QTextOption::Tab &tab : format.tabPositions()) {
            if (tab.type == QTextOption::RightTab)
                m_body += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                m_body += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                m_body += "\\tqdec";
            m_body += "\\tx" + QByteArray::number(pixelsToTwips(tab.position));
        }
    }

    void writeRun(const QTextCharFormat &format, const QByteArray &text, bool hidden)
    {
        if (text.isEmpty())
            return;
        // The group ends the run's format with the run, and \plain inside it drops what the
        // paragraph's own character format set.
        m_body += "{\\plain";
        writeChars(format);
        if (hidden)
            m_body += "\\v";
        // The space ends the last control word and is not part of the text. Without it, \fs24
        // before the text "5" would read as \fs245.
        m_body += ' ' + text + '}';
    }

    // PNG and JPEG data is written as it came; any other image as PNG. The size is the one
    // shown, in twips of 15 to the document's pixel of 96 per inch.
    void writePicture(const QTextImageFormat &format)
    {
        const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QByteArray data =
            resource.typeId() == QMetaType::QByteArray ? resource.toByteArray() : QByteArray();
        QByteArray blip;
        if (data.startsWith("\x89PNG\r\n\x1a\n"))
            blip = "\\pngblip";
        else if (data.startsWith("\xff\xd8\xff"))
            blip = "\\jpegblip";
        QSize pixels;
        if (blip.isEmpty()) {
            QImage image = resource.typeId() == QMetaType::QImage ? resource.value<QImage>()
                           : resource.typeId() == QMetaType::QPixmap
                               ? resource.value<QPixmap>().toImage()
                               : QImage::fromData(data);
            // The image has been decoded by now, so data can be reused to receive the PNG.
            data.clear();
            QBuffer buffer(&data);
            if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
                return; // no image to write
            blip = "\\pngblip";
            pixels = image.size();
        } else {
            QBuffer buffer(&data);
            pixels = QImageReader(&buffer).size();
        }
        // Also true for the invalid size of data that cannot be read, and it keeps zero out of the
        // divisions below.
        if (pixels.isEmpty())
            return;
        // -1 marks a side that is not set; it is then worked out from the other to keep the
        // proportions. A 400 by 200 image with height 100 gets width 200, so \picwgoal3000 and
        // \pichgoal1500.
        double width = format.width() > 0 ? format.width() : -1;
        double height = format.height() > 0 ? format.height() : -1;
        if (width < 0 && height < 0) {
            width = pixels.width();
            height = pixels.height();
        } else if (width < 0) {
            width = height * pixels.width() / pixels.height();
        } else if (height < 0) {
            height = width * pixels.height() / pixels.width();
        }
        m_body += "{\\pict" + blip + "\\picw" + QByteArray::number(pixels.width()) + "\\pich" +
                  QByteArray::number(pixels.height()) + "\\picwgoal" +
                  QByteArray::number(pixelsToTwips(width)) + "\\pichgoal" +
                  QByteArray::number(pixelsToTwips(height));
        const QByteArray hex = data.toHex();
        // Each line holds 64 bytes as 128 digits. The newline before the first one also ends the
        // number of \pichgoal, which would otherwise swallow leading digits.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            m_body += '\n' + hex.mid(i, 128);
        m_body += "}";
    }

    // Writes only what is switched on, so the caller must have written \plain just before. Of
    // several font families only the first is kept.
    void writeChars(const QTextCharFormat &format)
    {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        const QString family =
            families.isEmpty() || families.first().isEmpty() ? m_defaultFamily : families.first();
        const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultSize;
        m_body += "\\f" + QByteArray::number(fontIndex(family));
        // \fs counts half-points: 10.5 points become \fs21.
        m_body += "\\fs" + QByteArray::number(qRound(qBound(1.0, size * 2, 3276.0)));
        if (format.fontWeight() >= QFont::DemiBold)
            m_body += "\\b";
        if (format.fontItalic())
            m_body += "\\i";
        if (format.fontUnderline())
            m_body += "\\ul";
        if (format.fontStrikeOut())
            m_body += "\\strike";
        if (format.hasProperty(QTextFormat::ForegroundBrush) &&
            format.foreground().style() != Qt::NoBrush)
            m_body += "\\cf" + QByteArray::number(colorIndex(format.foreground().color()));
    }

    // Returns the position of the family in the font table, adding it when it is new. The
    // constructor's call comes first, which gives the default family index 0.
    int fontIndex(const QString &family)
    {
        const auto found = m_fontIndex.constFind(family);
        if (found != m_fontIndex.cend())
            return *found;
        m_fonts.append(family);
        return *m_fontIndex.insert(family, int(m_fonts.size() - 1));
    }

    // Index 0 of the colour table is the automatic colour.
    int colorIndex(const QColor &color)
    {
        const QRgb rgb = color.rgb() | 0xff000000u;
        const auto found = m_colorIndex.constFind(rgb);
        if (found != m_colorIndex.cend())
            return *found;
        m_colors.append(rgb);
        // The size after appending is the index, so the first colour gets 1 and 0 stays free.
        return *m_colorIndex.insert(rgb, int(m_colors.size()));
    }

    // The result is pure ASCII. The order of the tests matters: tab, line separator and no-break
    // space must be caught before the wider ranges below would drop or encode them.
    static QByteArray escaped(const QString &text)
    {
        QByteArray out;
        out.reserve(text.size());
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == QChar::LineSeparator) {
                out += "\\line ";
            } else if (u == QChar::Nbsp) {
                out += "\\~";
            } else if (u >= 0x20 && u < 0x7f) {
                out += char(u);
            } else if (u < 0x20 || u == 0x7f || u == QChar::ParagraphSeparator ||
                       u == QChar::ObjectReplacementCharacter || u == 0xfdd0 || u == 0xfdd1) {
                continue; // controls and the markers of frames and objects have no text
            } else {
                // RTF's parameters are signed 16-bit; a surrogate pair goes as two \uN.
                out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
            }
        }
        return out;
    }

    const QTextDocument &m_doc;
    QString m_defaultFamily;
    qreal m_defaultSize = 12.0;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QByteArray m_body;
};

} // namespace

// An empty result means failure, since even an empty document yields the RTF header.
QByteArray VBRtfWriter::Write(const QTextDocument &doc)
{
    try {
        return Writer(doc).Run();
    } catch (const std::exception &) {
        return {}; // out of memory: no half-written document
    }
}
