#include "VBRtfReader.h"
#include "VBRtfWriter.h"

#include "DescribeDocument.h"
#include "GoldenFile.h"

#include <QFile>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QTextCharFormat chars(bool bold, bool italic, bool underline, bool strike)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strike);
    return format;
}

QTextBlockFormat aligned(Qt::Alignment align)
{
    QTextBlockFormat format;
    format.setAlignment(align);
    return format;
}

// A cover page with every feature the layer keeps, some of it left to the default font.
void fillCoverPage(QTextDocument *doc)
{
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    QTextCursor cursor(doc);
    cursor.setBlockFormat(aligned(Qt::AlignHCenter));
    QTextCharFormat title = chars(true, false, false, false);
    title.setFontFamilies({QStringLiteral("DejaVu Serif")});
    title.setFontPointSize(20);
    cursor.insertText(QStringLiteral("Invoice"), title);
    cursor.insertText(QStringLiteral(" No. 7"), chars(false, true, true, false));

    cursor.insertBlock(aligned(Qt::AlignRight));
    QTextCharFormat red = chars(false, false, false, true);
    red.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("Café {Müller} \\ 12 €\t東京") + QChar::LineSeparator +
                          QStringLiteral("😀\u00a0Ω"),
                      red);

    cursor.insertBlock(aligned(Qt::AlignLeft));
    cursor.insertBlock(aligned(Qt::AlignJustify));
    QTextCharFormat blue = chars(true, true, false, false);
    blue.setForeground(QColor(0, 0, 255));
    blue.setFontPointSize(9.5);
    cursor.insertText(QStringLiteral("For services "), blue);
    cursor.insertText(QStringLiteral("rendered."), chars(false, false, false, false));
}

// written.rtf opens in LibreOffice with the same paragraphs and formatting.
TEST(VBRtfWriter, WritesGoldenFile)
{
    QTextDocument doc;
    fillCoverPage(&doc);
    EXPECT_TRUE(MatchesGolden(VBRtfWriter::Write(doc), QStringLiteral("rtf/written.rtf")));
}

TEST(VBRtfWriter, RoundTripKeepsTextAndFormats)
{
    QTextDocument doc;
    fillCoverPage(&doc);
    const QByteArray rtf = VBRtfWriter::Write(doc);

    QTextDocument back;
    back.setDefaultFont(doc.defaultFont());
    QString error;
    ASSERT_TRUE(VBRtfReader::Read(rtf, &back, &error)) << qPrintable(error);
    EXPECT_EQ(DescribeDocument(back), DescribeDocument(doc));
    EXPECT_EQ(VBRtfWriter::Write(back).toStdString(), rtf.toStdString());
}

// An image put into the document as a QImage (pasted, say) is written as PNG at the size it is
// shown, its height following its width when only the width is set.
TEST(VBRtfWriter, WritesImagesAsPng)
{
    QTextDocument doc;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("pasted"));
    format.setWidth(30);
    QTextCursor(&doc).insertImage(format);

    const QByteArray rtf = VBRtfWriter::Write(doc);
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300\n89504e47"))
        << rtf.toStdString();
    QTextDocument back;
    ASSERT_TRUE(VBRtfReader::Read(rtf, &back));
    EXPECT_TRUE(
        DescribeDocument(back).contains(QStringLiteral("picture png 3x2 px shown 450x300 twips")))
        << DescribeDocument(back).toStdString();
}

TEST(VBRtfWriter, EmptyDocumentStaysOneEmptyParagraph)
{
    QTextDocument doc;
    QTextDocument back;
    ASSERT_TRUE(VBRtfReader::Read(VBRtfWriter::Write(doc), &back));
    EXPECT_EQ(back.blockCount(), 1);
    EXPECT_TRUE(back.isEmpty());
}

} // namespace
