/*
 * Runs the buttons of a property sheet. LoadControls binds the form and its buttons and puts them
 * in their starting state; user input then enables Apply, and applying disables it again and marks
 * the sheet dirty. OK applies and hides the form, while Cancel sets IsCanceled and hides it.
 * QueryCloseDirty reads the dirty mark to decide whether to ask about saving. Tab handling is
 * passed to a CVBTabStrip made on first use.
 */
#include "CVBPropSheet.h"

#include "VBControlArray.h"
#include "VBFormat.h"
#include "VBMsgBox.h"
#include "VBVersionInfo.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontInfo>
#include <QVariant>
#include <QWidget>

CVBPropSheet::CVBPropSheet()
    : StrButtonClose(QStringLiteral("Close"))
    , StrButtonOK(QStringLiteral("OK"))
{
}

bool CVBPropSheet::QueryCloseDirty(const std::function<void()> &rSave) const
{
    // Dirty means applied since the buttons were last initialised; input that was not applied does
    // not set it and brings no question here.
    if (!m_isDirty)
        return true;
    switch (VBMsgBox::Show(QStringLiteral("Save changes?"), vbYesNoCancel,
                           VBVersionInfo::ProductName())) {
    case vbYes:
        // Closing goes on once rSave returns, as it has no result to report a failed save.
        rSave();
        return true;
    case vbNo:
        return true;
    // Cancel keeps the sheet open.
    default:
        return false;
    }
}

const CVBTabStripRef &CVBPropSheet::VBTabStrip() const
{
    if (!m_tabStrip)
        m_tabStrip = std::make_shared<CVBTabStrip>();
    return m_tabStrip;
}

QString CVBPropSheet::FontLabel(const QFont &rStdFont) const
{
    QString label; // on an error, what was built so far
    Trap([&] {
        // A font sized in pixels is described by the point size it shows at.
        const double size =
            rStdFont.pointSizeF() > 0 ? rStdFont.pointSizeF() : QFontInfo(rStdFont).pointSizeF();
        // The family the text is drawn in, which is not the one asked for where the system
        // has no such font ("MS Sans Serif").
        label = QFontInfo(rStdFont).family() + QStringLiteral(", ") + VBFormat::NumberText(size);
        // The marks follow in a fixed order, so a bold underlined font ends in ", B, U".
        if (rStdFont.bold())
            label += QStringLiteral(", B");
        if (rStdFont.italic())
            label += QStringLiteral(", I");
        if (rStdFont.strikeOut())
            label += QStringLiteral(", S");
        if (rStdFont.underline())
            label += QStringLiteral(", U");
    });
    return label;
}

void CVBPropSheet::Clear()
{
    // Only the form and the three buttons are let go; the tab strip and the flags keep their
    // state.
    m_form.clear();
    m_ok.clear();
    m_cancel.clear();
    m_apply.clear();
}

void CVBPropSheet::LoadControls(QWidget *rForm, QAbstractButton *rCommandOK,
                                QAbstractButton *rCommandCancel, QAbstractButton *rCommandApply,
                                VBTabStripControl *rTabStrip, VBControlArray *rControlArrayTab,
                                const VBVariant &vTabsItem)
{
    Trap([&] {
        m_form = rForm;
        m_ok = rCommandOK;
        m_cancel = rCommandCancel;
        m_apply = rCommandApply;
        // Works on the stored buttons, so it must follow the assignments above.
        InitCommandButtons();
        // The tab strip is optional, but it is loaded only together with its control array.
        if (rTabStrip && rControlArrayTab)
            VBTabStrip()->Load(rTabStrip, rControlArrayTab, vTabsItem);
    });
}

void CVBPropSheet::OnClickOk()
{
    Trap([&] {
        // Applying comes first, so the sheet is already marked dirty when it disappears. It is
        // hidden, not destroyed.
        OnClickApply();
        VBNeed(m_form.data()).hide();
    });
}

void CVBPropSheet::OnClickCancel()
{
    Trap([&] {
        IsCanceled = true; // a failed hide still counts as a cancel
        VBNeed(m_form.data()).hide();
    });
}

void CVBPropSheet::OnResizeTabStripContainer(VBTabStripControl *rTabStrip,
                                             VBControlArray *rControlArray)
{
    VBTabStrip()->OnResizeContainer(rTabStrip, rControlArray);
}

void CVBPropSheet::OnUserInput()
{
    Trap([&] {
        // Changes made while the controls are being loaded are not the user's and must not enable
        // Apply.
        if (!m_isLoadingControls)
            VBNeed(m_apply.data()).setEnabled(true);
    });
}

void CVBPropSheet::OnClickComboBox(int index)
{
    Q_UNUSED(index);
    // Which box changed does not matter: any edit enables Apply.
    OnUserInput();
}

void CVBPropSheet::OnChangeTextBox(int index)
{
    Q_UNUSED(index);
    OnUserInput();
}

void CVBPropSheet::OnClickApply()
{
    Trap([&] {
        // What was applied can no longer be cancelled, so Cancel goes grey and OK reads as Close
        // until InitCommandButtons resets them.
        VBNeed(m_cancel.data()).setEnabled(false);
        VBNeed(m_ok.data()).setText(StrButtonClose);
        VBNeed(m_apply.data()).setEnabled(false);
        m_isDirty = true;
    });
}

void CVBPropSheet::OnClickTabStrip(VBTabStripControl *rTabStrip, VBControlArray *rControlArray)
{
    Trap([&] { VBTabStrip()->OnClick(rTabStrip, rControlArray); });
}

QObject *CVBPropSheet::GetControlFromArrayByTag(const VBControlArray &rControlArray,
                                                const QString &sTag) const
{
    const VBRoutine method = VBHere();
    return Trap(method, static_cast<QObject *>(nullptr), [&]() -> QObject * {
        for (int index : rControlArray.Indexes()) {
            // Negative indexes are passed over.
            if (index < 0)
                continue;
            QObject *control = rControlArray.Item(index);
            // The first match in the order of Indexes() wins, so a repeated tag hides the later
            // controls.
            if (control->property("Tag").toString() == sTag)
                return control;
        }
        // A tag that is not found is asserted as well as answered with null.
        Assert(method);
        return nullptr;
    });
}

void CVBPropSheet::InitCommandButtons()
{
    Trap([&] {
        VBNeed(m_ok.data()).setEnabled(true);
        // Used directly because the line above has already put m_ok through VBNeed.
        m_ok->setText(StrButtonOK);
        VBNeed(m_cancel.data()).setEnabled(true);
        VBNeed(m_apply.data()).setEnabled(false);
        IsCanceled = false;
        m_isDirty = false;
    });
}
