#pragma once

#include "VBPasteGuard.h"
#include "VBVariant.h"

#include <QByteArray>
#include <QTextEdit>

// The rich text box control: a text editor that loads and saves rich text (RTF) or plain text
// files, wraps its lines at a right margin given in twips, and reads and sets the font of its
// selection, where a selection that mixes values gives Null.
class VBRichTextBoxControl : public VBPasteGuarded<QTextEdit>
{
    Q_OBJECT

public:
    static constexpr int rtfRTF = 0;
    static constexpr int rtfText = 1;

    explicit VBRichTextBoxControl(QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &sText);
    QByteArray TextRTF() const;
    // Broken rich text leaves what could be read and raises Invalid file format (321).
    void SetTextRTF(const QByteArray &rtf);

    // The width at which lines wrap, in twips; 0 wraps at the box's own width.
    double RightMargin() const;
    void SetRightMargin(double twips);

    // Loads a file of type rtfRTF or rtfText. A file that cannot be read raises Path/File
    // access error (75) and changes nothing. Rich text that is broken keeps what could be read;
    // data that is no rich text is loaded as plain text; both then raise Invalid file format
    // (321).
    void LoadFile(const QString &sFileName, int nFileType);
    // Replaces the file in one piece; raises Path/File access error (75) when it cannot.
    void SaveFile(const QString &sFileName, int nFileType);

    VBVariant SelFontName() const;
    VBVariant SelFontSize() const;
    VBVariant SelBold() const;
    VBVariant SelItalic() const;
    VBVariant SelUnderline() const;
    VBVariant SelStrikeThru() const;
    void SetSelFontName(const QString &sName);
    void SetSelFontSize(double nSize);
    void SetSelBold(bool b);
    void SetSelItalic(bool b);
    void SetSelUnderline(bool b);
    void SetSelStrikeThru(bool b);

    // The paragraph alignment of the selection: rtfLeft, rtfRight or rtfCenter; Null when the
    // selected paragraphs differ. A justified paragraph reads as rtfJustify, which the box
    // shows but does not offer.
    static constexpr int rtfLeft = 0;
    static constexpr int rtfRight = 1;
    static constexpr int rtfCenter = 2;
    static constexpr int rtfJustify = 3;
    VBVariant SelAlignment() const;
    // Aligns every paragraph the selection touches; raises Invalid property value (380) for a
    // value other than rtfLeft, rtfRight and rtfCenter.
    void SetSelAlignment(int nAlignment);

    // Delivers a left-button release to the box; true when the box took it.
    bool SendLButtonUp();

private:
    template <class F> VBVariant SelectionValue(F get) const;
    void ReadRTF(const QByteArray &rtf);
    // Shows text read as a whole from its start.
    void ShowFromStart();
};
