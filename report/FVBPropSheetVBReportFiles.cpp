// The Files tab of the print-options sheet: the four files of a report definition.

#include "FVBPropSheetVBReport.h"

#include "CVBPrintReport.h"
#include "CVBPropInfos.h"
#include "VBHourglass_p.h"
#include "VBMsgBox.h"
#include "VBVersionInfo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Reads from the sheet's current definition, m_report, which must be set along with its bag:
// VBNeed guards both steps.
QString FVBPropSheetVBReport::FileValue(const QString &sKey) const
{
    return VBNeed(VBNeed(m_report).VBProps()).VBPropValue(VBVariant(sKey)).ToString();
}

// Each row gets its caption from the property's label, its key as the "Tag" property and its file
// name from the bag. The click handlers read the key back from "Tag", so they do not depend on the
// order of the rows.
void FVBPropSheetVBReport::LoadFileRows(CVBPrintReport &rVBPrintReport)
{
    CVBProps &bag = VBNeed(rVBPrintReport.VBProps());
    const CVBPropInfos &set = VBNeed(bag.VBPropInfos());
    for (int i = 0; i < 4; ++i) {
        const QString &key = m_fileKeys[i];
        OptionFormatFile[i]->setText(set.Label(VBVariant(key)));
        OptionFormatFile[i]->setProperty("Tag", key);
        LabelFormatFile[i]->setText(bag.VBPropValue(VBVariant(key)).ToString());
    }
    // Off and on again, so that the row's buttons are set even when row 0 was selected.
    OptionFormatFile[0]->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked, hence the switch
    // around this call. The next setChecked(true) is then a real change and emits its signal.
    OptionFormatFile[0]->setChecked(false);
    OptionFormatFile[0]->setAutoExclusive(true);
    OptionFormatFile[0]->setChecked(true);
}

// Gives -1 when no row is checked. Browsing raises an error for that, while clearing just returns.
int FVBPropSheetVBReport::SelectedFileRow() const
{
    for (int i = 0; i < 4; ++i)
        if (OptionFormatFile[i]->isChecked())
            return i;
    return -1;
}

// The format file and the cover document are written by the sheet, so they offer Save. The HTML
// cover and the picture are only named in the definition, so they offer Clear instead.
void FVBPropSheetVBReport::OptionFormatFile_Click(int index)
{
    const QString key = OptionFormatFile[index]->property("Tag").toString();
    if (key == CVBPrintReport::constVBPropKeyIniFileName() ||
        key == CVBPrintReport::constVBPropKeyFileNameRTFCover()) {
        CommandFormatFileSave->setEnabled(true);
        CommandFormatFileClear->setEnabled(false);
    } else if (key == CVBPrintReport::constVBPropKeyFileNameHTMLCover() ||
               key == CVBPrintReport::constVBPropKeyFileNamePicture()) {
        CommandFormatFileSave->setEnabled(false);
        CommandFormatFileClear->setEnabled(true);
    } else {
        CommandFormatFileSave->setEnabled(false);
    }
}

void FVBPropSheetVBReport::OnFormatFileBrowseClick(bool bIsLoad)
{
    const VBHourglass hourglass;
    Trap([&] {
        const int row = SelectedFileRow();
        if (row < 0)
            VBRaise(381, QStringLiteral("OptionFormatFile"),
                    QStringLiteral("Invalid property array index"));
        const QString key = OptionFormatFile[row]->property("Tag").toString();
        const QString description = OptionFormatFile[row]->text();
        const QString extension = CVBPrintReport::FileExtension(key);
        const QString chosen =
            bIsLoad ? m_commDlg->ShowOpen(description, extension, QString(), QString(), false)
                    : m_commDlg->ShowSave(description, extension);
        // An empty name ends the step before the definition, the labels or the user-input mark are
        // touched.
        if (chosen.isEmpty())
            return;

        CVBPrintReport &r = VBNeed(m_report);
        CVBProps &bag = VBNeed(r.VBProps());
        const QString iniKey = CVBPrintReport::constVBPropKeyIniFileName();
        const QString coverKey = CVBPrintReport::constVBPropKeyFileNameRTFCover();
        if (key == iniKey) {
            // The current definition goes to its own file before the chosen one is used. With
            // "a.ini" current and "b.ini" chosen to load, "a.ini" is saved first and "b.ini" read
            // after; the other order would save the new settings over the old file.
            r.IniFileLoadOrSave(false, FileValue(iniKey), FileValue(coverKey), FileValue(iniKey));
            r.IniFileLoadOrSave(bIsLoad, chosen, FileValue(coverKey), FileValue(iniKey));
            // A load replaces the definition's values, so the sheet has to be filled again from
            // it.
            if (bIsLoad)
                LoadVBPrintReport(m_richTextBoxCover, r);
        } else if (key == coverKey) {
            // The same order for the cover: the old file takes the present cover before the box is
            // given another. LoadOrSaveReportCoverRTF itself skips the write when that file
            // already holds it.
            LoadOrSaveReportCoverRTF(m_richTextBoxCover, r, *m_cover, false, FileValue(coverKey));
            LoadOrSaveReportCoverRTF(m_richTextBoxCover, r, *m_cover, bIsLoad, chosen);
        } else if (key == CVBPrintReport::constVBPropKeyFileNameHTMLCover()) {
            // Nothing is read here: the bag takes the name, and the option that uses the file is
            // ticked along with it.
            bag.SetVBPropValue(VBVariant(key), VBVariant(chosen));
            CheckIsCoverWithHTML->setCheckState(Qt::Checked);
        } else if (key == CVBPrintReport::constVBPropKeyFileNamePicture()) {
            bag.SetVBPropValue(VBVariant(key), VBVariant(chosen));
            CheckIsPicturePrinted->setCheckState(Qt::Checked);
        }
        LabelFormatFile[row]->setText(chosen);
        OnUserInput();
    });
}

void FVBPropSheetVBReport::CommandFormatFileClear_Click()
{
    Trap([&] {
        const int row = SelectedFileRow();
        if (row < 0)
            return;
        const QString key = OptionFormatFile[row]->property("Tag").toString();
        // The format file and the cover document cannot be cleared, even if the button were
        // enabled for their rows.
        if (key != CVBPrintReport::constVBPropKeyFileNamePicture() &&
            key != CVBPrintReport::constVBPropKeyFileNameHTMLCover())
            return;
        const int answer = VBMsgBox::Show(
            QStringLiteral("Clear ") + OptionFormatFile[row]->text() + QStringLiteral("?"),
            vbOKCancel | 256 /* the second button is the default */, VBVersionInfo::ProductName());
        // Cancel is the default button, so pressing Enter by habit clears nothing.
        if (answer != vbOK)
            return;
        LabelFormatFile[row]->setText(QString());
        OnUserInput();
    });
}
