/*
 * Checks the RTF writer from three sides: a golden file for a whole cover page, exact bytes for
 * small documents, and reading the output back with the reader. fillCoverPage builds the document
 * that the golden and round-trip tests share, so changing it changes what the golden file must
 * hold. The byte cases run through WriterBytes, which lets a case fill an empty document and
 * expects the case's body between a fixed header and a closing brace. Lengths come out in twips,
 * 15 to a pixel, and font sizes in half points.
 */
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

#include <functional>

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
    // A new document already has its first block, so that one is formatted in place; the later
    // paragraphs get their alignment from insertBlock.
    cursor.setBlockFormat(aligned(Qt::AlignHCenter));
    QTextCharFormat title = chars(true, false, false, false);
    title.setFontFamilies({QStringLiteral("DejaVu Serif")});
    title.setFontPointSize(20);
    cursor.insertText(QStringLiteral("Invoice"), title);
    // This run sets neither family nor size, so it depends on the document's default font of 11
    // points.
    cursor.insertText(QStringLiteral(" No. 7"), chars(false, true, true, false));

    cursor.insertBlock(aligned(Qt::AlignRight));
    QTextCharFormat red = chars(false, false, false, true);
    red.setForeground(QColor(200, 0, 0));
    // Mixes what needs different treatment in RTF: braces and a backslash that must be escaped, a
    // tab, a line break inside the paragraph, characters outside code page 1252, and an emoji that
    // takes two UTF-16 units.
    cursor.insertText(QStringLiteral("Café {Müller} \\ 12 €\t東京") + QChar::LineSeparator +
                          QStringLiteral("😀\u00a0Ω"),
                      red);

    // The next insertBlock follows at once, which leaves this paragraph empty between two filled
    // ones.
    cursor.insertBlock(aligned(Qt::AlignLeft));
    cursor.insertBlock(aligned(Qt::AlignJustify));
    QTextCharFormat blue = chars(true, true, false, false);
    blue.setForeground(QColor(0, 0, 255));
    // Half a point must survive: 9.5 points is 19 half points, the unit RTF counts font sizes in.
    blue.setFontPointSize(9.5);
    cursor.insertText(QStringLiteral("For services "), blue);
    cursor.insertText(QStringLiteral("rendered."), chars(false, false, false, false));
}

// written.rtf was checked by hand, construct by construct, against the document built here.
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
    // Runs without a font of their own fall back to the default font, which the writer lists as
    // f0, so both documents need the same one to compare equal.
    back.setDefaultFont(doc.defaultFont());
    QString error;
    ASSERT_TRUE(VBRtfReader::Read(rtf, &back, &error)) << qPrintable(error);
    EXPECT_EQ(DescribeDocument(back), DescribeDocument(doc));
    // Comparing the bytes as well catches differences that DescribeDocument does not mention.
    EXPECT_EQ(VBRtfWriter::Write(back).toStdString(), rtf.toStdString());
}

// An image put into the document as a QImage (pasted, say) is written as PNG at the size it is
// shown, its height following its width when only the width is set.
TEST(VBRtfWriter, WritesImagesAsPng)
{
    QTextDocument doc;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The resource's URL and the image format's name must be the same text, since the name is how
    // the document finds the image.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("pasted"));
    // Ten times the image's 3 pixels, so the 2 pixels of height become 20. At 15 twips a pixel
    // that is 450 by 300 twips, the two goal sizes expected below.
    format.setWidth(30);
    QTextCursor(&doc).insertImage(format);

    const QByteArray rtf = VBRtfWriter::Write(doc);
    // The hex digits after the line break are the first four bytes of every PNG file, which shows
    // that the QImage was encoded and not written as raw pixels.
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300\n89504e47"))
        << rtf.toStdString();
    QTextDocument back;
    ASSERT_TRUE(VBRtfReader::Read(rtf, &back));
    // The pixel size and the shown size are kept apart: scaling to 450x300 twips must not change
    // the 3x2 pixels of the picture itself.
    EXPECT_TRUE(
        DescribeDocument(back).contains(QStringLiteral("picture png 3x2 px shown 450x300 twips")))
        << DescribeDocument(back).toStdString();
}

// Sets the weight alone, unlike chars(), which also sets italic, underline and strikeout
// explicitly.
QTextCharFormat weighted(int weight)
{
    QTextCharFormat format;
    format.setFontWeight(weight);
    return format;
}

// One small document and its expected RTF. The name doubles as the suffix of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct BytesCase
{
    const char *name;
    std::function<void(QTextCursor &)> fill;
    const char *body; // what follows the header, written by hand
    // Used by the cases that leave this member out: the font table then holds just the default
    // font that the test sets.
    const char *fonts = "{\\f0\\fnil\\fcharset0 Body;}";
};

// googletest finds this by the argument's type, so it has to stay in the namespace of BytesCase;
// without it a failure would print the struct's raw bytes.
void PrintTo(const BytesCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriterBytes : public testing::TestWithParam<BytesCase>
{
};

// The bytes written for small documents, against RTF written out by hand.
TEST_P(WriterBytes, AreAsWrittenByHand)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Body"), 10));
    QTextCursor cursor(&doc);
    GetParam().fill(cursor);
    // The header is fixed except for the fonts. Its colour table has no entry of its own, so a
    // case that sets a text colour would not fit this frame.
    const std::string expected = std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl") +
                                 GetParam().fonts + "}\n{\\colortbl;}\n" + GetParam().body + "}\n";
    EXPECT_EQ(VBRtfWriter::Write(doc).toStdString(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    VBRtfWriter, WriterBytes,
    testing::Values(
        BytesCase{"FontNameWithSemicolon",
                  [](QTextCursor &c) {
                      QTextCharFormat format;
                      // A semicolon ends a name in the RTF font table, so the one inside this name
                      // must be written as the hex escape \'3b. The run then refers to the font as
                      // f1, while the paragraph stays with f0.
                      format.setFontFamilies({QStringLiteral("Smith; Sons")});
                      c.insertText(QStringLiteral("a"), format);
                  },
                  "\\pard\\plain\\f0\\fs20{\\plain\\f1\\fs20 a}\\par\n",
                  "{\\f0\\fnil\\fcharset0 Body;}{\\f1\\fnil\\fcharset0 Smith\\'3b Sons;}"},
        BytesCase{"DemiBoldIsBoldAndMediumIsNot",
                  [](QTextCursor &c) {
                      // RTF's \b is only on or off, so the writer needs a threshold: these three
                      // weights place it above Medium and no higher than DemiBold.
                      c.insertText(QStringLiteral("a"), weighted(QFont::DemiBold));
                      c.insertText(QStringLiteral("b"), weighted(QFont::Medium));
                      c.insertText(QStringLiteral("c"), weighted(QFont::Black));
                  },
                  "\\pard\\plain\\f0\\fs20{\\plain\\f0\\fs20\\b a}{\\plain\\f0\\fs20 b}"
                  "{\\plain\\f0\\fs20\\b c}\\par\n"},
        BytesCase{"EmptyRunsLeftOut",
                  [](QTextCursor &c) {
                      c.insertText(QStringLiteral("a"));
                      // Both characters are control characters that are not written, which leaves
                      // the bold run with no text; its whole group must then be missing, not stand
                      // empty.
                      c.insertText(QStringLiteral("\x01\x7f"), weighted(QFont::Bold));
                      // The weight is given explicitly because text inserted without a format
                      // would take over the bold of the run before it.
                      c.insertText(QStringLiteral("b"), weighted(QFont::Normal));
                      // The empty paragraph at the end still gets its own \pard and \par.
                      c.insertBlock();
                  },
                  "\\pard\\plain\\f0\\fs20{\\plain\\f0\\fs20 a}{\\plain\\f0\\fs20 b}\\par\n"
                  "\\pard\\plain\\f0\\fs20\\par\n"},
        BytesCase{"HiddenText",
                  [](QTextCursor &c) {
                      c.insertText(QStringLiteral("a"));
                      QTextCharFormat hidden;
                      hidden.setObjectType(VBRtfReader::HiddenTextObject);
                      // The hidden text travels in a property of a single object replacement
                      // character. It comes out as a \v run, with its braces escaped like those of
                      // visible text.
                      hidden.setProperty(VBRtfReader::HiddenTextProperty,
                                         QStringLiteral("note {1}"));
                      c.insertText(QString(QChar::ObjectReplacementCharacter), hidden);
                  },
                  "\\pard\\plain\\f0\\fs20{\\plain\\f0\\fs20 a}{\\plain\\f0\\fs20\\v note "
                  "\\{1\\}}\\par\n"},
        BytesCase{"Layout",
                  [](QTextCursor &c) {
                      QTextBlockFormat format;
                      format.setAlignment(Qt::AlignHCenter);
                      // Negative for a hanging indent: -24 pixels times 15 gives \fi-360. The
                      // margins of 48, 8 and 16 pixels become 720, 120 and 240 twips in the same
                      // way.
                      format.setTextIndent(-24);
                      format.setLeftMargin(48);
                      format.setTopMargin(8);
                      format.setBottomMargin(16);
                      // A left tab is written as a bare \tx, while the other kinds put \tqc,
                      // \tqdec or \tqr before their position. The last one shows the scale again:
                      // 624 times 15 is 9360.
                      format.setTabPositions(
                          {QTextOption::Tab(48, QTextOption::LeftTab),
                           QTextOption::Tab(312, QTextOption::CenterTab),
                           QTextOption::Tab(480, QTextOption::DelimiterTab, QChar(u'.')),
                           QTextOption::Tab(624, QTextOption::RightTab)});
                      c.setBlockFormat(format);
                      c.insertText(QStringLiteral("x"));
                  },
                  "\\pard\\plain\\qc\\fi-360\\li720\\sb120\\sa240\\tx720\\tqc\\tx4680"
                  "\\tqdec\\tx7200\\tqr\\tx9360\\f0\\fs20{\\plain\\f0\\fs20 x}\\par\n"},
        BytesCase{"PngPicture",
                  [](QTextCursor &c) {
                      // logo.png, 4 x 3 pixels, written by hand with Python's zlib.
                      const QByteArray png = QByteArray::fromHex(
                          "89504e470d0a1a0a0000000d49484452000000040000000308020000003b9639910000"
                          "00104944415478da6338c0c000470c383900b8a70901aa0f6fe50000000049454e44ae"
                          "426082");
                      // The resource is the PNG file's bytes, not a QImage, and the same bytes are
                      // expected in the output, broken after 128 hex digits.
                      c.document()->addResource(QTextDocument::ImageResource,
                                                QUrl(QStringLiteral("logo")), png);
                      QTextImageFormat image;
                      image.setName(QStringLiteral("logo"));
                      // Only the height is set here, so the width must follow: 6 is twice the 3
                      // pixels, 4 becomes 8, and the goals are 120 by 90 twips.
                      image.setHeight(6);
                      c.insertImage(image);
                  },
                  "\\pard\\plain\\f0\\fs20{\\pict\\pngblip\\picw4\\pich3\\picwgoal120"
                  "\\pichgoal90\n"
                  "89504e470d0a1a0a0000000d49484452000000040000000308020000003b963991000000104944"
                  "415478da6338c0c000470c383900b8a70901aa0f6fe5000000\n"
                  "0049454e44ae426082}\\par\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty QTextDocument already has one block, so the paragraph read back must fill that block
// and not add a second one.
TEST(VBRtfWriter, EmptyDocumentStaysOneEmptyParagraph)
{
    QTextDocument doc;
    QTextDocument back;
    ASSERT_TRUE(VBRtfReader::Read(VBRtfWriter::Write(doc), &back));
    EXPECT_EQ(back.blockCount(), 1);
    EXPECT_TRUE(back.isEmpty());
}

} // namespace
