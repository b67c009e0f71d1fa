/*
 * Checks VBRtfReader::Read on a real document, on small RTF snippets and on broken data. Most
 * tests are tables: a case struct holds input and expected result, and one test body loads the
 * input into a fresh QTextDocument and compares it as text through DescribeDocument or BlockTexts.
 * The hidden text and length tests also write the document with VBRtfWriter and read it again,
 * expecting the same description, so they tie reader and writer together. A false return from Read
 * does not mean an empty document: the picture and bad input tests still check what was loaded.
 */
#include "TestData.h"
#include "VBRtfReader.h"
#include "VBRtfWriter.h"

#include "DescribeDocument.h"
#include "GoldenFile.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened is recorded as a failure and gives empty data; ASSERT cannot be
// used in a function that returns a value.
QByteArray readFile(const QString &name)
{
    QFile file(TestDataDir() + QStringLiteral("/rtf/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

// cover.rtf is what LibreOffice 7.4 makes of cover.html with
// `soffice --headless --convert-to rtf cover.html`: \uN with \'hh fallbacks, a style sheet,
// \* destinations, run groups and a font table with nested \*\falt groups.
TEST(VBRtfReader, ReadsLibreOfficeDocument)
{
    QTextDocument doc;
    // Existing text, and the undo step it makes, show that Read replaces the content and leaves
    // nothing to undo back to.
    QTextCursor(&doc).insertText(QStringLiteral("old content"));
    QString error;
    ASSERT_TRUE(VBRtfReader::Read(readFile(QStringLiteral("cover.rtf")), &doc, &error))
        << qPrintable(error);
    EXPECT_TRUE(MatchesGolden(DescribeDocument(doc), QStringLiteral("rtf/cover.expected")));
    EXPECT_FALSE(doc.isUndoAvailable());
}

struct TextCase
{
    const char *name;
    const char *rtf;
    // Expected BlockTexts result: '\n' between paragraphs, U+2028 for a line break.
    const char16_t *text;
};

// gtest finds this overload through the type's namespace; without it, a failing case would be
// printed as raw bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReaderText : public testing::TestWithParam<TextCase>
{
};

TEST_P(ReaderText, GivesText)
{
    QTextDocument doc;
    QString error;
    EXPECT_TRUE(VBRtfReader::Read(GetParam().rtf, &doc, &error)) << qPrintable(error);
    EXPECT_EQ(BlockTexts(doc), QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    VBRtfReader, ReaderText,
    testing::Values(
        TextCase{"HexIn1252ByDefault", R"({\rtf1 caf\'e9 \'80\'93})", u"café €“"},
        TextCase{"HexInAnsiCodePage", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", u"При"},
        TextCase{
            "HexInFontCharset",
            R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset128 MS Mincho;}}\f1 \'82\'a0\'83A\f0 x})",
            u"あアx"},
        TextCase{"UnicodeSkipsFallback", R"({\rtf1\uc2 \u26481\'93\'8c\u20140 ab})", u"東京"},
        TextCase{"UnicodeSkipCountIsScoped", R"({\rtf1{\uc0\u233 a}\u233\'e9b})", u"éaéb"},
        TextCase{"UnicodeSkipStopsAtGroup", R"({\rtf1\uc3 \u233{x}y})", u"éxy"},
        TextCase{"NegativeUnicodeAndSurrogates", R"({\rtf1 \u-3971?\u-10179?\u-8704?})",
                 u"\uf07d😀"},
        TextCase{"Breaks", "{\\rtf1 a\\tab b\\line c\\par d\r\ne\\\nf}", u"a\tb\u2028c\nde\nf"},
        TextCase{"LastParIsNoParagraph", R"({\rtf1 a\par})", u"a"},
        TextCase{"EmptyParagraphs", R"({\rtf1 \par a\par\par})", u"\na\n"},
        TextCase{"Symbols", R"({\rtf1 \\\{\}\~\emdash\ldblquote\-\bullet})", u"\\{}\u00a0—“•"},
        TextCase{"UnknownWordsIgnored", R"({\rtf1 a\foo42 b\bar-3 c\x\y})", u"abc"},
        TextCase{"DestinationsSkipped",
                 R"({\rtf1{\*\generator G;}{\stylesheet{\s0 Normal;}}{\info{\title T}})"
                 R"({\object\bin3 }{x}a{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}})"
                 R"({\header h}{\*\unknown{\nested}}b})",
                 u"alinkb"},
        TextCase{"TextAfterDocumentIgnored", R"({\rtf1 a}b)", u"a"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VBRtfReader, KeepsGroupStateAndResets)
{
    QTextDocument doc;
    ASSERT_TRUE(VBRtfReader::Read(R"({\rtf1\deff0{\fonttbl{\f0 Arial;}{\f1\fmodern Courier;}})"
                                  R"({\colortbl;\red0\green128\blue0;\red0\green0\blue0;})"
                                  R"(\qc\b\i\f1\fs32\cf1 A{\b0\uldb B\ulnone C}D\strike E)"
                                  R"(\strike0\plain F\par\pard\cf2 G\cf0 H\par)"
                                  R"(\qr{\qc\fs31 I}\par})",
                                  &doc));
    EXPECT_EQ(DescribeDocument(doc).toStdString(),
              "paragraph center\n"
              "  \"A\" Courier 16pt bold italic #008000\n"
              "  \"B\" Courier 16pt italic underline #008000\n"
              "  \"C\" Courier 16pt italic #008000\n"
              "  \"D\" Courier 16pt bold italic #008000\n"
              "  \"E\" Courier 16pt bold italic strike #008000\n"
              "  \"F\" Arial 12pt\n"
              "paragraph left\n"
              "  \"G\" Arial 12pt #000000\n"
              "  \"H\" Arial 12pt\n"
              "paragraph right\n"
              "  \"I\" Arial 15.5pt\n");
}

// logo.png: 4 x 3 red pixels, written by hand with Python's zlib.
const char kPngHex[] = "89504e470d0a1a0a0000000d49484452000000040000000308020000003b963991000000104"
                       "944415478da6338c0c000470c383900b8a70901aa0f6fe50000000049454e44ae426082";

// The bytes for the \bin case, whose \bin73 must equal their count: 8 for the signature, then
// chunks of 25, 28 and 12.
QByteArray pngData()
{
    return QByteArray::fromHex(kPngHex);
}

struct PictureCase
{
    const char *name;
    // A QByteArray, since binary picture data holds NUL bytes that would end a C string.
    QByteArray rtf;
    const char *error; // a word of the report; nullptr when none
    // Expected description, compared even when an error is reported.
    const char *described;
};

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReaderPicture : public testing::TestWithParam<PictureCase>
{
};

// PNG and JPEG pictures are read with the size they are shown at; what cannot be shown is
// reported and the rest of the document is read.
TEST_P(ReaderPicture, ReadsOrReports)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Sans"), 12));
    QString error;
    // Read returns false for a picture it has to leave out, although the text around it is loaded.
    EXPECT_EQ(VBRtfReader::Read(GetParam().rtf, &doc, &error), GetParam().error == nullptr);
    if (GetParam().error)
        EXPECT_TRUE(error.contains(QLatin1String(GetParam().error))) << qPrintable(error);
    EXPECT_EQ(DescribeDocument(doc).toStdString(), GetParam().described);
}

// The shown size is goal times scale: 600 at 200% is 1200 twips and 300 at 50% is 150. Without a
// goal, 4x3 pixels give 60x45 twips. In FallbackNotDoubled the \nonshppict copy is passed over,
// giving neither a second picture nor a metafile error. When a picture is dropped, "a" and "b"
// join into one run, so no placeholder may be left between them.
INSTANTIATE_TEST_SUITE_P(
    VBRtfReader, ReaderPicture,
    testing::Values(
        PictureCase{"HexWithGoalAndScale",
                    "{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal300"
                    "\\picscalex200\\picscaley50\r\n" +
                        QByteArray(kPngHex) + "}b}",
                    nullptr,
                    "paragraph left\n  \"a\" Sans 12pt\n"
                    "  picture png 4x3 px shown 1200x150 twips\n  \"b\" Sans 12pt\n"},
        PictureCase{"BinaryAtOwnSize", "{\\rtf1{\\pict\\pngblip\\bin73 " + pngData() + "}}",
                    nullptr, "paragraph left\n  picture png 4x3 px shown 60x45 twips\n"},
        PictureCase{"FallbackNotDoubled",
                    "{\\rtf1{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv 1}}}\\pngblip "
                    "{\\*\\blipuid 0123456789abcdef}" +
                        QByteArray(kPngHex) + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}}",
                    nullptr, "paragraph left\n  picture png 4x3 px shown 60x45 twips\n"},
        PictureCase{"MetafileReported", "{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0100}b}",
                    "\\wmetafile", "paragraph left\n  \"ab\" Sans 12pt\n"},
        PictureCase{"EnhancedMetafileInShppictReported",
                    "{\\rtf1 a{\\*\\shppict{\\pict\\emfblip 0100}}{\\nonshppict{\\pict\\wmetafile8 "
                    "0100}}b}",
                    "\\emfblip", "paragraph left\n  \"ab\" Sans 12pt\n"},
        PictureCase{"BrokenPngReported", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "PNG",
                    "paragraph left\n  \"ab\" Sans 12pt\n"},
        PictureCase{"NoFormatReported", "{\\rtf1 a{\\pict 0102}b}", "format",
                    "paragraph left\n  \"ab\" Sans 12pt\n"}),
    [](const auto &info) { return std::string(info.param.name); });

struct HiddenCase
{
    const char *name;
    const char *rtf;
    // Expected both after the first load and after a save and reload.
    const char *described;
};

void PrintTo(const HiddenCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReaderHidden : public testing::TestWithParam<HiddenCase>
{
};

// Hidden text is one object per stretch of one format, whatever RTF state changes split it,
// since a save cannot keep such a split: the document reads back as it was read. The fuzzer
// found this with hidden text running over font entries of undefined numbers.
TEST_P(ReaderHidden, IsOneObjectPerFormat)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Sans"), 12));
    QString error;
    ASSERT_TRUE(VBRtfReader::Read(GetParam().rtf, &doc, &error)) << qPrintable(error);
    EXPECT_EQ(DescribeDocument(doc).toStdString(), GetParam().described);

    // The same default font is needed here, since runs without a font or size are described with
    // the document's own.
    QTextDocument again;
    again.setDefaultFont(doc.defaultFont());
    ASSERT_TRUE(VBRtfReader::Read(VBRtfWriter::Write(doc), &again, &error)) << qPrintable(error);
    EXPECT_EQ(DescribeDocument(again).toStdString(), GetParam().described);
}

// Fonts 1 and 2 are undefined and fall back to the default, so their text joins; outside a font
// table, "Calibri;" is plain text and joins too. Entries with different numbers but the same
// family or colour do not split an object. The characters \'01 and \'02 are dropped: the first
// leaves no hidden object before "x", and the second does not part "a" from "b". A real change of
// format, such as bold, or visible text between does split.
INSTANTIATE_TEST_SUITE_P(
    VBRtfReader, ReaderHidden,
    testing::Values(
        HiddenCase{"UndefinedFontNumbers",
                   R"({\rtf1{\fonttbl{\f0 Arial;}}\f1\v a{\f2 b}{\f3\fnil Calibri;}})",
                   "paragraph left\n  hidden \"abCalibri;\" Sans 12pt\n"},
        HiddenCase{"FontsOfOneFamily", R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Arial;}}x\v a\f1 b})",
                   "paragraph left\n  \"x\" Arial 12pt\n  hidden \"ab\" Arial 12pt\n"},
        HiddenCase{"EqualColourEntries",
                   R"({\rtf1{\colortbl;\red255\green0\blue0;\red255\green0\blue0;})"
                   R"(\v\cf1 a\cf2 b})",
                   "paragraph left\n  hidden \"ab\" Sans 12pt #ff0000\n"},
        HiddenCase{"NothingVisibleBetween", "{\\rtf1{\\v\\'01}x\\v a{\\v0\\'02}b}",
                   "paragraph left\n  \"x\" Sans 12pt\n  hidden \"ab\" Sans 12pt\n"},
        HiddenCase{"OtherFormatsApart", R"({\rtf1\v a\b b\b0 c\v0 d\v e})",
                   "paragraph left\n  hidden \"a\" Sans 12pt\n  hidden \"b\" Sans 12pt bold\n"
                   "  hidden \"c\" Sans 12pt\n  \"d\" Sans 12pt\n  hidden \"e\" Sans 12pt\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Broken data with endless tab stops gives each paragraph a bounded number of them.
TEST(VBRtfReader, TabStopsAreBounded)
{
    // Without \pard each paragraph inherits the stops before it, so unbounded they would come to
    // 100000 times 1000. All sit at 720, which shows that repeats count towards the 64.
    QTextDocument doc;
    ASSERT_TRUE(VBRtfReader::Read("{\\rtf1" + QByteArray("\\tx720").repeated(100000) +
                                      QByteArray("a\\par ").repeated(1000) + "}",
                                  &doc));
    // The last \par ends a paragraph without opening another, hence 1000 and not 1001.
    EXPECT_EQ(doc.blockCount(), 1000);
    EXPECT_EQ(doc.lastBlock().blockFormat().tabPositions().size(), 64);
}

// Lengths past the writer's bound are cut to it when read, so that a save keeps them.
TEST(VBRtfReader, LengthsAreBounded)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Sans"), 12));
    // The bound is 100000000 twips either way. \sa99999999 lies just under it and must stay exact.
    // The picture's width, 2000000000 at 1000%, is past the range of a 32-bit integer before it is
    // cut, while its height of 300 is untouched.
    ASSERT_TRUE(VBRtfReader::Read(
        "{\\rtf1\\li2147483647\\fi-2147483647\\sa99999999\\tx300000000 a{\\pict\\pngblip"
        "\\picwgoal2000000000\\picscalex1000\\pichgoal300 " +
            QByteArray(kPngHex) + "}}",
        &doc));
    const std::string described =
        "paragraph left first-line -100000000 left 100000000 after 99999999 tab 100000000\n"
        "  \"a\" Sans 12pt\n"
        "  picture png 4x3 px shown 100000000x300 twips\n";
    EXPECT_EQ(DescribeDocument(doc).toStdString(), described);

    QTextDocument again;
    again.setDefaultFont(doc.defaultFont());
    ASSERT_TRUE(VBRtfReader::Read(VBRtfWriter::Write(doc), &again));
    EXPECT_EQ(DescribeDocument(again).toStdString(), described);
}

struct BadCase
{
    const char *name;
    // A QByteArray, so that a case can contain NUL bytes.
    QByteArray data;
    // Expected return value of Read; the error text must be empty exactly when this is true.
    bool ok;
    // Text that must be loaded even when Read reports a fault.
    const char16_t *text;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReaderBadInput : public testing::TestWithParam<BadCase>
{
};

// Broken data loads what came before the fault, reports it, and never hangs or crashes.
TEST_P(ReaderBadInput, LoadsWhatItCan)
{
    QTextDocument doc;
    QString error;
    EXPECT_EQ(VBRtfReader::Read(GetParam().data, &doc, &error), GetParam().ok);
    EXPECT_EQ(error.isEmpty(), GetParam().ok) << qPrintable(error);
    EXPECT_EQ(BlockTexts(doc), QString::fromUtf16(GetParam().text));
}

// Taking the array by reference gives its full size; N counts the literal's closing NUL, which is
// left off.
template <size_t N> QByteArray raw(const char (&data)[N])
{
    return QByteArray(data, N - 1); // keeps the NUL bytes inside
}

// Puts "b" inside the nested groups and "c" after them: nested("{", 2) gives {\rtf1 a{{b}}c}.
QByteArray nested(const QByteArray &open, int depth)
{
    return "{\\rtf1 a" + open.repeated(depth) + "b" + QByteArray("}").repeated(depth) + "c}";
}

INSTANTIATE_TEST_SUITE_P(
    VBRtfReader, ReaderBadInput,
    testing::Values(
        BadCase{"Empty", "", true, u""},
        BadCase{"PlainUtf8", "caf\xc3\xa9\nline 2", true, u"café\nline 2"},
        BadCase{"Plain1252", "caf\xe9", true, u"café"},
        BadCase{"Truncated", "{\\rtf1 abc{\\b def", false, u"abcdef"},
        BadCase{"TruncatedInBinary", "{\\rtf1 a\\bin99 xyz}", false, u"a"},
        BadCase{"TruncatedInSkippedGroup", "{\\rtf1 a{\\*\\x b", false, u"a"},
        BadCase{"TrailingBackslash", "{\\rtf1 a\\", false, u"a"},
        BadCase{"ExtraClosingBraces", "{\\rtf1 a}}}b", true, u"a"},
        BadCase{"DeepNesting", nested("{", 100000), false, u"a"},
        BadCase{"DeepNestingSkipped", nested("{\\*", 100000), true, u"ac"},
        BadCase{"HugeUnicode", "{\\rtf1 \\u99999999999999999999?a\\u-40000?b}", false,
                u"\ufffda\ufffdb"},
        BadCase{"BadHex", "{\\rtf1 a\\'zz b\\'4", false, u"azz b4"},
        BadCase{"LoneSurrogate", "{\\rtf1 \\u-10179?a\\u-8704?}", true, u"\ufffda\ufffd"},
        BadCase{"ControlCharacters", raw("{\\rtf1 a\0b\x01\\u10?\\u8233?c}"), true, u"abc"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
