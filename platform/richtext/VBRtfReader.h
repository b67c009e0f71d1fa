#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

// Reads the subset of RTF that a cover page uses into a QTextDocument: paragraphs with their
// alignment, left and first-line indents, space before and after, and tab stops; font, size, bold,
// italic, underline, strike-through, hidden and text colour of runs; line breaks and tabs; PNG and
// JPEG pictures at the size they are shown. Everything else (styles, headers, fields' instructions,
// unknown destinations) is skipped; pictures in other formats are left out and reported.
class VBRtfReader
{
public:
    // Hidden text is one object character that shows nothing and has no size; its format is
    // the run's, with the text in a property. The writer gives it back as hidden text.
    static constexpr int HiddenTextObject = QTextFormat::UserObject + 1;
    static constexpr int HiddenTextProperty = QTextFormat::UserProperty + 1;

    // Lengths (indents, spacing, tab stops, picture sizes) are kept within this many twips,
    // about 1.7 km, either way, when read and when written.
    static constexpr int MaxTwips = 100'000'000;

    // Replaces the content of doc with rtf. Data that does not start with "{\rtf" is taken as
    // plain text (UTF-8, or Windows-1252 when it is not valid UTF-8). When the RTF is broken,
    // doc keeps what was read up to the fault, *error says what was wrong and the result is
    // false. Loading is not an undoable step of doc.
    static bool Read(const QByteArray &rtf, QTextDocument *doc, QString *error = nullptr);
};
