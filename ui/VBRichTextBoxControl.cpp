/*
 * Moves rich and plain text between the editor's document and strings or files, and reads and sets
 * the format of the selection. Incoming bytes are tested for the RTF opening and go either to
 * ReadRTF() or through DecodeText(), while a scope guard brings the view back to the start. The
 * font getters share SelectionValue(), and the setters merge a format holding a single property,
 * so the rest of the formatting stays. Arguments that are checked are checked before the document
 * or a file is touched.
 */
#include "VBRichTextBoxControl.h"

#include "VBError.h"
#include "VBFileRead.h"
#include "VBFileWrite.h"
#include "VBRtfReader.h"
#include "VBRtfWriter.h"
#include "VBTwips.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int vbErrFileAccess = 75;
constexpr int vbErrInvalidFileFormat = 321;
constexpr int vbErrInvalidPropertyValue = 380;

[[noreturn]] void RaiseFileAccess(const QString &detail)
{
    VBRaise(vbErrFileAccess, QStringLiteral("RichTextBox"),
            QStringLiteral("Path/File access error: ") + detail);
}

[[noreturn]] void RaiseInvalidFormat(const QString &detail)
{
    VBRaise(vbErrInvalidFileFormat, QStringLiteral("RichTextBox"),
            QStringLiteral("Invalid file format: %1").arg(detail));
}

// LoadFile() and SaveFile() call this first, so after it a type that is not rtfText must be
// rtfRTF, and the other way round.
void NeedFileType(int nFileType)
{
    if (nFileType != VBRichTextBoxControl::rtfRTF && nFileType != VBRichTextBoxControl::rtfText)
        VBRaise(vbErrInvalidPropertyValue, QStringLiteral("RichTextBox"),
                QStringLiteral("Invalid property value"));
}

// Plain text files are UTF-8, or single-byte Latin text when they are not.
QString DecodeText(const QByteArray &data)
{
    // Stateless makes a sequence cut off at the end of the data an error, rather than a start to
    // be continued by a later call. A final lone byte E9 therefore turns the whole text to
    // Latin-1, where it reads as é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so this must come before hasError()
    // is asked.
    const QString text = utf8.decode(data);
    return utf8.hasError() ? QString::fromLatin1(data) : text;
}

bool IsRichText(const QByteArray &data)
{
    // Only the very first bytes count: a blank or a byte order mark before the brace makes the
    // data plain text.
    return data.startsWith("{\\rtf");
}

} // namespace

VBRichTextBoxControl::VBRichTextBoxControl(QWidget *parent)
    : VBPasteGuarded<QTextEdit>(parent)
{
    setAcceptRichText(true);
    // Tab goes on to the next control, as from any text box of a dialog: typed into the text, it
    // would keep the keyboard in the box for good.
    setTabChangesFocus(true);
}

QString VBRichTextBoxControl::Text() const
{
    return toPlainText();
}

void VBRichTextBoxControl::SetText(const QString &sText)
{
    const auto shown = qScopeGuard([this] { ShowFromStart(); });
    setPlainText(sText);
}

QByteArray VBRichTextBoxControl::TextRTF() const
{
    return VBRtfWriter::Write(*document());
}

void VBRichTextBoxControl::SetTextRTF(const QByteArray &rtf)
{
    // The guard runs however the scope is left: by the early return for plain text, at the end, or
    // when an exception passes through.
    const auto shown = qScopeGuard([this] { ShowFromStart(); });
    if (!IsRichText(rtf)) {
        setPlainText(DecodeText(rtf));
        return;
    }
    ReadRTF(rtf);
}

void VBRichTextBoxControl::ShowFromStart()
{
    // Reading leaves the caret at the end of the last line: the box would open scrolled there,
    // with the start of every line out of sight.
    moveCursor(QTextCursor::Start);
    // Moving the caret scrolls just far enough to show it, so both bars are also put at their
    // minimum.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

// Fills the document and raises only afterwards, so that what the reader managed to place there
// stays. The modified mark is cleared before the raise, so partly read text counts as unmodified
// too.
void VBRichTextBoxControl::ReadRTF(const QByteArray &rtf)
{
    QString error;
    const bool ok = VBRtfReader::Read(rtf, document(), &error);
    document()->setModified(false);
    if (!ok)
        RaiseInvalidFormat(error);
}

double VBRichTextBoxControl::RightMargin() const
{
    // The margin is kept in the editor as whole pixels, so the value read back may differ a little
    // from the one set.
    return lineWrapMode() == FixedPixelWidth ? VBTwips::FromPixels(lineWrapColumnOrWidth()) : 0.0;
}

void VBRichTextBoxControl::SetRightMargin(double twips)
{
    if (twips < 0)
        VBRaise(vbErrInvalidPropertyValue, QStringLiteral("RichTextBox"),
                QStringLiteral("Invalid property value"));
    // Zero is not a width but a switch back to wrapping at the box's edge, and RightMargin()
    // reports that mode as 0 again.
    if (twips == 0) {
        setLineWrapMode(WidgetWidth);
        return;
    }
    setLineWrapMode(FixedPixelWidth);
    setLineWrapColumnOrWidth(VBTwips::ToPixels(twips));
}

void VBRichTextBoxControl::LoadFile(const QString &sFileName, int nFileType)
{
    NeedFileType(nFileType);
    QString fault;
    const std::optional<QByteArray> read = VBFileRead::Whole(sFileName, &fault);
    // Raised before the guard below exists, so a failed read leaves the text, the caret and the
    // scroll position alone.
    if (!read)
        RaiseFileAccess(fault);
    const auto shown = qScopeGuard([this] { ShowFromStart(); });
    const QByteArray &data = *read;
    if (nFileType == rtfText) {
        setPlainText(DecodeText(data));
        return;
    }
    if (!IsRichText(data)) {
        // The text is set before the raise, so the caller gets the error with the content already
        // shown.
        setPlainText(DecodeText(data));
        RaiseInvalidFormat(
            QStringLiteral("%1 is not rich text; it was loaded as plain text").arg(sFileName));
    }
    ReadRTF(data);
}

void VBRichTextBoxControl::SaveFile(const QString &sFileName, int nFileType)
{
    NeedFileType(nFileType);
    // The whole content is built in memory before the file is touched. Plain text is written as
    // UTF-8, even when it was loaded from a Latin-1 file.
    const QByteArray data =
        nFileType == rtfRTF ? VBRtfWriter::Write(*document()) : toPlainText().toUtf8();
    QString reason;
    if (!VBFileWrite::Whole(sFileName, data, &reason))
        VBRaise(vbErrFileAccess, QStringLiteral("RichTextBox"),
                QStringLiteral("Cannot write the file %1: %2").arg(sFileName, reason));
}

// Runs `get` on the font of each text fragment in the selection and gives the common value, or
// Null at the first one that differs. Without a selection it uses the format at the caret.
template <class F> VBVariant VBRichTextBoxControl::SelectionValue(F get) const
{
    const QTextCursor cursor = textCursor();
    const QFont base = document()->defaultFont();
    const auto valueOf = [&](const QTextCharFormat &format) {
        // A format holds only the properties set on it; resolving against the document's font
        // fills in the others, so unformatted text still reports a real family and size.
        return get(format.font().resolve(base));
    };
    if (!cursor.hasSelection())
        return valueOf(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::optional<VBVariant> value;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Skips fragments that merely touch the selection. For a selection from 5 to 10, a
            // fragment at 0 of length 5 ends at 5 and is left out, as is one that begins at 10.
            if (fragment.position() >= end || fragment.position() + fragment.length() <= start)
                continue;
            const VBVariant v = valueOf(fragment.charFormat());
            if (!value)
                value = v;
            else if (!(*value == v))
                return VBVariant::Null();
        }
    }
    // No fragment is met when the selection covers just the breaks of empty paragraphs; the
    // caret's format answers then.
    return value ? *value : valueOf(cursor.charFormat());
}

VBVariant VBRichTextBoxControl::SelFontName() const
{
    return SelectionValue([](const QFont &f) { return VBVariant(f.family()); });
}

VBVariant VBRichTextBoxControl::SelFontSize() const
{
    return SelectionValue([](const QFont &f) { return VBVariant(f.pointSizeF()); });
}

VBVariant VBRichTextBoxControl::SelBold() const
{
    // Qt calls any weight above Medium bold, so semi-bold text reads as True as well.
    return SelectionValue([](const QFont &f) { return VBVariant(f.bold()); });
}

VBVariant VBRichTextBoxControl::SelItalic() const
{
    return SelectionValue([](const QFont &f) { return VBVariant(f.italic()); });
}

VBVariant VBRichTextBoxControl::SelUnderline() const
{
    return SelectionValue([](const QFont &f) { return VBVariant(f.underline()); });
}

VBVariant VBRichTextBoxControl::SelStrikeThru() const
{
    return SelectionValue([](const QFont &f) { return VBVariant(f.strikeOut()); });
}

void VBRichTextBoxControl::SetSelFontName(const QString &sName)
{
    QTextCharFormat format;
    format.setFontFamilies({sName});
    // Changes the selected text, or with no selection the format that the next typed text gets.
    mergeCurrentCharFormat(format);
}

void VBRichTextBoxControl::SetSelFontSize(double nSize)
{
    // Refused here because a font size in points must be above zero.
    if (nSize <= 0)
        VBRaise(vbErrInvalidPropertyValue, QStringLiteral("RichTextBox"),
                QStringLiteral("Invalid property value"));
    QTextCharFormat format;
    format.setFontPointSize(nSize);
    mergeCurrentCharFormat(format);
}

void VBRichTextBoxControl::SetSelBold(bool b)
{
    QTextCharFormat format;
    // False sets the Normal weight explicitly instead of leaving the weight out, since merging a
    // format without it would change nothing.
    format.setFontWeight(b ? QFont::Bold : QFont::Normal);
    mergeCurrentCharFormat(format);
}

void VBRichTextBoxControl::SetSelItalic(bool b)
{
    QTextCharFormat format;
    format.setFontItalic(b);
    mergeCurrentCharFormat(format);
}

void VBRichTextBoxControl::SetSelUnderline(bool b)
{
    QTextCharFormat format;
    format.setFontUnderline(b);
    mergeCurrentCharFormat(format);
}

void VBRichTextBoxControl::SetSelStrikeThru(bool b)
{
    QTextCharFormat format;
    format.setFontStrikeOut(b);
    mergeCurrentCharFormat(format);
}

VBVariant VBRichTextBoxControl::SelAlignment() const
{
    // Maps a paragraph to its code after masking off vertical flags; one with no alignment of its
    // own falls through to rtfLeft.
    const auto codeOf = [](const QTextBlock &block) {
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            return rtfCenter;
        if (align & (Qt::AlignRight | Qt::AlignTrailing))
            return rtfRight;
        if (align & Qt::AlignJustify)
            return rtfJustify;
        return rtfLeft;
    };
    const QTextCursor cursor = textCursor();
    QTextBlock block = document()->findBlock(cursor.selectionStart());
    // The paragraph holding the selection's end counts even when the selection stops at its very
    // start, so selecting one paragraph with its break compares two.
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    const int code = codeOf(block);
    while (block.isValid() && block != last) {
        block = block.next();
        if (block.isValid() && codeOf(block) != code)
            return VBVariant::Null();
    }
    return VBVariant(code);
}

void VBRichTextBoxControl::SetSelAlignment(int nAlignment)
{
    Qt::Alignment align;
    switch (nAlignment) {
    case rtfLeft:
        align = Qt::AlignLeft;
        break;
    case rtfRight:
        align = Qt::AlignRight;
        break;
    case rtfCenter:
        align = Qt::AlignHCenter;
        break;
    // rtfJustify lands here too: SelAlignment() can return it, but it cannot be set.
    default:
        VBRaise(vbErrInvalidPropertyValue, QStringLiteral("RichTextBox"),
                QStringLiteral("Invalid property value"));
    }
    // This is a copy of the editor's cursor, yet it edits the same document, so it need not be set
    // back. Merging keeps other paragraph properties such as indents.
    QTextCursor cursor = textCursor();
    QTextBlockFormat format;
    format.setAlignment(align);
    cursor.mergeBlockFormat(format);
}

bool VBRichTextBoxControl::SendLButtonUp()
{
    // The event goes to the viewport, the child widget through which a scroll area gets its mouse
    // input, at its centre. The held buttons are empty because at a release the left one is
    // already up. sendEvent() delivers at once, so the handler has run when this returns.
    const QPointF at = QRectF(viewport()->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    return QCoreApplication::sendEvent(viewport(), &release);
}
