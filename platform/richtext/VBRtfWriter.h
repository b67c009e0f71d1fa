#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF with the features that VBRtfReader reads back: paragraphs with
// their alignment, indents, spacing and tab stops; font, size, bold, italic, underline,
// strike-through, hidden and text colour of runs; line breaks and tabs; pictures, as PNG unless
// they came as JPEG. Text outside ASCII is written as \uN with a "?" for readers without Unicode.
class VBRtfWriter
{
public:
    static QByteArray Write(const QTextDocument &doc);
};
