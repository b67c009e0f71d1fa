/*
 * Runs the printer, font, open and save dialogs through one bound control and turns their outcomes
 * into plain results. Open, save and both printer methods go through Action, which tells
 * completion, cancel and failure apart; ShowFont makes the same distinction itself. Open and save
 * fill in the control's properties, run it, check the choice and only then remember its folder in
 * the settings file. The control keeps its properties between calls, so each method sets the ones
 * it relies on. SetCommonDialog has to come before any dialog is shown.
 */
#include "CVBCommDlg.h"

#include "CVBFileUtils.h"
#include "CVBPrinter.h"
#include "CVBString.h"
#include "VBApp.h"
#include "VBCommonDialogControl.h"
#include "VBMsgBox.h"
#include "VBPrinterPlatform.h"
#include "VBSaveFolders.h"
#include "VBTrap.h"

#include <optional>

namespace {

constexpr qint32 cdlOFNHideReadOnly = 0x4;
// Not set before the dialog but read back after it: it reports that the chosen name has another
// extension than DefaultExt.
constexpr qint32 cdlOFNExtensionDifferent = 0x400;
constexpr qint32 cdlOFNFileMustExist = 0x1000;
constexpr qint32 cdlOFNNoReadOnlyReturn = 0x8000;
constexpr qint32 cdlCFEffects = 0x100;
constexpr qint32 cdlCFForceFontExist = 0x10000;
// Makes No the preset button of the replace question, so that a hasty Enter does not overwrite a
// file.
constexpr int vbDefaultButton2 = 256;

// The runtime error that body raised, if any: a cancel is an answer here, not a failure.
template <class F> std::optional<VBErr> Attempt(F &&body)
{
    try {
        body();
    } catch (...) {
        // Has to be called inside the handler, while there still is a current exception to
        // convert.
        return VBErrFromCurrentException();
    }
    return std::nullopt;
}

// Builds description and pattern parted by a bar: "Text files" with "txt" gives "Text files
// (*.txt)|*.txt", and an empty extension gives the pattern "*.*".
QString FilterFor(const QString &sFileDescription, const QString &sFileDefaultExt)
{
    const QString pattern =
        sFileDefaultExt.isEmpty() ? QStringLiteral("*.*") : QStringLiteral("*.") + sFileDefaultExt;
    return sFileDescription + QStringLiteral(" (") + pattern + QStringLiteral(")|") + pattern;
}

} // namespace

CVBCommDlg::CVBCommDlg()
    : StrConfirmFileReplace(
          QStringLiteral("This file already exists.\r\n\r\nReplace existing file?"))
{
    VBObj();
}

CVBCommDlg::~CVBCommDlg() = default;

void CVBCommDlg::SetCommonDialog(VBCommonDialogControl *rCommonDialog)
{
    Trap(QStringLiteral("CommonDialog"), [&] {
        m_commonDialog = rCommonDialog;
        // Action reads the absence of an error as completion, so without this a cancelled dialog
        // would count as 1.
        VBNeed(rCommonDialog).CancelError = true;
    });
}

qint16 CVBCommDlg::Action(int nAction)
{
    return Trap(qint16(0), [&] {
        VBCommonDialogControl &dialog = VBNeed(m_commonDialog.data());
        const std::optional<VBErr> err = Attempt([&] { dialog.SetAction(nAction); });
        if (!err)
            return qint16(1);
        if (err->Number == VBCommonDialogControl::cdlCancel)
            return qint16(2);
        // Anything but a cancel is raised again for the enclosing Trap, whose fallback makes the
        // result 0.
        throw VBRuntimeError(*err);
    });
}

qint16 CVBCommDlg::ShowPrinter()
{
    // Taken outside the lambda, so that Trap and the asserts below all report the same routine.
    const VBRoutine method = VBHere();
    return Trap(method, qint16(2), [&] {
        // A missing printer and a missing driver both give 2, so a caller sees them as a cancel
        // and the dialog never opens.
        if (VBPrinterPlatform::Current().PrinterCount() == 0) {
            Assert(method);
            return qint16(2);
        }
        if (!CVBPrinter().IsPrinterDriverInstalled()) {
            Assert(method);
            return qint16(2);
        }
        return Action(5);
    });
}

qint16 CVBCommDlg::ShowPrinterPages()
{
    // The 2 here is only this Trap's own fallback; a failure inside the dialog is already turned
    // into 0 by Action.
    return Trap(VBHere(), qint16(2), [&] { return Action(5); });
}

QFont CVBCommDlg::ShowFont(const QFont &rStdFontInit, qint32 nFlagPrinterOrScreenOrBoth)
{
    // Starts as the caller's font and is replaced only at the very end, so a cancel or an error
    // midway returns the initial font whole.
    QFont result = rStdFontInit;
    Trap([&] {
        VBCommonDialogControl &dialog = VBNeed(m_commonDialog.data());
        dialog.CancelError = true;
        dialog.FontBold = rStdFontInit.bold();
        dialog.FontItalic = rStdFontInit.italic();
        dialog.FontName = rStdFontInit.family();
        dialog.FontSize = rStdFontInit.pointSizeF();
        dialog.FontStrikethru = rStdFontInit.strikeOut();
        dialog.FontUnderline = rStdFontInit.underline();
        // The bits are added, not or-ed, so the caller's flag must hold neither of them: 0x100
        // passed in would give 0x10200 and lose the effects bit.
        dialog.Flags = nFlagPrinterOrScreenOrBoth + (cdlCFForceFontExist | cdlCFEffects);
        const std::optional<VBErr> err = Attempt([&] { dialog.ShowFont(); });
        if (err && err->Number == VBCommonDialogControl::cdlCancel)
            return;
        if (err)
            throw VBRuntimeError(*err);
        QFont chosen(dialog.FontName);
        // Qt reports -1 as the point size of a font sized in pixels and refuses sizes of zero or
        // less, so such a value leaves the new font at its default size.
        if (dialog.FontSize > 0)
            chosen.setPointSizeF(dialog.FontSize);
        chosen.setBold(dialog.FontBold);
        chosen.setItalic(dialog.FontItalic);
        chosen.setStrikeOut(dialog.FontStrikethru);
        chosen.setUnderline(dialog.FontUnderline);
        result = chosen;
    });
    return result;
}

QString CVBCommDlg::ShowOpen(const QString &sFileDescription, const QString &sFileDefaultExt,
                             const QString &sFileTitle, const QString &sInitDir,
                             bool bIsFileDefaultExtRqd)
{
    return Trap(QString(), [&] {
        VBCommonDialogControl &dialog = VBNeed(m_commonDialog.data());
        dialog.InitDir.clear();
        dialog.Filter.clear();
        dialog.FileName.clear();
        dialog.Flags = 0;
        dialog.Flags |= cdlOFNFileMustExist | cdlOFNHideReadOnly;
        dialog.CancelError = true;
        // A folder given by the caller is used as it stands; only the remembered one passes
        // through StartFolder, which falls back when it is gone.
        dialog.InitDir = !sInitDir.isEmpty() ? sInitDir
                                             : VBSaveFolders::StartFolder(VBSaveFolders::LastUsed(
                                                   m_fileINI.get(), sFileDefaultExt));
        dialog.FileName = sFileTitle;
        dialog.Filter = FilterFor(sFileDescription, sFileDefaultExt);
        dialog.DefaultExt = sFileDefaultExt;
        // A cancel gives "" even when a file title was offered: the title was never chosen.
        if (Action(1) != 1)
            return QString();
        // Enforced only when the caller both names an extension and requires it: with "txt"
        // required, choosing notes.doc shows the message and returns "".
        if ((dialog.Flags & cdlOFNExtensionDifferent) && !sFileDefaultExt.isEmpty() &&
            bIsFileDefaultExtRqd) {
            VBMsgBox::Show(QStringLiteral("Invalid file name extension;  it must be:  ") +
                               sFileDefaultExt,
                           vbOKCancel, VBApp::Title());
            return QString();
        }
        // A title offered is also a demand: another file name is refused. Only the title is
        // compared, not the path, so the file may lie in any folder.
        if (!sFileTitle.isEmpty() &&
            !CVBString().IsEqual(dialog.FileTitle, sFileTitle, false, true)) {
            VBMsgBox::Show(QStringLiteral("Invalid file name;  it must be:  ") + sFileTitle,
                           vbOKCancel, VBApp::Title());
            return QString();
        }
        // Reached only by an accepted choice, so a refused file does not change where the next
        // dialog opens.
        VBSaveFolders::Remember(m_fileINI.get(), sFileDefaultExt, dialog.FileName);
        return dialog.FileName;
    });
}

QString CVBCommDlg::ShowSave(const QString &sFileDescription, const QString &sFileDefaultExt,
                             const QString &sFileTitle)
{
    return Trap(QString(), [&] {
        VBCommonDialogControl &dialog = VBNeed(m_commonDialog.data());
        // No bit of an earlier dialog on the same control reaches this one.
        dialog.Flags = 0;
        dialog.Flags |= cdlOFNNoReadOnlyReturn | cdlOFNHideReadOnly;
        dialog.CancelError = true;
        dialog.InitDir =
            VBSaveFolders::StartFolder(VBSaveFolders::LastUsed(m_fileINI.get(), sFileDefaultExt));
        // The extension is added after cleaning, and only to a name that is left: "A/B" with "txt"
        // proposes "A-B.txt", while "..." proposes an empty name rather than ".txt".
        QString name = VBSaveFolders::FileTitle(sFileTitle);
        if (!name.isEmpty() && !sFileDefaultExt.isEmpty())
            name += QLatin1Char('.') + sFileDefaultExt;
        dialog.FileName = name;
        dialog.Filter = FilterFor(sFileDescription, sFileDefaultExt);
        dialog.DefaultExt = sFileDefaultExt;
        // The name proposed is no answer: only a name chosen is.
        if (Action(2) != 1)
            return QString();
        // The question is asked here, after the dialog has closed, so No ends the save with ""
        // instead of returning to the dialog.
        if (CVBFileUtils().IsFileExisting(dialog.FileName)) {
            const int answer =
                VBMsgBox::Show(dialog.FileName + QStringLiteral("\r\n") + StrConfirmFileReplace,
                               vbYesNo | vbExclamation | vbDefaultButton2, VBApp::Title());
            if (answer == vbNo)
                return QString();
        }
        // Kept per extension, and only once a replacement has been agreed to.
        VBSaveFolders::Remember(m_fileINI.get(), sFileDefaultExt, dialog.FileName);
        return dialog.FileName;
    });
}
