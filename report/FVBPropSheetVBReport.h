#pragma once

#include "CVBCommDlg.h"
#include "CVBControl.h"
#include "CVBFileINI.h"
#include "CVBForm.h"
#include "CVBPropSheet.h"
#include "CVBRichTextBox.h"
#include "VBCommonDialogControl.h"
#include "VBControlArray.h"
#include "VBReportingObject.h"
#include "VBSheetDialog.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class CVBPrintReport;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class VBRichTextBoxControl;
class VBTabStripControl;

// The "Print Options" sheet: six tabs over one report definition, which Apply (and OK) writes
// from every control before it saves the report format file and the cover document. Its rich
// text box is also where the cover document is read at start-up and written at exit, so the
// program keeps one sheet for the whole run.
class FVBPropSheetVBReport : public VBPropSheetDialog, public VBReportingObject
{
public:
    explicit FVBPropSheetVBReport(QWidget *parent = nullptr);
    ~FVBPropSheetVBReport() override;

    QString TypeName() const override { return QStringLiteral("FVBPropSheetVBReport"); }

    const std::shared_ptr<CVBRichTextBox> &VBRichTextBoxCover() const { return m_cover; }
    const std::shared_ptr<CVBForm> &VBForm() const { return m_vbForm; }
    const std::shared_ptr<CVBPropSheet> &VBPropSheet() const { return m_sheet; }
    VBRichTextBoxControl *RichTextBoxCover() const { return m_richTextBoxCover; }

    // Restores the window's placement and font and keeps the file for the save at unload.
    void SetVBFileINI(const CVBFileINIRef &rVBFileINI);
    // Fills every control from the definition, which the sheet then edits; false after a
    // reported error.
    bool LoadVBPrintReport(VBRichTextBoxControl *rRichTextBox, CVBPrintReport &rVBPrintReport);
    // Reads the cover document into the box and the definition (bIsLoad), or writes the
    // definition's cover to it. A file is written only when it would change: a cover that was
    // neither edited and applied nor read from another file keeps its bytes, and a file that
    // could not be read is never overwritten.
    void LoadOrSaveReportCoverRTF(VBRichTextBoxControl *rRichTextBox,
                                  CVBPrintReport &rVBPrintReport,
                                  CVBRichTextBox &rVBRichTextBoxCover, bool bIsLoad,
                                  const QString &sFileName);
    bool IsDirty() const { return m_sheet->IsDirty(); }

    // The rows of the Files tab: their keys, in order.
    const QStringList &FileKeys() const { return m_fileKeys; }

protected:
    bool QueryUnload() override;
    void Unload() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::shared_ptr<CVBObj> NewVBObj() const override { return m_vbForm->VBObj(); }

private:
    void BuildControls();
    int StatusBarHeight() const; // pixels
    void BuildLayoutTab(QWidget *page);
    void BuildTablesTab(QWidget *page);
    void BuildHeaderFooterTab(QWidget *page);
    void BuildCoverTab(QWidget *page);
    void BuildEnvelopeTab(QWidget *page);
    void BuildFilesTab(QWidget *page);
    void FormLoad();
    void OnUserInput();
    void CommandApply_Click();
    void CommandOK_Click();
    void CommandFont_Click(int index);
    void SetFontLabels();
    void SetToolbarTableAlignButtons(const QString &sKey);
    void ComboMarginsSet(QComboBox *rCombo, qint16 nValue, qint16 nMin, qint16 nMax);
    qint16 ComboMarginGetTwips(QComboBox *rCombo);
    void OptionPrintOrientation_Click(int index);
    void OptionEnvelopeOrientation_Click(int index);
    void ComboMarginsLeftRight_Click();
    // The cover editor.
    void LoadCoverEditor(CVBPrintReport &rVBPrintReport);
    bool SetCoverPage(VBRichTextBoxControl *rRichTextBox, CVBPrintReport &rVBPrintReport,
                      CVBRichTextBox &rVBRichTextBoxCover);
    VBObjectRef LoadPictureLocal(const QString &sFileName);
    void SetToolbarCoverButtons();
    void SetFontCoverLabel();
    void ToolbarCover_ButtonClick(const QString &sKey);
    // The focus back to the box after a button of its toolbar.
    void FocusCoverBox();
    void RichTextBoxCover_SelChange();
    // The Files tab.
    void LoadFileRows(CVBPrintReport &rVBPrintReport);
    void OptionFormatFile_Click(int index);
    void OnFormatFileBrowseClick(bool bIsLoad);
    void CommandFormatFileClear_Click();
    int SelectedFileRow() const;
    QString FileValue(const QString &sKey) const;

    std::shared_ptr<CVBForm> m_vbForm;
    std::shared_ptr<CVBPropSheet> m_sheet;
    std::shared_ptr<CVBRichTextBox> m_cover;
    std::shared_ptr<CVBControl> m_control;
    std::shared_ptr<CVBCommDlg> m_commDlg;
    CVBPrintReport *m_report = nullptr; // the host's, not owned
    CVBFileINIRef m_fileINI;
    QFont m_fontHeaderAndFooter; // working font 1
    QFont m_fontBody;            // working font 2
    QStringList m_fileKeys;

    // The cover document in the box: the file it was read from or last written to, the file
    // whose reading failed, and whether an applied edit waits to be written.
    QString m_coverFileInBox;
    QString m_coverFileUnread;
    bool m_isCoverEditApplied = false;

    QLabel *StatusBarMain = nullptr;
    VBCommonDialogControl *CommonDialogMain = nullptr;

    std::array<QRadioButton *, 2> OptionPrintOrientation{};
    QLabel *ImagePrintOrientation = nullptr;
    QComboBox *ComboMarginsTopBottom = nullptr;
    QComboBox *ComboMarginsLeftRight = nullptr;
    QCheckBox *CheckIsTableDetailPrinted = nullptr;
    QCheckBox *CheckIsTableSummaryPreceedingDetail = nullptr;
    QCheckBox *CheckIsTableSummaryFollowingDetail = nullptr;
    QCheckBox *CheckIsCoverPrinted = nullptr;
    QCheckBox *CheckIsCoverWithDate = nullptr;
    QCheckBox *CheckIsCoverWithDateRange = nullptr;
    QCheckBox *CheckIsCoverWithContactInfo = nullptr;
    QCheckBox *CheckIsCoverWithSummary = nullptr;
    QCheckBox *CheckIsCoverSeparatePage = nullptr;
    QCheckBox *CheckIsCoverWithHTML = nullptr;
    QGroupBox *FrameInvoiceNumber = nullptr;
    QCheckBox *CheckIsCoverWithInvoiceNumber = nullptr;
    QLineEdit *TextInvoiceNumber = nullptr;
    QCheckBox *CheckIsPicturePrinted = nullptr;
    QComboBox *ComboMarginTopPicture = nullptr;
    QComboBox *ComboMarginLeftPicture = nullptr;

    std::array<QLabel *, 2> LabelFont{};
    std::array<QPushButton *, 2> CommandFont{};
    QToolBar *ToolbarTableAlign = nullptr;
    QCheckBox *CheckIsTableWithGridLines = nullptr;
    QLineEdit *TextSummaryTableLabel = nullptr;
    QLabel *LabelSummaryTableLabelDefault = nullptr;
    QLineEdit *TextDetailTableLabel = nullptr;
    QLabel *LabelDetailTableLabelDefault = nullptr;
    QLineEdit *TextTotalLabel = nullptr;
    QLabel *LabelTotalLabelDefault = nullptr;

    QLineEdit *TextReportHeaderLeft = nullptr;
    QLineEdit *TextReportHeaderCenter = nullptr;
    QLineEdit *TextReportHeaderRight = nullptr;
    QLineEdit *TextReportFooterCenter = nullptr;
    QGroupBox *FrameInvoiceNumberLabel = nullptr;
    QLineEdit *TextInvoiceNumberLabel = nullptr;
    QLabel *LabelInvoiceNumberLabel = nullptr;
    QGroupBox *FrameDateLabel = nullptr;
    QLineEdit *TextDateLabel = nullptr;
    QLabel *LabelDateLabel = nullptr;
    QGroupBox *FrameDateRangeLabel = nullptr;
    QLineEdit *TextDateRangeLabel = nullptr;
    QLabel *LabelDateRangeLabel = nullptr;

    QWidget *PictureTabCoverSpacer = nullptr;
    QWidget *PictureTabCover = nullptr;
    QWidget *PictureFontCoverHeader = nullptr;
    QLabel *LabelFontCover = nullptr;
    QToolBar *ToolbarCover = nullptr;
    QWidget *PictureRTFCover = nullptr;
    VBRichTextBoxControl *m_richTextBoxCover = nullptr;

    std::array<QRadioButton *, 2> OptionEnvelopeOrientation{};
    QLabel *ImageEnvelopeOrientation = nullptr;
    QComboBox *ComboMarginTopEnvelope = nullptr;
    QComboBox *ComboMarginLeftEnvelope = nullptr;

    std::array<QRadioButton *, 4> OptionFormatFile{};
    std::array<QLabel *, 4> LabelFormatFile{};
    QPushButton *CommandFormatFileBrowse = nullptr;
    QPushButton *CommandFormatFileSave = nullptr;
    QPushButton *CommandFormatFileClear = nullptr;
};
