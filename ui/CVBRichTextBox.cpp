/*
 * Sizes a rich text box to the printable width of a page, moves documents between the box and
 * files, and reads or writes the font of the selection. The orientation and the side margins are
 * kept here, so a change of one goes through Size with the last known value of the other.
 * SetHeightAndWidth then sizes the box and leaves the same numbers as limits for FillContainer.
 * The box itself is an argument of each call.
 */
#include "CVBRichTextBox.h"

#include "CVBFileUtils.h"
#include "VBRichTextBoxControl.h"
#include "VBTwips.h"

CVBRichTextBox::CVBRichTextBox()
{
    VBControl();
}

void CVBRichTextBox::SetIsPortraitVsLandscape(VBRichTextBoxControl *rRichTextBox, bool bIsPortrait)
{
    Trap(QStringLiteral("IsPortraitVsLandscape"), [&] {
        // Set first, because Size picks the page width and height by it. The margins are those of
        // the last SetMaxWidthFromMargins, or 0 before one, which gives the full page width.
        m_isPortrait = bIsPortrait;
        Size(rRichTextBox, m_marginLeft, m_marginRight);
    });
}

void CVBRichTextBox::SetMaxWidthFromMargins(VBRichTextBoxControl *rRichTextBox,
                                            int nMarginLeftTwips, int nMarginRightTwips)
{
    Trap([&] {
        Size(rRichTextBox, nMarginLeftTwips, nMarginRightTwips);
        m_marginRight = nMarginRightTwips;
        m_marginLeft = nMarginLeftTwips;
    });
}

void CVBRichTextBox::Size(VBRichTextBoxControl *rRichTextBox, int nMarginLeftTwips,
                          int nMarginRightTwips)
{
    // The whole page height: the top and bottom margins are not taken off.
    const double pageWidth = m_isPortrait ? PageWidthPortrait : PageHeightPortrait;
    const double pageHeight = m_isPortrait ? PageHeightPortrait : PageWidthPortrait;
    // With side margins of 1440 twips each, portrait gives 12240 - 2880 = 9360 wide and 15840
    // high, landscape 15840 - 2880 = 12960 wide and 12240 high.
    SetHeightAndWidth(rRichTextBox, pageHeight, pageWidth - nMarginLeftTwips - nMarginRightTwips);
}

void CVBRichTextBox::SetHeightAndWidth(VBRichTextBoxControl *rRichTextBox, double height,
                                       double width)
{
    Trap([&] {
        VBTwips::SetWidth(&VBNeed(rRichTextBox), width);
        VBTwips::SetHeight(rRichTextBox, height);
        rRichTextBox->SetRightMargin(width);
        // Limits for FillContainer, which works through the same VBControl() object; a size has to
        // be set before the fit can stop at the page.
        VBControl()->WidthMax = VBVariant(width);
        VBControl()->HeightMax = VBVariant(height);
    });
}

bool CVBRichTextBox::FillContainer(VBRichTextBoxControl *rRichTextBox)
{
    return Trap(false, [&] { return VBControl()->FillContainer(&VBNeed(rRichTextBox)); });
}

bool CVBRichTextBox::LoadFile(VBRichTextBoxControl *rRichTextBox, const QString &sFileName,
                              int nFileType, const QString &sTextDefault)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        VBNeed(rRichTextBox);
        if (CVBFileUtils().IsFileExisting(sFileName)) {
            rRichTextBox->LoadFile(sFileName, nFileType);
            return true;
        }
        // An empty default leaves the box as it was. The result is false even when the default
        // went in, so the caller can tell it from a loaded file.
        if (!sTextDefault.isEmpty())
            rRichTextBox->SetText(sTextDefault);
        Assert(method, QStringLiteral("File does not exist"));
        return false;
    });
}

bool CVBRichTextBox::SaveFile(VBRichTextBoxControl *rRichTextBox, const QString &sFileName,
                              int nFileType)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        VBNeed(rRichTextBox);
        if (sFileName.isEmpty()) {
            Assert(method);
            return false;
        }
        rRichTextBox->SaveFile(sFileName, nFileType);
        return true;
    });
}

std::optional<QFont> CVBRichTextBox::SelFont(VBRichTextBoxControl *rRichTextBox)
{
    const VBRoutine method = VBHere();
    return Trap(method, std::optional<QFont>(), [&]() -> std::optional<QFont> {
        VBNeed(rRichTextBox);
        // The font below is filled from this array by index, so the order must stay: 0 name, 1
        // size, 2 bold, 3 italic, 4 underline, 5 strikeout.
        const VBVariant values[] = {rRichTextBox->SelFontName(),  rRichTextBox->SelFontSize(),
                                    rRichTextBox->SelBold(),      rRichTextBox->SelItalic(),
                                    rRichTextBox->SelUnderline(), rRichTextBox->SelStrikeThru()};
        for (const VBVariant &v : values) {
            // A selection that mixes values has no single font.
            if (v.IsNull()) {
                Assert(method);
                return std::nullopt;
            }
        }
        QFont font(values[0].ToString());
        font.setPointSizeF(values[1].ToDouble());
        font.setBold(values[2].ToBool());
        font.setItalic(values[3].ToBool());
        font.setUnderline(values[4].ToBool());
        font.setStrikeOut(values[5].ToBool());
        return font;
    });
}

void CVBRichTextBox::SetSelFont(VBRichTextBoxControl *rRichTextBox, const QFont &rStdFont)
{
    Trap(QStringLiteral("SelFont"), [&] {
        VBNeed(rRichTextBox).SetSelFontName(rStdFont.family());
        rRichTextBox->SetSelFontSize(rStdFont.pointSizeF());
        rRichTextBox->SetSelBold(rStdFont.bold());
        rRichTextBox->SetSelItalic(rStdFont.italic());
        rRichTextBox->SetSelUnderline(rStdFont.underline());
        rRichTextBox->SetSelStrikeThru(rStdFont.strikeOut());
    });
}

void CVBRichTextBox::OnDblClick(VBRichTextBoxControl *rRichTextBox)
{
    const VBRoutine method = VBHere();
    Trap(method, [&] {
        if (!VBNeed(rRichTextBox).SendLButtonUp())
            Assert(method);
    });
}
