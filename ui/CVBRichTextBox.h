#pragma once

#include "VBControlOwner.h"

#include <QFont>
#include <optional>

class VBRichTextBoxControl;

// The cover-page editor's support: sizes the rich text box to the printable width of a US
// letter page for the orientation and side margins, fits it into its container no larger than
// the page, loads and saves the cover document, reads and sets the selection's font. Lengths are
// twips.
class CVBRichTextBox : public VBControlOwner
{
public:
    static constexpr double PageWidthPortrait = 12240;  // 8.5 inches
    static constexpr double PageHeightPortrait = 15840; // 11 inches

    CVBRichTextBox();

    QString TypeName() const override { return QStringLiteral("CVBRichTextBox"); }

    void SetIsPortraitVsLandscape(VBRichTextBoxControl *rRichTextBox, bool bIsPortrait);
    void SetMaxWidthFromMargins(VBRichTextBoxControl *rRichTextBox, int nMarginLeftTwips,
                                int nMarginRightTwips);
    bool FillContainer(VBRichTextBoxControl *rRichTextBox);
    // A missing file is no error: the default text (when not "") goes into the box, an
    // assertion is reported and the result is false.
    bool LoadFile(VBRichTextBoxControl *rRichTextBox, const QString &sFileName, int nFileType,
                  const QString &sTextDefault);
    bool SaveFile(VBRichTextBoxControl *rRichTextBox, const QString &sFileName, int nFileType);
    // The selection's font; none, with an assertion, when the selection mixes fonts.
    std::optional<QFont> SelFont(VBRichTextBoxControl *rRichTextBox);
    void SetSelFont(VBRichTextBoxControl *rRichTextBox, const QFont &rStdFont);
    void OnDblClick(VBRichTextBoxControl *rRichTextBox);

private:
    void Size(VBRichTextBoxControl *rRichTextBox, int nMarginLeftTwips, int nMarginRightTwips);
    void SetHeightAndWidth(VBRichTextBoxControl *rRichTextBox, double height, double width);

    bool m_isPortrait = true;
    int m_marginRight = 0;
    int m_marginLeft = 0;
};
