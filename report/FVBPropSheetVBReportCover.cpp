// The cover text editor of the print-options sheet, and the reading and writing of the cover
// document.

#include "FVBPropSheetVBReport.h"

#include "CVBFileUtils.h"
#include "CVBPrintReport.h"
#include "VBPicture.h"
#include "VBRichTextBoxControl.h"

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QToolBar>

namespace {

// Looks among the toolbar's direct children for the action whose object name is the key. The
// callers use the result without a check, so the toolbar must own actions named Left, Center and
// Right.
QAction *CoverButton(const QToolBar *toolbar, const QString &sKey)
{
    return toolbar->findChild<QAction *>(sKey, Qt::FindDirectChildrenOnly);
}

// Brings file names to one form, so that "a.rtf" and its full path compare as equal. The
// comparison is one of text: links are not resolved. An empty name stays empty, which the save
// tests before it compares.
QString AbsolutePath(const QString &sFileName)
{
    return sFileName.isEmpty() ? QString() : QFileInfo(sFileName).absoluteFilePath();
}

} // namespace

void FVBPropSheetVBReport::LoadCoverEditor(CVBPrintReport &rVBPrintReport)
{
    CVBPrintReport &r = rVBPrintReport;
    if (!r.CoverPageRTF().isEmpty()) {
        // Replacing the text would otherwise signal a change as if the user had typed. With an
        // empty cover text the box keeps what it has.
        const QSignalBlocker quiet(m_richTextBoxCover);
        m_richTextBoxCover->SetTextRTF(r.CoverPageRTF().toUtf8());
    }
    m_cover->SetIsPortraitVsLandscape(m_richTextBoxCover, r.IsPortrait());
    m_cover->SetMaxWidthFromMargins(m_richTextBoxCover, r.MarginLeftTwips().ToLong(),
                                    r.MarginRightTwips().ToLong());
    // The box's signals were blocked during the fill, so the buttons and the font label are
    // brought up to date by direct calls.
    SetToolbarCoverButtons();
    SetFontCoverLabel();
}

// A load goes from the file into the box and on into the definition; a save goes from the
// definition through the box into the file. Three members carry the state between calls: the path
// whose content the box holds, the path that exists but could not be read, and whether an edit has
// been taken into the definition since the last load or successful save.
void FVBPropSheetVBReport::LoadOrSaveReportCoverRTF(VBRichTextBoxControl *rRichTextBox,
                                                    CVBPrintReport &rVBPrintReport,
                                                    CVBRichTextBox &rVBRichTextBoxCover,
                                                    bool bIsLoad, const QString &sFileName)
{
    const VBRoutine method = VBHere();
    const QString coverKey = CVBPrintReport::constVBPropKeyFileNameRTFCover();
    // Called only once a file has been read, written or found to hold this cover already, so a
    // failed load or save leaves the former name in the bag.
    const auto setFileName = [&](const QString &sName) {
        VBNeed(rVBPrintReport.VBProps()).SetVBPropValue(VBVariant(coverKey), VBVariant(sName));
    };
    Trap(method, [&] {
        VBRichTextBoxControl &box = VBNeed(rRichTextBox);
        if (bIsLoad) {
            VBObj()->Status(QStringLiteral("Loading ") + sFileName);
            bool isRead = false;
            {
                const QSignalBlocker quiet(&box);
                isRead = rVBRichTextBoxCover.LoadFile(&box, sFileName, VBRichTextBoxControl::rtfRTF,
                                                      rVBPrintReport.CoverPageTxtDefault());
            }
            // Must come before SetCoverPage below, which can raise the flag again.
            m_isCoverEditApplied = false;
            if (isRead) {
                setFileName(sFileName);
                m_coverFileInBox = AbsolutePath(sFileName);
                m_coverFileUnread.clear();
            } else {
                // The box no longer stands for a file, so the shortcut for an unchanged file
                // cannot apply to a later save.
                m_coverFileInBox.clear();
                // A file that is there but could not be read keeps its bytes: the box holds at
                // best a part of it.
                m_coverFileUnread =
                    CVBFileUtils().IsFileExisting(sFileName) ? AbsolutePath(sFileName) : QString();
            }
            // SetCoverPage takes a modified document for a user's edit. Without this reset, a mere
            // load could count as one, and the next save would rewrite the file or be refused.
            box.document()->setModified(false);
            // Runs after a failed load too, so the definition holds the same cover as the box.
            SetCoverPage(&box, rVBPrintReport, rVBRichTextBoxCover);
        } else {
            VBObj()->Status(QStringLiteral("Saving ") + sFileName);
            // An empty cover writes nothing. This return, like those below, leaves only the
            // lambda, so the status text is still cleared at the end.
            if (rVBPrintReport.CoverPageRTF().isEmpty())
                return;
            const QString target = AbsolutePath(sFileName);
            // Say "a.rtf" exists but its load failed. Saving to "a.rtf" without an edit ends
            // quietly, with an edit it raises the error, and saving to "b.rtf" goes on, since the
            // paths differ.
            if (!target.isEmpty() && target == m_coverFileUnread) {
                if (m_isCoverEditApplied)
                    VBObj()->RaiseSWErr(
                        this, method.Name(),
                        QStringLiteral("The cover page \"%1\" could not be read, so it was not "
                                       "replaced. Save the cover under another name on the tab "
                                       "\"Files\".")
                            .arg(sFileName));
                return;
            }
            // The file already holds this cover: its own bytes stay, with whatever the box's
            // rich text cannot express.
            if (!m_isCoverEditApplied && !target.isEmpty() && target == m_coverFileInBox &&
                CVBFileUtils().IsFileExisting(sFileName)) {
                // Only the full paths are known to match, so the bag takes the name as the caller
                // spelled it.
                setFileName(sFileName);
                return;
            }
            {
                // What gets written is the cover held by the definition, so the box is filled from
                // it first, again without signals.
                const QSignalBlocker quiet(&box);
                box.SetTextRTF(rVBPrintReport.CoverPageRTF().toUtf8());
            }
            // The state moves on only after a successful write. After a failure the edit flag
            // stays up, so the next save does not take the file for up to date.
            if (rVBRichTextBoxCover.SaveFile(&box, sFileName, VBRichTextBoxControl::rtfRTF)) {
                setFileName(sFileName);
                m_coverFileInBox = target;
                m_coverFileUnread.clear();
                m_isCoverEditApplied = false;
            }
        }
    });
    VBObj()->Status(QString());
}

bool FVBPropSheetVBReport::SetCoverPage(VBRichTextBoxControl *rRichTextBox,
                                        CVBPrintReport &rVBPrintReport,
                                        CVBRichTextBox &rVBRichTextBoxCover)
{
    Q_UNUSED(rVBRichTextBoxCover);
    return Trap(false, [&] {
        VBRichTextBoxControl &box = VBNeed(rRichTextBox);
        // An edit reaches the cover file only once it has been taken into the definition.
        if (box.document()->isModified()) {
            // Stays up until a load or a successful save in LoadOrSaveReportCoverRTF. Clearing the
            // document's own mark next makes each edit count once.
            m_isCoverEditApplied = true;
            box.document()->setModified(false);
        }
        const QString picture =
            VBNeed(rVBPrintReport.VBProps())
                .VBPropValue(VBVariant(CVBPrintReport::constVBPropKeyFileNamePicture()))
                .ToString();
        // The definition receives the cover in two forms, rich and plain text, along with the
        // picture named in the bag.
        return rVBPrintReport.SetCoverPage(QString::fromUtf8(box.TextRTF()), box.Text(),
                                           LoadPictureLocal(picture));
    });
}

// An empty name is no error and gives an empty reference. A file that cannot be decoded raises
// error 481 with the reader's own reason in the text.
VBObjectRef FVBPropSheetVBReport::LoadPictureLocal(const QString &sFileName)
{
    return Trap(VBObjectRef(), [&]() -> VBObjectRef {
        if (sFileName.isEmpty())
            return {};
        QImageReader reader(sFileName);
        const QImage image = reader.read();
        if (image.isNull())
            VBRaise(
                481, QStringLiteral("LoadPicture"),
                QStringLiteral("Invalid picture: %1 (%2)").arg(sFileName, reader.errorString()));
        return std::make_shared<VBPicture>(image);
    });
}

void FVBPropSheetVBReport::SetToolbarCoverButtons()
{
    const VBRoutine method = VBHere();
    Trap(method, [&] {
        const char *keys[] = {"Left", "Center", "Right"};
        // All three go off first, so a selection without a single alignment, or with an unexpected
        // one, leaves no button pressed.
        for (const char *key : keys)
            CoverButton(ToolbarCover, QString::fromLatin1(key))->setChecked(false);
        const VBVariant alignment = m_richTextBoxCover->SelAlignment();
        if (alignment.IsNull())
            return;
        switch (alignment.ToLong()) {
        case VBRichTextBoxControl::rtfLeft:
            CoverButton(ToolbarCover, QStringLiteral("Left"))->setChecked(true);
            break;
        case VBRichTextBoxControl::rtfCenter:
            CoverButton(ToolbarCover, QStringLiteral("Center"))->setChecked(true);
            break;
        case VBRichTextBoxControl::rtfRight:
            CoverButton(ToolbarCover, QStringLiteral("Right"))->setChecked(true);
            break;
        default:
            Assert(method);
        }
        ToolbarCover->update();
    });
}

void FVBPropSheetVBReport::SetFontCoverLabel()
{
    Trap("RichTextBoxCover_SelChange", [&] {
        // Emptied before the font is asked for, so the name of an earlier selection does not
        // remain when there is no single font to show.
        LabelFontCover->setText(QString());
        // The box's support object asserts a selection of mixed fonts under its own name.
        const std::optional<QFont> font = m_cover->SelFont(m_richTextBoxCover);
        if (!font) {
            Assert("RichTextBoxCover_SelChange");
            return;
        }
        LabelFontCover->setText(m_sheet->FontLabel(*font));
    });
}

void FVBPropSheetVBReport::RichTextBoxCover_SelChange()
{
    Trap([&] {
        SetFontCoverLabel();
        SetToolbarCoverButtons();
    });
}

void FVBPropSheetVBReport::FocusCoverBox()
{
    // Only while its page shows: the font dialog runs events of its own, among which another
    // tab may have come up, and a focus on a page under it would take keys unseen.
    if (m_richTextBoxCover->isVisibleTo(this))
        m_richTextBoxCover->setFocus();
}

void FVBPropSheetVBReport::ToolbarCover_ButtonClick(const QString &sKey)
{
    const VBRoutine method = VBHere();
    Trap(method, [&] {
        VBRichTextBoxControl &box = *m_richTextBoxCover;
        if (sKey == QLatin1String("Left") || sKey == QLatin1String("Center") ||
            sKey == QLatin1String("Right")) {
            box.SetSelAlignment(sKey == QLatin1String("Left")     ? VBRichTextBoxControl::rtfLeft
                                : sKey == QLatin1String("Center") ? VBRichTextBoxControl::rtfCenter
                                                                  : VBRichTextBoxControl::rtfRight);
            // The buttons are set from the box, not from the click: clicking a checked Left button
            // would flip it off, though the text is still left-aligned.
            SetToolbarCoverButtons();
            FocusCoverBox();
        } else if (sKey == QLatin1String("Font")) {
            std::optional<QFont> start = m_cover->SelFont(&box);
            // A selection of mixed fonts has no font to start the dialog with, so the
            // application's default font stands in.
            if (!start) {
                Assert(method);
                start = QFont();
            }
            const QFont chosen = m_commDlg->ShowFont(*start, 3);
            // A choice equal to the start font changes nothing and is not reported as user input.
            if (!m_control->IsFontsEqual(chosen, *start)) {
                m_cover->SetSelFont(&box, chosen);
                OnUserInput();
            }
            // The box is asked again, because the label may name the chosen font only if the
            // selection now has a single one.
            const std::optional<QFont> now = m_cover->SelFont(&box);
            LabelFontCover->setText(now ? m_sheet->FontLabel(chosen) : QString());
            SetToolbarCoverButtons();
            FocusCoverBox();
        } else {
            Assert(method);
        }
    });
}
