/*
 * Turns RTF bytes into the blocks, character formats, images and hidden-text objects of a
 * QTextDocument; data that does not open with {\rtf goes in as plain text. The parser walks the
 * bytes once: braces save and restore a group state, control words change that state or emit
 * characters, and text passes through two buffers, raw bytes until they are decoded and a decoded
 * run until the character state changes. Bytes therefore have to be flushed before the font, code
 * page or destination changes, and the run before a paragraph ends or a picture goes in. Font
 * entries, colours and pictures are gathered while their groups are read and committed at their
 * end. The first problem met becomes the result message, and reading goes on where it can.
 */
#include "VBRtfReader.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Real documents nest a handful of groups; only broken or hostile data goes this deep.
constexpr size_t kMaxDepth = 512;
constexpr int kDefaultHalfPoints = 24; // RTF's default size, 12 pt
// The upper limit for \fs: 3276 half points make 1638 pt.
constexpr int kMaxHalfPoints = 3276;
// Holds until the data names a code page, and also decodes plain text that is not valid UTF-8.
constexpr int kDefaultCodePage = 1252;
constexpr qsizetype kMaxFontName = 256;
// Paragraphs have a few dozen tab stops at most; more comes only from broken or hostile data, and
// would be copied into every paragraph that follows.
constexpr qsizetype kMaxTabStops = 64;

// Where the text of the current group goes. It is part of the saved group state, so the closing
// brace leads text back to the outer destination.
enum class Dest { Text, FontTable, ColorTable, Picture };

// Compared as a whole: a difference in a single field ends the current run and makes the cached
// format useless, so a new field takes effect in both places through the defaulted comparison.
struct CharState
{
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    // An index into the colour table; charFormat sets no foreground for 0.
    int color = 0; // 0: automatic
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Not part of the character format: flushRun looks at it to choose between plain text and a
    // hidden object.
    bool hidden = false;
    bool operator==(const CharState &) const = default;
};

// Lengths are in twips.
struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;
    int firstLine = 0; // from the left indent
    int before = 0;
    int after = 0;
    // Unlike the lengths above, these positions are already in pixels: \tx converts them as it is
    // read.
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab; // \tqr, \tqc, \tqdec before \tx
};

// What a group saves on '{' and gets back on '}'.
struct GroupState
{
    CharState chars;
    ParaState para;
    int unicodeSkip = 1; // \ucN: characters of fallback text after each \uN
    Dest dest = Dest::Text;
};

// The picture of the \pict group being read.
struct Picture
{
    QByteArray data;
    int highNibble = -1; // the first hex digit of a byte, until the second comes
    QByteArray format;   // "png", "jpeg", or the word that named another format
    int goalWidth = 0;   // twips; 0: the picture's own size
    int goalHeight = 0;
    int scaleX = 100; // percent
    int scaleY = 100;
    size_t depth = 0; // groups open at \pict
};

// Stored under the number its \f gave. An empty name leaves the family of the text unset, while
// the code page still counts for decoding.
struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's code page
};

// Words the parser treats alike share one value, so the switch in controlWord needs one case for
// them.
enum class Kw {
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    Uc,
    U,
    FontTable,
    ColorTable,
    SkipDest,
    F,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    Plain,
    Fs,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Hidden,
    Pict,
    PictFormat,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    Cf,
    Pard,
    Li,
    Fi,
    Sb,
    Sa,
    Tx,
    Tqr,
    Tqc,
    Tqdec,
    Ql,
    Qc,
    Qr,
    Qj,
    Par,
    Line,
    Tab,
    Char, // a word that stands for one character
};

// The character is only read for Kw::Char; elsewhere it stays 0.
struct KwInfo
{
    Kw kw;
    char16_t ch = 0;
};

using Keywords = std::unordered_map<std::string_view, KwInfo>;

// Splits a list at its single spaces. The table keeps views into the list, so the list must
// outlive the table, as a string literal does. A word already in the table keeps its first
// meaning, because emplace does not replace.
void addWords(Keywords &table, std::string_view words, Kw kw)
{
    while (!words.empty()) {
        // After the last word find gives npos, which the minimum turns into the length of what is
        // left.
        const size_t end = std::min(words.find(' '), words.size());
        table.emplace(words.substr(0, end), KwInfo{kw});
        // Takes the space along with the word; after the last word there is none, and the bound
        // keeps the view from being cut past its end.
        words.remove_prefix(std::min(end + 1, words.size()));
    }
}

// The table is built at the first call and shared by later parsers. Lookup is case-sensitive, and
// a word that is not in it is ignored while the text after it is still read.
const Keywords &keywords()
{
    static const auto table = [] {
        Keywords t = {
            {"ansi", {Kw::Ansi}},
            {"mac", {Kw::Mac}},
            {"pc", {Kw::Pc}},
            {"pca", {Kw::Pca}},
            {"ansicpg", {Kw::AnsiCpg}},
            {"deff", {Kw::Deff}},
            {"uc", {Kw::Uc}},
            {"u", {Kw::U}},
            {"fonttbl", {Kw::FontTable}},
            {"colortbl", {Kw::ColorTable}},
            {"f", {Kw::F}},
            {"fcharset", {Kw::FCharset}},
            {"cpg", {Kw::Cpg}},
            {"red", {Kw::Red}},
            {"green", {Kw::Green}},
            {"blue", {Kw::Blue}},
            {"plain", {Kw::Plain}},
            {"fs", {Kw::Fs}},
            {"b", {Kw::B}},
            {"i", {Kw::I}},
            {"ulnone", {Kw::UlNone}},
            {"strike", {Kw::Strike}},
            {"striked", {Kw::Strike}},
            {"v", {Kw::Hidden}},
            {"pict", {Kw::Pict}},
            {"picwgoal", {Kw::PicWGoal}},
            {"pichgoal", {Kw::PicHGoal}},
            {"picscalex", {Kw::PicScaleX}},
            {"picscaley", {Kw::PicScaleY}},
            {"cf", {Kw::Cf}},
            {"pard", {Kw::Pard}},
            {"li", {Kw::Li}},
            {"fi", {Kw::Fi}},
            {"sb", {Kw::Sb}},
            {"sa", {Kw::Sa}},
            {"tx", {Kw::Tx}},
            {"tqr", {Kw::Tqr}},
            {"tqc", {Kw::Tqc}},
            {"tqdec", {Kw::Tqdec}},
            {"ql", {Kw::Ql}},
            {"qc", {Kw::Qc}},
            {"qr", {Kw::Qr}},
            {"qj", {Kw::Qj}},
            {"qd", {Kw::Qj}},
            {"par", {Kw::Par}},
            {"sect", {Kw::Par}},
            {"page", {Kw::Par}},
            {"row", {Kw::Par}},
            {"line", {Kw::Line}},
            {"tab", {Kw::Tab}},
            {"cell", {Kw::Tab}},
            {"emdash", {Kw::Char, u'\u2014'}},
            {"endash", {Kw::Char, u'\u2013'}},
            {"bullet", {Kw::Char, u'\u2022'}},
            {"lquote", {Kw::Char, u'\u2018'}},
            {"rquote", {Kw::Char, u'\u2019'}},
            {"ldblquote", {Kw::Char, u'\u201c'}},
            {"rdblquote", {Kw::Char, u'\u201d'}},
        };
        // Destinations whose text is not part of the page.
        addWords(t,
                 "stylesheet info header headerl headerr headerf footer footerl footerr "
                 "footerf footnote annotation fldinst object nonshppict shp pn listtable "
                 "listoverridetable revtbl rsidtbl generator xmlnstbl filetbl themedata "
                 "colorschememapping datastore latentstyles template docvar ftnsep ftnsepc "
                 "ftncn aftnsep aftnsepc aftncn xe tc txe userprops bkmkstart bkmkend "
                 "pgdsctbl",
                 Kw::SkipDest);
        // Only the first two can be shown; the others are known so that the message about a
        // picture left out can name its format.
        addWords(t, "pngblip jpegblip emfblip wmetafile macpict pmmetafile dibitmap wbitmap",
                 Kw::PictFormat);
        // Every underline style becomes the one plain underline of CharState.
        addWords(t,
                 "ul uld uldash uldashd uldashdd uldb ulhwave ulldash ulth ulthd ulthdash "
                 "ulthdashd ulthdashdd ulthldash ululdbwave ulw ulwave",
                 Kw::Ul);
        return t;
    }();
    return table;
}

// Gives the code page for the number of \fcharset: 204 gives 1251, for example, so the bytes of
// text in that font are decoded as Cyrillic.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0; // ANSI, default and symbol fonts use the document's code page
    }
}

// Only the code pages RTF writers use, so that odd numbers in the data never reach the
// converter library.
QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 437:
    case 850:
    case 852:
    case 866:
        return "cp" + QByteArray::number(codePage);
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
        return "windows-" + QByteArray::number(codePage);
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        // An empty name means the page is not accepted; \ansicpg and \cpg test for it and then
        // keep the code page they had.
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + QByteArray::number(codePage);
        return {};
    }
}

// The document measures in pixels of 96 per inch, 15 twips each. Lengths are cut to the bound
// the writer keeps to, so that a save gives back what was read.
double twipsToPixels(double twips)
{
    constexpr double bound = VBRtfReader::MaxTwips;
    // 720 twips become 48 pixels. The bound holds on both sides, so a negative first-line indent
    // keeps its sign.
    return std::clamp(twips, -bound, bound) / 15.0;
}

// Compares ASCII ranges directly, so neither the locale nor bytes above 127, which may be negative
// in a char, change where a control word ends.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for anything but a hex digit, which the callers use to tell broken escapes and white
// space in picture data.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// QTextCursor::insertText turns some characters into blocks or frames; RTF has its own
// controls for those, so they never come from text. Unpaired surrogates become U+FFFD.
QString sanitized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t u = ch.unicode();
        // A proper pair is copied whole and the index moves past its second half, so that half is
        // not taken for an unpaired one.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
        } else if (ch.isSurrogate()) {
            out += QChar::ReplacementCharacter;
        } else if ((u < 0x20 && u != '\t') || u == 0x7f || u == QChar::ParagraphSeparator ||
                   u == 0xfdd0 || u == 0xfdd1 || u == QChar::ObjectReplacementCharacter) {
            // The tab is the only character below 0x20 that is kept. U+2028 is not dropped, so the
            // break of \line survives. U+FFFC must go because the document uses it to stand for an
            // object.
            continue;
        } else {
            out += ch;
        }
    }
    return out;
}

// UTF-8 is tried on the whole data first; one invalid sequence sends all of it through the default
// code page instead, so the two are never mixed. Latin-1 is the last resort when no converter for
// that page exists.
QString plainText(const QByteArray &data)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi(codecName(kDefaultCodePage).constData(), QStringConverter::Flag::Stateless);
    return ansi.isValid() ? QString(ansi.decode(data)) : QString::fromLatin1(data);
}

// The name is a view into the data being parsed. A missing number leaves param at 0, so hasParam
// is what tells \b (on) from \b0 (off).
struct Word
{
    std::string_view name;
    bool hasParam = false;
    int param = 0;
};

// Serves one read of one document. It keeps a pointer to the caller's bytes without copying them,
// so they must live as long as the parser.
class Parser
{
public:
    Parser(const QByteArray &data, QTextDocument *doc)
        : m_data(data.constData())
        , m_size(data.size())
        , m_cursor(doc)
    {
        // All insertions form one edit block. The destructor closes it, so it is also closed when
        // an exception leaves Run.
        m_cursor.beginEditBlock();
    }
    ~Parser() { m_cursor.endEditBlock(); }

    // Returns what was wrong with the data, "" when nothing was.
    QString Run()
    {
        parse();
        // The run still waits here after a normal end, since a closing brace flushes the bytes but
        // not the run. Bytes come first because decoding them adds to the run.
        flushBytes();
        flushRun();
        // A last paragraph without \par has not had its format set yet. With a break pending,
        // endParagraph has already done it, and the state may have changed since.
        if (!m_breakPending && m_blockStarted)
            m_cursor.setBlockFormat(blockFormat());
        return m_error;
    }

private:
    // Ends when the document's own group closes, so whatever follows that brace is not read.
    void parse()
    {
        while (m_pos < m_size) {
            const char c = m_data[m_pos++];
            switch (c) {
            case '{':
                flushBytes();
                m_skip = 0;
                if (m_stack.size() >= kMaxDepth) {
                    error(QStringLiteral("groups nested deeper than %1 levels").arg(kMaxDepth));
                    return;
                }
                m_stack.push_back(m_state);
                break;
            case '}':
                flushBytes();
                m_skip = 0;
                if (!closeGroup())
                    return;
                break;
            case '\\':
                if (!controlSequence())
                    return;
                break;
            case '\r':
            case '\n':
                // Bare line ends only wrap the file: they are neither text nor counted as fallback
                // characters.
                break;
            default:
                textByte(c, false);
            }
        }
        // Reached only when the data runs out first; the normal end returns from the loop.
        error(QStringLiteral("the data ends inside %1 open groups").arg(m_stack.size()));
    }

    // Returns false when the group closed was the document's.
    bool closeGroup()
    {
        // An entry ends with its own group (or the table's, when entries have no groups of
        // their own); the groups nested in it ({\*\panose}, {\*\falt}) do not end it.
        if (m_state.dest == Dest::FontTable && m_stack.size() <= m_fontDepth)
            commitFont(); // the last entry may lack its ';'
        // With three groups open at \pict, a group nested in the picture closes at four and
        // commits nothing; the picture's own brace closes at three. This has to happen before the
        // state is popped, while the destination is still the picture.
        if (m_state.dest == Dest::Picture && m_stack.size() <= m_picture.depth)
            commitPicture();
        if (m_stack.size() <= 1)
            return false; // keep the last paragraph's state for its format
        m_state = m_stack.back();
        m_stack.pop_back();
        return true;
    }

    // Scans past the rest of the current group without looking at its content.
    bool skipGroup()
    {
        // The brace that opened this group was read before the call, so counting starts inside it.
        int level = 1;
        while (m_pos < m_size) {
            const char c = m_data[m_pos++];
            if (c == '\\') {
                if (m_pos < m_size && isLetter(m_data[m_pos]))
                    binary(readWord(), false); // binary data may hold braces
                else
                    ++m_pos;
            } else if (c == '{') {
                ++level;
            } else if (c == '}' && --level == 0) {
                m_skip = 0;
                // The closing brace has been consumed here, so the group is closed just as parse
                // would have done it.
                return closeGroup();
            }
        }
        error(QStringLiteral("the data ends inside a skipped group"));
        return false;
    }

    // Starts at the first letter, just past the backslash, and leaves the read position at the
    // first byte that does not belong to the word.
    Word readWord()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_size && isLetter(m_data[m_pos]))
            ++m_pos;
        Word word;
        word.name = std::string_view(m_data + start, size_t(m_pos - start));
        bool negative = false;
        // A minus belongs to the word only when a digit follows; otherwise it stays in the data as
        // text.
        if (m_pos + 1 < m_size && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        qint64 value = 0;
        while (m_pos < m_size && isDigit(m_data[m_pos])) {
            word.hasParam = true;
            // Stops at the largest int, so 99999999999 gives 2147483647. The product before the
            // cut fits in 64 bits, and the negated value still fits in an int.
            value = std::min<qint64>(value * 10 + (m_data[m_pos] - '0'),
                                     std::numeric_limits<int>::max());
            ++m_pos;
        }
        word.param = int(negative ? -value : value);
        // One space ends the word and is swallowed; a second one is text.
        if (m_pos < m_size && m_data[m_pos] == ' ')
            ++m_pos;
        return word;
    }

    // Steps over the data of \binN, keeping it when it is a picture's; false for other words.
    bool binary(const Word &word, bool keep)
    {
        if (word.name != "bin")
            return false;
        // A negative length counts as 0 and one beyond the data as what is left, so the read
        // position never passes the end.
        const qsizetype length = std::min<qsizetype>(std::max(word.param, 0), m_size - m_pos);
        if (keep && m_state.dest == Dest::Picture && m_skip == 0)
            m_picture.data.append(m_data + m_pos, length);
        m_pos += length;
        return true;
    }

    // Whether the control word at the read position is `name`, without reading it.
    bool nextWordIs(std::string_view name) const
    {
        // The read position is expected at the backslash, so the name starts one further. The
        // letter test at the end keeps a longer word that merely begins with the name from
        // matching.
        const qsizetype start = m_pos + 1;
        const qsizetype end = start + qsizetype(name.size());
        return start < m_size && m_data[m_pos] == '\\' && end <= m_size &&
               std::string_view(m_data + start, name.size()) == name &&
               (end == m_size || !isLetter(m_data[end]));
    }

    // Called with the read position just past the backslash. False stops the parse: the data
    // ended, or the document's group was closed by a skip.
    bool controlSequence()
    {
        if (m_pos >= m_size) {
            error(QStringLiteral("the data ends after a backslash"));
            return false;
        }
        const char c = m_data[m_pos];
        if (isLetter(c))
            return controlWord(readWord());
        ++m_pos;
        if (c == '\'') {
            // Both digits are tested against the end of the data, so an escape cut off there
            // counts as invalid.
            const int high = m_pos < m_size ? hexValue(m_data[m_pos]) : -1;
            const int low = m_pos + 1 < m_size ? hexValue(m_data[m_pos + 1]) : -1;
            if (high < 0 || low < 0) {
                // The offset is that of the backslash, two bytes back. The digits are not
                // consumed, so reading goes on with them as ordinary text.
                error(QStringLiteral("invalid hex character at offset %1").arg(m_pos - 2));
                return true;
            }
            m_pos += 2;
            // \'e9 gives 14 * 16 + 9 = 233. It is passed as escaped, so \'3b does not end a font
            // or colour entry as a bare semicolon does.
            textByte(char(high * 16 + low), true);
            return true;
        }
        if (c == '\\' || c == '{' || c == '}') {
            textByte(c, true);
            return true;
        }
        if (m_skip > 0) { // a control symbol counts as one character of fallback text
            --m_skip;
            return true;
        }
        // Text gathered so far has to come before the character the symbol emits.
        flushBytes();
        switch (c) {
        case '~':
            emitText(QString(QChar(0x00a0)));
            break;
        case '_':
            emitText(QString(QChar(0x2011)));
            break;
        case '*':
            // The only optional destination read is a picture in the form newer readers
            // take; the same picture follows in {\nonshppict} for older ones, and is skipped.
            if (nextWordIs("shppict"))
                return true;
            return skipGroup();
        // A backslash before a line end means \par. After CR LF the LF is left for parse, which
        // ignores it, so only one paragraph ends.
        case '\r':
        case '\n':
            endParagraph();
            break;
        default:
            break; // optional hyphens, formula and index marks carry nothing we show
        }
        return true;
    }

    bool controlWord(const Word &word)
    {
        // Comes before the fallback count, because binary data has to be stepped over as a block
        // even there: its bytes could be read as braces.
        if (binary(word, true))
            return true;
        // A whole control word counts as one fallback character and has no effect.
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        const auto found = keywords().find(word.name);
        if (found == keywords().end())
            return true;
        // The waiting bytes belong to the state before this word; decoded after a \f, they would
        // be read in the new font's code page.
        flushBytes();
        const int value = word.param;
        // A bare \b and \b1 switch on, \b0 switches off.
        const bool on = !word.hasParam || value != 0;
        CharState &chars = m_state.chars;
        switch (found->second.kw) {
        case Kw::Ansi:
            m_codePage = kDefaultCodePage;
            break;
        case Kw::Mac:
            m_codePage = 10000;
            break;
        case Kw::Pc:
            m_codePage = 437;
            break;
        case Kw::Pca:
            m_codePage = 850;
            break;
        case Kw::AnsiCpg:
            if (!codecName(value).isEmpty())
                m_codePage = value;
            break;
        case Kw::Deff:
            m_defaultFont = value;
            // Text without a \f of its own takes this font, so a format cached for it no longer
            // holds.
            m_lastFormatValid = false;
            break;
        case Kw::Uc:
            m_state.unicodeSkip = std::max(0, value);
            break;
        case Kw::U:
            emitUnicode(value);
            m_skip = m_state.unicodeSkip;
            break;
        case Kw::FontTable:
            m_state.dest = Dest::FontTable;
            break;
        case Kw::ColorTable:
            m_state.dest = Dest::ColorTable;
            break;
        case Kw::SkipDest:
            return skipGroup();
        case Kw::F:
            // The same word starts an entry inside the font table and selects a font elsewhere.
            if (m_state.dest == Dest::FontTable) {
                // The entry before may lack its semicolon; stored here, its name does not run into
                // the next one.
                commitFont();
                m_fontPending = true;
                m_fontNumber = value;
                m_fontDepth = m_stack.size();
            } else {
                chars.font = value;
            }
            break;
        case Kw::FCharset:
            if (m_state.dest == Dest::FontTable)
                m_fontCodePage = codePageOfCharset(value);
            break;
        case Kw::Cpg:
            if (m_state.dest == Dest::FontTable && !codecName(value).isEmpty())
                m_fontCodePage = value;
            break;
        case Kw::Red:
        case Kw::Green:
        case Kw::Blue:
            if (m_state.dest == Dest::ColorTable) {
                const int component = std::clamp(value, 0, 255);
                if (found->second.kw == Kw::Red)
                    m_rgb[0] = component;
                else if (found->second.kw == Kw::Green)
                    m_rgb[1] = component;
                else
                    m_rgb[2] = component;
                // Set even when the components are all 0, which tells an explicit black from an
                // entry without components.
                m_rgbSet = true;
            }
            break;
        case Kw::Plain:
            // Also ends hidden text and returns to the default font and colour; the paragraph's
            // settings stay.
            chars = CharState();
            break;
        case Kw::Fs:
            // A missing, zero or negative size falls back to 12 pt.
            chars.halfPoints = value > 0 ? std::min(value, kMaxHalfPoints) : kDefaultHalfPoints;
            break;
        case Kw::B:
            chars.bold = on;
            break;
        case Kw::I:
            chars.italic = on;
            break;
        case Kw::Ul:
            chars.underline = on;
            break;
        case Kw::UlNone:
            chars.underline = false;
            break;
        case Kw::Strike:
            chars.strike = on;
            break;
        case Kw::Hidden:
            chars.hidden = on;
            break;
        case Kw::Pict:
            m_picture = Picture();
            m_picture.depth = m_stack.size();
            m_state.dest = Dest::Picture;
            break;
        case Kw::PictFormat:
            if (m_state.dest == Dest::Picture) {
                // The first two get the format names QImageReader takes; other words are kept as
                // they are for the message. The bytes are copied, so the picture does not depend
                // on the parsed data.
                m_picture.format = word.name == "pngblip" ? QByteArray("png")
                                   : word.name == "jpegblip"
                                       ? QByteArray("jpeg")
                                       : QByteArray(word.name.data(), qsizetype(word.name.size()));
            }
            break;
        case Kw::PicWGoal:
            // The destination is not checked: a size given outside a picture is forgotten when the
            // next \pict starts a fresh one.
            m_picture.goalWidth = std::max(0, value);
            break;
        case Kw::PicHGoal:
            m_picture.goalHeight = std::max(0, value);
            break;
        case Kw::PicScaleX:
            // A missing, zero or negative scale counts as full size, so a picture cannot shrink to
            // nothing or flip.
            m_picture.scaleX = value > 0 ? value : 100;
            break;
        case Kw::PicScaleY:
            m_picture.scaleY = value > 0 ? value : 100;
            break;
        case Kw::Cf:
            chars.color = std::max(0, value);
            break;
        case Kw::Pard:
            // Clears the tab stops too, and a tab type still waiting for its \tx.
            m_state.para = ParaState();
            break;
        case Kw::Li:
            m_state.para.left = value;
            break;
        case Kw::Fi:
            m_state.para.firstLine = value;
            break;
        case Kw::Sb:
            m_state.para.before = value;
            break;
        case Kw::Sa:
            m_state.para.after = value;
            break;
        case Kw::Tx:
            // Decimal tabs align at a point. A stop beyond the limit is dropped, but the waiting
            // type is still reset below, so it does not pass to a later \tx.
            if (m_state.para.tabs.size() < kMaxTabStops)
                m_state.para.tabs.append(QTextOption::Tab(
                    twipsToPixels(value), m_state.para.nextTabType,
                    m_state.para.nextTabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
            m_state.para.nextTabType = QTextOption::LeftTab;
            break;
        case Kw::Tqr:
            m_state.para.nextTabType = QTextOption::RightTab;
            break;
        case Kw::Tqc:
            m_state.para.nextTabType = QTextOption::CenterTab;
            break;
        case Kw::Tqdec:
            m_state.para.nextTabType = QTextOption::DelimiterTab;
            break;
        case Kw::Ql:
            m_state.para.align = Qt::AlignLeft;
            break;
        case Kw::Qc:
            m_state.para.align = Qt::AlignHCenter;
            break;
        case Kw::Qr:
            m_state.para.align = Qt::AlignRight;
            break;
        case Kw::Qj:
            m_state.para.align = Qt::AlignJustify;
            break;
        case Kw::Par:
            endParagraph();
            break;
        case Kw::Line:
            // Breaks the line within the block, so the text on both sides stays one paragraph with
            // one format.
            emitText(QString(QChar::LineSeparator));
            break;
        case Kw::Tab:
            emitText(QStringLiteral("\t"));
            break;
        case Kw::Char:
            emitText(QString(QChar(found->second.ch)));
            break;
        }
        return true;
    }

    void emitUnicode(int value)
    {
        if (value < std::numeric_limits<qint16>::min() ||
            value > std::numeric_limits<quint16>::max()) {
            error(QStringLiteral("character code %1 out of range").arg(value));
            emitText(QString(QChar::ReplacementCharacter));
            return;
        }
        // Writers give codes above 32767 as negative numbers.
        emitText(QString(QChar(char16_t(value < 0 ? value + 0x10000 : value))));
    }

    // Bytes are gathered and decoded together, since a character of a multi-byte code page
    // may be split over several \'hh.
    void textByte(char c, bool escaped)
    {
        // Counts bytes, so each \'hh of the fallback text is one character.
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (m_state.dest) {
        case Dest::ColorTable:
            if (c == ';' && !escaped)
                commitColor();
            return;
        case Dest::Picture:
            pictureDigit(c);
            return;
        case Dest::FontTable:
            if (c == ';' && !escaped) {
                // The name may still be waiting as bytes, and has to reach m_fontName before the
                // entry is stored.
                flushBytes();
                commitFont();
                return;
            }
            break;
        case Dest::Text:
            break;
        }
        m_bytes.append(c);
    }

    // Has to run before a change of destination, font or code page, since decoding looks at the
    // state of this moment.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = decode(m_bytes, currentCodePage());
        m_bytes.clear();
        emitText(text);
    }

    // Inside the font table the entry's own code page counts, so a name is read in its charset.
    // Elsewhere it is that of the selected font, or of the default font when none is selected. The
    // document's page stands in where these give 0 or the font is unknown.
    int currentCodePage() const
    {
        int codePage = 0;
        if (m_state.dest == Dest::FontTable) {
            codePage = m_fontCodePage;
        } else {
            const int font = m_state.chars.font < 0 ? m_defaultFont : m_state.chars.font;
            const auto found = m_fonts.constFind(font);
            if (found != m_fonts.cend())
                codePage = found->codePage;
        }
        return codePage != 0 ? codePage : m_codePage;
    }

    // Keeps one decoder for each code page met. They are stateless, so an incomplete character at
    // the end of one batch does not spill into the next. A page without a usable converter is read
    // as Latin-1.
    QString decode(const QByteArray &bytes, int codePage)
    {
        auto found = m_decoders.find(codePage);
        if (found == m_decoders.end()) {
            const QByteArray name = codecName(codePage);
            found = m_decoders
                        .emplace(codePage, QStringDecoder(name.constData(),
                                                          QStringConverter::Flag::Stateless))
                        .first;
        }
        if (!found->second.isValid())
            return QString::fromLatin1(bytes);
        return found->second.decode(bytes);
    }

    void emitText(const QString &text)
    {
        switch (m_state.dest) {
        case Dest::FontTable:
            // Text before the first \f of the table belongs to no entry and is dropped. Once the
            // name is full, the room left is 0 and nothing more is added.
            if (m_fontPending)
                m_fontName += text.left(kMaxFontName - m_fontName.size());
            return;
        case Dest::ColorTable:
        case Dest::Picture:
            return;
        case Dest::Text:
            break;
        }
        beginContent();
        // The run goes in with the state it was gathered under, not with the new one.
        if (!m_run.isEmpty() && !(m_runChars == m_state.chars))
            flushRun();
        if (m_run.isEmpty())
            m_runChars = m_state.chars;
        m_run += text;
    }

    // A paragraph break is only carried out when something follows it, so that the break
    // that ends the last paragraph adds no empty one.
    void beginContent()
    {
        if (m_breakPending) {
            // The block starts without a format because its settings can still change up to its
            // \par; endParagraph or Run sets them.
            m_cursor.insertBlock(QTextBlockFormat(), charFormat(m_state.chars));
            m_breakPending = false;
        } else if (!m_blockStarted) {
            // The cleared document already has its first block, so that one only gets its
            // character format and no new block is inserted.
            m_cursor.setBlockCharFormat(charFormat(m_state.chars));
        }
        m_blockStarted = true;
    }

    void endParagraph()
    {
        if (m_state.dest != Dest::Text)
            return;
        // Carries out the break of the paragraph before, so two \par in a row leave an empty
        // paragraph between them.
        beginContent();
        flushRun();
        // The settings in force at \par hold for the whole paragraph, including text that came
        // before them.
        m_cursor.setBlockFormat(blockFormat());
        // The character format at \par is the paragraph mark's; it sizes an empty paragraph.
        m_cursor.setBlockCharFormat(charFormat(m_state.chars));
        m_breakPending = true;
    }

    // Cleaning happens here on the whole run, where both halves of a surrogate pair stand side by
    // side.
    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        if (m_runChars.hidden)
            insertHidden(sanitized(m_run));
        else
            m_cursor.insertText(sanitized(m_run), charFormat(m_runChars));
        m_run.clear();
    }

    // RTF has no boundary between hidden runs of one format (runs split where the state
    // changes without changing the format, as with two font numbers of one family), so hidden
    // text joins the hidden object of that format before it, as a save would join them.
    void insertHidden(const QString &text)
    {
        if (text.isEmpty())
            return; // nothing to keep, and a save would drop it
        QTextCharFormat format = charFormat(m_runChars);
        format.setObjectType(VBRtfReader::HiddenTextObject);
        QTextCursor previous(m_cursor.document());
        previous.setPosition(m_cursor.position());
        // At the start of a block there is no object before it in this paragraph to join.
        if (!previous.atBlockStart()) {
            QTextCharFormat joined = previous.charFormat();
            const QString before = joined.stringProperty(VBRtfReader::HiddenTextProperty);
            // The new format does not carry its text yet, so the old text has to be taken off
            // before the two can be compared.
            joined.clearProperty(VBRtfReader::HiddenTextProperty);
            if (joined == format) {
                // Hidden "ab" followed by hidden "cd" of the same format ends as one object
                // holding "abcd". The object is selected and reformatted; no character is added.
                joined.setProperty(VBRtfReader::HiddenTextProperty, before + text);
                previous.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                previous.setCharFormat(joined);
                return;
            }
        }
        // The text lives in the property, and one object character stands for it in the document.
        format.setProperty(VBRtfReader::HiddenTextProperty, text);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }

    QTextBlockFormat blockFormat() const
    {
        const ParaState &para = m_state.para;
        QTextBlockFormat format;
        format.setAlignment(para.align);
        // Zero lengths stay unset in the format instead of being written as 0. A negative first
        // line, for a hanging indent, is passed on.
        if (para.left != 0)
            format.setLeftMargin(twipsToPixels(para.left));
        if (para.firstLine != 0)
            format.setTextIndent(twipsToPixels(para.firstLine));
        if (para.before != 0)
            format.setTopMargin(twipsToPixels(para.before));
        if (para.after != 0)
            format.setBottomMargin(twipsToPixels(para.after));
        if (!para.tabs.isEmpty())
            format.setTabPositions(para.tabs);
        return format;
    }

    // Remembers the last format made, since the same state is asked for many times. It depends on
    // the default font and on the font and colour tables too, so whatever changes one of those has
    // to clear m_lastFormatValid.
    QTextCharFormat charFormat(const CharState &chars)
    {
        if (m_lastFormatValid && chars == m_lastChars)
            return m_lastFormat;
        QTextCharFormat format;
        const auto font = m_fonts.constFind(chars.font < 0 ? m_defaultFont : chars.font);
        // An unknown or nameless font sets no family, which leaves the document's default font.
        if (font != m_fonts.cend() && !font->name.isEmpty())
            format.setFontFamilies({font->name});
        // Odd half points matter: 25 gives 12.5 pt.
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strike);
        // Index 0, an index past the table and an automatic entry all leave the text colour unset.
        if (chars.color > 0 && chars.color < m_colors.size() && m_colors.at(chars.color).isValid())
            format.setForeground(m_colors.at(chars.color));
        m_lastChars = chars;
        m_lastFormat = format;
        m_lastFormatValid = true;
        return format;
    }

    void commitFont()
    {
        // An entry can be ended by its semicolon, the next \f and the end of its group; only the
        // first of these stores it.
        if (!m_fontPending)
            return;
        // A number given twice keeps the later entry.
        m_fonts.insert(m_fontNumber, FontEntry{sanitized(m_fontName).trimmed(), m_fontCodePage});
        m_fontPending = false;
        m_fontName.clear();
        m_fontCodePage = 0;
        m_lastFormatValid = false;
    }

    // Digits 8 and 9 make 8 * 16 + 9 = 137. The first is held in the picture between calls, so
    // white space and line ends may split a pair.
    void pictureDigit(char c)
    {
        const int digit = hexValue(c);
        if (digit < 0)
            return; // white space between the digits
        if (m_picture.highNibble < 0) {
            m_picture.highNibble = digit;
            return;
        }
        m_picture.data.append(char(m_picture.highNibble * 16 + digit));
        m_picture.highNibble = -1;
    }

    // PNG and JPEG pictures go into the document as images that keep their data; other
    // formats cannot be shown and are reported.
    void commitPicture()
    {
        // Taken out and reset first, so every way out of here leaves no picture data behind.
        Picture picture = std::move(m_picture);
        m_picture = Picture();
        if (picture.format != "png" && picture.format != "jpeg") {
            error(picture.format.isEmpty()
                      ? QStringLiteral("a picture of no known format was left out")
                      : QStringLiteral("a picture in the format \\%1 was left out")
                            .arg(QString::fromLatin1(picture.format)));
            return;
        }
        QBuffer buffer(&picture.data);
        QImageReader reader(&buffer, picture.format);
        const QSize pixels = reader.size();
        // Without its format's signature a picture may still yield a size, but neither the
        // screen nor a saved cover could show it.
        const bool isSigned = picture.data.startsWith(
            picture.format == "png" ? QByteArray("\x89PNG\r\n\x1a\n") : QByteArray("\xff\xd8\xff"));
        if (!isSigned || !reader.canRead() || pixels.isEmpty()) {
            error(QStringLiteral("a %1 picture that cannot be read was left out")
                      .arg(QString::fromLatin1(picture.format.toUpper())));
            return;
        }
        QTextImageFormat image;
        // Named by the hash of its bytes, so a picture that appears twice shares one resource.
        const QString name =
            QStringLiteral("rtfpicture:%1.%2")
                .arg(QString::fromLatin1(
                         QCryptographicHash::hash(picture.data, QCryptographicHash::Sha1).toHex()),
                     QString::fromLatin1(picture.format));
        m_cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture.data);
        image.setName(name);
        // Without a goal size each pixel counts as 15 twips: 200 pixels make 3000, a scale of 50
        // halves that to 1500, and the image is 100 pixels wide.
        const double width = picture.goalWidth > 0 ? picture.goalWidth : pixels.width() * 15.0;
        const double height = picture.goalHeight > 0 ? picture.goalHeight : pixels.height() * 15.0;
        image.setWidth(twipsToPixels(width * picture.scaleX / 100.0));
        image.setHeight(twipsToPixels(height * picture.scaleY / 100.0));
        // A pending break and the text gathered before the picture have to go in first. The image
        // is inserted directly, since emitText drops what comes while the destination is a
        // picture.
        beginContent();
        flushRun();
        m_cursor.insertImage(image);
    }

    // An entry without components is the automatic colour; it stays an invalid QColor.
    void commitColor()
    {
        // Entries are appended in order, so the position in the list is the number \cf gives. The
        // components then start from 0 for the next entry.
        m_colors.append(m_rgbSet ? QColor(m_rgb[0], m_rgb[1], m_rgb[2]) : QColor());
        m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
        m_rgbSet = false;
        m_lastFormatValid = false;
    }

    // Keeps the first message only. It does not stop the parse; callers that cannot go on return
    // by themselves.
    void error(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    QString m_error;

    GroupState m_state;
    // States of the enclosing groups, one for each open brace, so its size is the current nesting
    // depth that font entries and pictures remember.
    std::vector<GroupState> m_stack;
    int m_skip = 0; // fallback characters still to skip after \uN

    int m_codePage = kDefaultCodePage;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    bool m_fontPending = false;
    int m_fontNumber = 0;
    size_t m_fontDepth = 0; // groups open at the entry's \f
    QString m_fontName;
    int m_fontCodePage = 0;
    QList<QColor> m_colors;
    Picture m_picture;
    int m_rgb[3] = {0, 0, 0};
    bool m_rgbSet = false;
    std::unordered_map<int, QStringDecoder> m_decoders;

    // Raw text bytes not yet decoded; they belong to the current destination and font.
    QByteArray m_bytes;
    QString m_run;
    // The state all text in m_run was gathered under.
    CharState m_runChars;
    // Whether anything has gone into the document; until then the first block keeps its plain
    // format.
    bool m_blockStarted = false;
    bool m_breakPending = false;

    CharState m_lastChars;
    QTextCharFormat m_lastFormat;
    bool m_lastFormatValid = false;
};

} // namespace

// False does not mean the document is empty: what could be read stays in it, and the message tells
// what was wrong or left out.
bool VBRtfReader::Read(const QByteArray &rtf, QTextDocument *doc, QString *error)
{
    QString message;
    if (!doc) {
        message = QStringLiteral("no document to read into");
    } else {
        // Undo is off while reading, so loading cannot be undone step by step, and the caller's
        // setting comes back afterwards, also after an exception.
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        try {
            doc->clear();
            if (rtf.startsWith("{\\rtf"))
                message = Parser(rtf, doc).Run();
            else
                doc->setPlainText(plainText(rtf));
        } catch (const std::exception &e) {
            // An exception, such as one for lack of memory, becomes the message; the document
            // keeps what was inserted before it.
            message = QString::fromLocal8Bit(e.what());
        }
        doc->setUndoRedoEnabled(undo);
    }
    // The caller may pass no string. After a clean read it is set to empty, so an old message does
    // not linger.
    if (error)
        *error = message;
    return message.isEmpty();
}
