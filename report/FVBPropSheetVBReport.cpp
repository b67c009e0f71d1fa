/*
 * Builds and runs a tabbed sheet that edits the options of one print report. LoadVBPrintReport
 * copies the report's values into the controls and keeps the report; the user then changes
 * controls and working fonts, and CommandApply_Click writes them back and saves the files. While
 * controls are filled by code, the loading flag of m_sheet is up, because several of their signals
 * end in OnUserInput just as the user's edits do. Margins travel as twips in the item data of the
 * lists, with labels in inches for display. The cover editor follows the page orientation and the
 * left and right margins.
 */
#include "FVBPropSheetVBReport.h"

#include "CVBPrintReport.h"
#include "CVBPropInfos.h"
#include "VBCommonDialogControl.h"
#include "VBFormat.h"
#include "VBHourglass_p.h"
#include "VBPicture.h"
#include "VBRichTextBoxControl.h"
#include "VBTabStripControl.h"
#include "VBTwips.h"
#include "VBWidgetPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The lists show the step number times 0.5, so 770 twips read as 0.5 and 1540 as 1.
// ComboMarginsSet divides by 15.4 to label a margin between steps on the same scale, so the two
// figures must change together.
constexpr int kMarginStepTwips = 770; // labelled as half an inch
// The last step is 40 * 770 = 30800 twips, which still fits the 16-bit integers the margin methods
// pass around; 43 steps would already exceed 32767.
constexpr int kMarginSteps = 40;

// The parent must already have a layout, since the frame is added through it. The frame gets a
// vertical layout of its own at once, so that Add and further frames can be used on it straight
// away.
QGroupBox *NewFrame(QWidget *parent, const QString &sCaption, const QString &sName = {})
{
    auto *frame = new QGroupBox(sCaption, parent);
    frame->setObjectName(sName);
    new QVBoxLayout(frame);
    parent->layout()->addWidget(frame);
    return frame;
}

// Names the control and appends it to the parent's layout, so the order of the calls is the order
// on the page. The concrete type is handed back, which lets the callers create, name and store a
// control in one statement. A parent without a layout cannot be used here.
template <class W> W *Add(QWidget *parent, W *w, const QString &sName)
{
    w->setObjectName(sName);
    parent->layout()->addWidget(w);
    return w;
}

QCheckBox *NewCheck(QWidget *parent, const QString &sCaption, const QString &sName)
{
    return Add(parent, new QCheckBox(sCaption, parent), sName);
}

QLabel *NewBoxedLabel(QWidget *parent, const QString &sName)
{
    auto *label = Add(parent, new QLabel(parent), sName);
    label->setFrameShape(QFrame::Box);
    return label;
}

// The outline of a page, turned with the orientation: it sits in a square of its own, outside
// the layout, so that turning it changes its shape.
QLabel *NewPagePicture(QWidget *parent, const QString &sName)
{
    auto *holder = Add(parent, new QWidget(parent), QString());
    // The square's side equals the longer edge of the picture, so the outline fits whether it
    // stands at 510 by 660 or lies at 660 by 510, and the surrounding controls do not move when it
    // turns.
    holder->setFixedSize(VBTwips::ToPixels(660), VBTwips::ToPixels(660));
    auto *picture = new QLabel(holder);
    picture->setObjectName(sName);
    picture->setFrameShape(QFrame::Box);
    picture->resize(VBTwips::ToPixels(510), VBTwips::ToPixels(660));
    return picture;
}

// A toolbar button that stays pressed, found by its key.
QAction *NewKeyedButton(QToolBar *toolbar, const QString &sKey, const QString &sCaption,
                        const QString &sToolTip)
{
    // The toolbar becomes the parent of the action it creates, which is what lets Button find it
    // among the direct children. The caller decides whether the button is checkable.
    QAction *action = toolbar->addAction(sCaption);
    action->setObjectName(sKey);
    action->setToolTip(sToolTip);
    return action;
}

QAction *Button(const QToolBar *toolbar, const QString &sKey)
{
    // Gives null for a key that no button of this toolbar carries. CommandApply_Click uses the
    // result unchecked, so its keys must stay the same as those in BuildTablesTab.
    return toolbar->findChild<QAction *>(sKey, Qt::FindDirectChildrenOnly);
}

// A caption and its list side by side in a frame.
QComboBox *NewLabelledCombo(QWidget *frame, const QString &sCaption, const QString &sName)
{
    QWidget *row = VBSheetDialog::NewBox(frame, true);
    Add(row, new QLabel(sCaption, row), QString());
    auto *combo = Add(row, new QComboBox(row), sName);
    // Item 1 is the list, added after its caption, so the list takes the spare width. The cast
    // relies on NewBox giving the row a box layout.
    static_cast<QBoxLayout *>(row->layout())->setStretch(1, 1);
    return combo;
}

bool IsChecked(const QCheckBox *box)
{
    // A box in the partial state counts as not checked here, whereas QCheckBox::isChecked would
    // report it as checked.
    return box->checkState() == Qt::Checked;
}

// A stored number as the 16-bit integer a margin list works with; Overflow (6) beyond it.
qint16 Twips16(const VBVariant &v)
{
    const qint32 value = v.ToLong();
    // The range is tested before the cast because narrowing would wrap silently: 40000 would come
    // out as -25536 and be taken for a negative margin.
    if (value < -32768 || value > 32767)
        VBRaise(6, QStringLiteral("FVBPropSheetVBReport"), QStringLiteral("Overflow"));
    return static_cast<qint16>(value);
}

} // namespace

FVBPropSheetVBReport::FVBPropSheetVBReport(QWidget *parent)
    : VBPropSheetDialog(parent)
    , m_vbForm(std::make_shared<CVBForm>())
    , m_sheet(std::make_shared<CVBPropSheet>())
    , m_cover(std::make_shared<CVBRichTextBox>())
    , m_control(std::make_shared<CVBControl>())
    , m_commDlg(std::make_shared<CVBCommDlg>())
{
    setObjectName(TypeName());
    setWindowTitle(QStringLiteral("Print Options"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // What the support objects report reaches the sheet's hosts through the sheet's reporter,
    // a failed write of the cover among it.
    for (const std::shared_ptr<CVBObj> &obj :
         {m_sheet->VBObj(), m_cover->VBObj(), m_control->VBObj(), m_commDlg->VBObj()})
        obj->VBObjEventListener = m_vbForm->VBObj();
    // The controls come first, since FormLoad hands the buttons, the tab strip and the cover
    // editor to the support objects.
    BuildControls();
    FormLoad();
}

FVBPropSheetVBReport::~FVBPropSheetVBReport() = default;

void FVBPropSheetVBReport::BuildControls()
{
    BuildSheetFrame(5895, 6045);
    StatusBarMain = new QLabel(this);
    StatusBarMain->setObjectName(QStringLiteral("StatusBarMain"));
    CommonDialogMain = new VBCommonDialogControl(this);
    connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
    // Cancel goes straight to m_sheet and never through CommandApply_Click, so the report keeps
    // the values of the last Apply.
    connect(CommandCancel, &QPushButton::clicked, this, [this] { m_sheet->OnClickCancel(); });
    connect(CommandApply, &QPushButton::clicked, this, [this] { CommandApply_Click(); });
    connect(TabStripMain, &VBTabStripControl::Click, this,
            [this] { m_sheet->OnClickTabStrip(TabStripMain, &PictureTab); });

    // The order of these rows is the page number: row 0 belongs to NewPage(0) below, row 5 to
    // NewPage(5). A tab that is inserted or moved needs the same change in the calls that build
    // the pages.
    AddSheetTabs({
        {"Layout", "PrintLayout", "Orientation and Layout"},
        {"Tables, Font", "PrintTable", "Itemized and Summary Table Formats"},
        {"Header, Footer, Labels", "PrintHeaderFooter", "Header and Footer Content and Font"},
        {"Cover Text (RTF)", "PrintCoverPage", "Cover Page Content and Format"},
        {"Envelope", "", "Envelope Layout"},
        {"Files", "FormatFiles", "Select Format Files"},
    });
    BuildLayoutTab(NewPage(0));
    BuildTablesTab(NewPage(1));
    BuildHeaderFooterTab(NewPage(2));
    BuildCoverTab(NewPage(3));
    BuildEnvelopeTab(NewPage(4));
    BuildFilesTab(NewPage(5));
    FitToPages(StatusBarHeight());

    // These searches find just the controls that exist by now, so they must follow the building of
    // the pages; a check box, text line or list added later would not report its changes.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::clicked, this, [this] { OnUserInput(); });
    // Unlike clicked and activated, textChanged is also sent when code sets the text. Filling the
    // lines therefore has to happen while the loading flag is up, or a fresh report would look
    // edited.
    for (QLineEdit *text : findChildren<QLineEdit *>())
        connect(text, &QLineEdit::textChanged, this, [this] { OnUserInput(); });
    for (QComboBox *combo : findChildren<QComboBox *>())
        connect(combo, &QComboBox::activated, this, [this] { OnUserInput(); });
    // This follows the index however it changes, while the activated signal above answers only to
    // the user. The cover editor must be resized in both cases, but only a user's choice is an
    // edit.
    connect(ComboMarginsLeftRight, &QComboBox::currentIndexChanged, this,
            [this] { ComboMarginsLeftRight_Click(); });
}

// Lays the page out in two columns: orientation, margins and picture on the left, the tables and
// the cover page on the right. Nothing is filled in here; the lists stay empty until
// ComboMarginsSet runs during a load.
void FVBPropSheetVBReport::BuildLayoutTab(QWidget *page)
{
    const auto [left, right] = NewColumns(page);
    QGroupBox *orientation = NewFrame(left, QStringLiteral("Orientation:"));
    QWidget *orientationRow = NewBox(orientation, true);
    QWidget *options = NewBox(orientationRow, false);
    const char *captions[] = {"Portrait", "Landscape"};
    for (int i = 0; i < 2; ++i) {
        OptionPrintOrientation[i] =
            Add(options, new QRadioButton(QString::fromLatin1(captions[i]), options),
                QStringLiteral("OptionPrintOrientation%1").arg(i));
        // Moving from Portrait to Landscape sends toggled(false) from button 0 and toggled(true)
        // from button 1. Acting on the true one alone runs the handler once, with the index of the
        // new choice. Both buttons share one parent, which is what makes them exclude each other.
        connect(OptionPrintOrientation[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionPrintOrientation_Click(i);
        });
    }
    ImagePrintOrientation = NewPagePicture(orientationRow, QStringLiteral("ImagePrintOrientation"));

    QGroupBox *margins = NewFrame(left, QStringLiteral("Margins:"));
    ComboMarginsTopBottom = NewLabelledCombo(margins, QStringLiteral("Top and Bottom:"),
                                             QStringLiteral("ComboMarginsTopBottom"));
    ComboMarginsLeftRight = NewLabelledCombo(margins, QStringLiteral("Left and Right:"),
                                             QStringLiteral("ComboMarginsLeftRight"));

    QGroupBox *picture = NewFrame(left, QStringLiteral("Picture File"));
    CheckIsPicturePrinted = NewCheck(picture, QStringLiteral("Print Picture File"),
                                     QStringLiteral("CheckIsPicturePrinted"));
    ComboMarginTopPicture = NewLabelledCombo(picture, QStringLiteral("Top Margin:"),
                                             QStringLiteral("ComboMarginTopPicture"));
    ComboMarginLeftPicture = NewLabelledCombo(picture, QStringLiteral("Left Margin:"),
                                              QStringLiteral("ComboMarginLeftPicture"));

    QGroupBox *detail = NewFrame(right, QStringLiteral("Itemized Table:"));
    CheckIsTableDetailPrinted = NewCheck(detail, QStringLiteral("Print Itemized Table"),
                                         QStringLiteral("CheckIsTableDetailPrinted"));
    CheckIsTableSummaryPreceedingDetail =
        NewCheck(detail, QStringLiteral("Print Summary Table Before Itemized Table"),
                 QStringLiteral("CheckIsTableSummaryPreceedingDetail"));
    CheckIsTableSummaryFollowingDetail =
        NewCheck(detail, QStringLiteral("Print Summary Table After Itemized Table"),
                 QStringLiteral("CheckIsTableSummaryFollowingDetail"));

    QGroupBox *cover = NewFrame(right, QStringLiteral("Cover Page Format:"));
    const auto [coverLeft, coverRight] = NewColumns(cover);
    CheckIsCoverPrinted = NewCheck(coverLeft, QStringLiteral("Cover Page Rich Text"),
                                   QStringLiteral("CheckIsCoverPrinted"));
    CheckIsCoverWithDate =
        NewCheck(coverLeft, QStringLiteral("Today's Date"), QStringLiteral("CheckIsCoverWithDate"));
    CheckIsCoverWithDateRange = NewCheck(coverLeft, QStringLiteral("Date Range"),
                                         QStringLiteral("CheckIsCoverWithDateRange"));
    CheckIsCoverWithContactInfo = NewCheck(coverLeft, QStringLiteral("Contact Information"),
                                           QStringLiteral("CheckIsCoverWithContactInfo"));
    CheckIsCoverWithSummary = NewCheck(coverRight, QStringLiteral("Summary Table"),
                                       QStringLiteral("CheckIsCoverWithSummary"));
    CheckIsCoverSeparatePage = NewCheck(coverRight, QStringLiteral("Print on Separate Page"),
                                        QStringLiteral("CheckIsCoverSeparatePage"));
    CheckIsCoverWithHTML = NewCheck(coverRight, QStringLiteral("Load HTML Cover Page File"),
                                    QStringLiteral("CheckIsCoverWithHTML"));
    // The frame has no caption yet; LoadVBPrintReport titles it with the report's own label for
    // the number.
    FrameInvoiceNumber = NewFrame(cover, QString(), QStringLiteral("FrameInvoiceNumber"));
    QWidget *numberRow = NewBox(FrameInvoiceNumber, true);
    CheckIsCoverWithInvoiceNumber =
        NewCheck(numberRow, QString(), QStringLiteral("CheckIsCoverWithInvoiceNumber"));
    CheckIsCoverWithInvoiceNumber->setToolTip(QStringLiteral("Invoice Number"));
    TextInvoiceNumber =
        Add(numberRow, new QLineEdit(numberRow), QStringLiteral("TextInvoiceNumber"));
}

// Builds the table page with the body font, alignment and grid lines on the left, and three label
// texts on the right, each with a line below it for the default. The font button made here is
// connected later, in BuildHeaderFooterTab.
void FVBPropSheetVBReport::BuildTablesTab(QWidget *page)
{
    const auto [left, right] = NewColumns(page);
    QGroupBox *font = NewFrame(left, QStringLiteral("Font:"));
    // Index 1 stands for the body font and index 0 for the header and footer font.
    // CommandFont_Click and SetFontLabels use the same numbering although the two sets of controls
    // sit on different tabs.
    LabelFont[1] = NewBoxedLabel(font, QStringLiteral("LabelFont1"));
    CommandFont[1] = Add(font, new QPushButton(QStringLiteral("&Font ..."), font),
                         QStringLiteral("CommandFont1"));

    QGroupBox *align = NewFrame(left, QStringLiteral("Alignment:"));
    ToolbarTableAlign = Add(align, new QToolBar(align), QStringLiteral("ToolbarTableAlign"));
    for (const char *key : {"Left", "Center", "Right"}) {
        const QString k = QString::fromLatin1(key);
        QAction *button = NewKeyedButton(ToolbarTableAlign, k, k, k);
        button->setCheckable(true);
        // The triggered signal comes from the user and not from setChecked, so pressing buttons by
        // code neither loops back here nor counts as input. Clicking the pressed button makes Qt
        // release it first; the call below presses it again, so one alignment stays chosen.
        connect(button, &QAction::triggered, this, [this, k] {
            SetToolbarTableAlignButtons(k);
            OnUserInput();
        });
    }

    QGroupBox *grid = NewFrame(left, QStringLiteral("Grid Lines:"));
    CheckIsTableWithGridLines =
        NewCheck(grid, QStringLiteral("Vertical"), QStringLiteral("CheckIsTableWithGridLines"));

    // Creates one frame and stores its two controls in the members passed by reference. The name
    // forms the object names: TotalLabel gives TextTotalLabel for the line and
    // LabelTotalLabelDefault for the text under it.
    const auto labelFrame = [&](const char *caption, const QString &name, QLineEdit *&text,
                                QLabel *&def) {
        QGroupBox *frame = NewFrame(right, QString::fromLatin1(caption));
        text = Add(frame, new QLineEdit(frame), QStringLiteral("Text") + name);
        def = Add(frame, new QLabel(frame), QStringLiteral("Label") + name + "Default");
    };
    labelFrame("Summary Table Label:", QStringLiteral("SummaryTableLabel"), TextSummaryTableLabel,
               LabelSummaryTableLabelDefault);
    labelFrame("Itemized Table Label:", QStringLiteral("DetailTableLabel"), TextDetailTableLabel,
               LabelDetailTableLabelDefault);
    labelFrame("Total Label:", QStringLiteral("TotalLabel"), TextTotalLabel,
               LabelTotalLabelDefault);
}

void FVBPropSheetVBReport::BuildHeaderFooterTab(QWidget *page)
{
    const auto [left, right] = NewColumns(page);
    QGroupBox *header = NewFrame(left, QStringLiteral("Header:"));
    QWidget *headerRow = NewBox(header, true);
    TextReportHeaderLeft =
        Add(headerRow, new QLineEdit(headerRow), QStringLiteral("TextReportHeaderLeft"));
    TextReportHeaderCenter =
        Add(headerRow, new QLineEdit(headerRow), QStringLiteral("TextReportHeaderCenter"));
    TextReportHeaderRight =
        Add(headerRow, new QLineEdit(headerRow), QStringLiteral("TextReportHeaderRight"));
    TextReportHeaderCenter->setAlignment(Qt::AlignHCenter);
    TextReportHeaderRight->setAlignment(Qt::AlignRight);

    QGroupBox *footer = NewFrame(left, QStringLiteral("Footer:"));
    QWidget *footerRow = NewBox(footer, true);
    // The date and the page number are shown as fixed placeholders at the two ends of the footer.
    // Only the centre text is an input, and only that is written back on Apply.
    NewBoxedLabel(footerRow, QString())->setText(QStringLiteral("[Date]"));
    TextReportFooterCenter =
        Add(footerRow, new QLineEdit(footerRow), QStringLiteral("TextReportFooterCenter"));
    TextReportFooterCenter->setAlignment(Qt::AlignHCenter);
    NewBoxedLabel(footerRow, QString())->setText(QStringLiteral("[Page #]"));

    QGroupBox *font = NewFrame(left, QStringLiteral("Font:"));
    LabelFont[0] = NewBoxedLabel(font, QStringLiteral("LabelFont0"));
    CommandFont[0] = Add(font, new QPushButton(QStringLiteral("&Font ..."), font),
                         QStringLiteral("CommandFont0"));
    // Connects both font buttons, including the one on the tables page, so BuildTablesTab must
    // have run before this method.
    for (int i = 0; i < 2; ++i)
        connect(CommandFont[i], &QPushButton::clicked, this, [this, i] { CommandFont_Click(i); });

    // Like the helper of the tables page, but the frame is stored too: its caption and the default
    // line depend on the report and are set during the load.
    const auto labelFrame = [&](const QString &name, QGroupBox *&frame, QLineEdit *&text,
                                QLabel *&label) {
        frame = NewFrame(right, QString(), QStringLiteral("Frame") + name);
        text = Add(frame, new QLineEdit(frame), QStringLiteral("Text") + name);
        label = Add(frame, new QLabel(frame), QStringLiteral("Label") + name);
    };
    labelFrame(QStringLiteral("InvoiceNumberLabel"), FrameInvoiceNumberLabel,
               TextInvoiceNumberLabel, LabelInvoiceNumberLabel);
    labelFrame(QStringLiteral("DateLabel"), FrameDateLabel, TextDateLabel, LabelDateLabel);
    labelFrame(QStringLiteral("DateRangeLabel"), FrameDateRangeLabel, TextDateRangeLabel,
               LabelDateRangeLabel);
}

// Stacks a thin black spacer, the format bar and a grey area that holds the editor. Margins and
// spacing are zero, so the spacer and the cover area fill the page from edge to edge.
void FVBPropSheetVBReport::BuildCoverTab(QWidget *page)
{
    page->layout()->setContentsMargins(0, 0, 0, 0);
    page->layout()->setSpacing(0);
    PictureTabCoverSpacer = Add(page, new QWidget(page), QStringLiteral("PictureTabCoverSpacer"));
    PictureTabCoverSpacer->setFixedHeight(VBTwips::ToPixels(45));
    PictureTabCoverSpacer->setStyleSheet(QStringLiteral("background: black"));
    PictureTabCover = Add(page, new QWidget(page), QStringLiteral("PictureTabCover"));
    PictureTabCover->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *coverLayout = new QVBoxLayout(PictureTabCover);
    coverLayout->setContentsMargins(0, 0, 0, 0);
    coverLayout->setSpacing(0);

    // The format bar is a bar of the sheet: it takes the sheet's colours, light or dark.
    PictureFontCoverHeader = Add(PictureTabCover, new QWidget(PictureTabCover),
                                 QStringLiteral("PictureFontCoverHeader"));
    new QHBoxLayout(PictureFontCoverHeader);
    LabelFontCover = NewBoxedLabel(PictureFontCoverHeader, QStringLiteral("LabelFontCover"));
    ToolbarCover = Add(PictureFontCoverHeader, new QToolBar(PictureFontCoverHeader),
                       QStringLiteral("ToolbarCover"));
    NewKeyedButton(ToolbarCover, QStringLiteral("Font"), QStringLiteral("Font"),
                   QStringLiteral("Font"));
    NewKeyedButton(ToolbarCover, QStringLiteral("Left"), QStringLiteral("Left"),
                   QStringLiteral("Left Align"));
    NewKeyedButton(ToolbarCover, QStringLiteral("Center"), QStringLiteral("Center"),
                   QStringLiteral("Center"));
    NewKeyedButton(ToolbarCover, QStringLiteral("Right"), QStringLiteral("Right"),
                   QStringLiteral("Right Align"));
    for (QAction *button : ToolbarCover->actions()) {
        // The alignment buttons can stay pressed to show the state of the text; Font is a plain
        // command and has no state to show.
        button->setCheckable(button->objectName() != QLatin1String("Font"));
        const QString key = button->objectName();
        connect(button, &QAction::triggered, this, [this, key] { ToolbarCover_ButtonClick(key); });
    }

    PictureRTFCover =
        Add(PictureTabCover, new QWidget(PictureTabCover), QStringLiteral("PictureRTFCover"));
    PictureRTFCover->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Only the area itself: a rule that reached the box would paint over its page.
    PictureRTFCover->setStyleSheet(QStringLiteral("#PictureRTFCover { background: grey }"));
    // The editor is not in a layout, so it does not follow the size of the grey area by itself.
    // The filter sees each resize of the area and has the editor fitted again.
    PictureRTFCover->installEventFilter(this);
    // The editor is made directly and not through Add, because the grey area has no layout that
    // Add could use.
    m_richTextBoxCover = new VBRichTextBoxControl(PictureRTFCover);
    m_richTextBoxCover->setObjectName(QStringLiteral("RichTextBoxCover"));
    // The cover is edited as it prints, on white paper: text without a colour of its own is
    // black there on a dark desktop too.
    QPalette paper = m_richTextBoxCover->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    m_richTextBoxCover->setPalette(paper);
    m_richTextBoxCover->installEventFilter(this);
    // Text loaded by code sends this signal as well, so it too relies on the loading flag to tell
    // a load from an edit.
    connect(m_richTextBoxCover, &QTextEdit::textChanged, this, [this] { OnUserInput(); });
    connect(m_richTextBoxCover, &QTextEdit::selectionChanged, this,
            [this] { RichTextBoxCover_SelChange(); });
    // Moving the caret with nothing selected changes no selection, so both signals are needed for
    // the handler to run at every change of place.
    connect(m_richTextBoxCover, &QTextEdit::cursorPositionChanged, this,
            [this] { RichTextBoxCover_SelChange(); });
}

// Places everything in one column. The envelope has its own orientation and margins, separate from
// those of the report pages.
void FVBPropSheetVBReport::BuildEnvelopeTab(QWidget *page)
{
    QGroupBox *orientation = NewFrame(page, QStringLiteral("Orientation:"));
    const char *captions[] = {"Portrait", "Landscape"};
    for (int i = 0; i < 2; ++i) {
        OptionEnvelopeOrientation[i] =
            Add(orientation, new QRadioButton(QString::fromLatin1(captions[i]), orientation),
                QStringLiteral("OptionEnvelopeOrientation%1").arg(i));
        // The same rule as for the page orientation: of the two signals sent by a switch, only the
        // one from the newly chosen button is used.
        connect(OptionEnvelopeOrientation[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionEnvelopeOrientation_Click(i);
        });
    }
    ImageEnvelopeOrientation =
        NewPagePicture(orientation, QStringLiteral("ImageEnvelopeOrientation"));

    QGroupBox *margins = NewFrame(page, QStringLiteral("Margins:"));
    Add(margins, new QLabel(QStringLiteral("Top:"), margins), QString());
    ComboMarginTopEnvelope =
        Add(margins, new QComboBox(margins), QStringLiteral("ComboMarginTopEnvelope"));
    Add(margins, new QLabel(QStringLiteral("Left:"), margins), QString());
    ComboMarginLeftEnvelope =
        Add(margins, new QComboBox(margins), QStringLiteral("ComboMarginLeftEnvelope"));
}

void FVBPropSheetVBReport::BuildFilesTab(QWidget *page)
{
    QGroupBox *files = NewFrame(page, QStringLiteral("Select Files:"));
    // The row number is the index into m_fileKeys, which is filled by LoadVBPrintReport, so there
    // must be as many rows as keys. The radio buttons have no captions at this point.
    for (int i = 0; i < 4; ++i) {
        OptionFormatFile[i] =
            Add(files, new QRadioButton(files), QStringLiteral("OptionFormatFile%1").arg(i));
        LabelFormatFile[i] = NewBoxedLabel(files, QStringLiteral("LabelFormatFile%1").arg(i));
        connect(OptionFormatFile[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionFormatFile_Click(i);
        });
    }
    auto *buttons = new QWidget(files);
    new QHBoxLayout(buttons);
    files->layout()->addWidget(buttons);
    CommandFormatFileBrowse = Add(buttons, new QPushButton(QStringLiteral("&Open..."), buttons),
                                  QStringLiteral("CommandFormatFileBrowse"));
    CommandFormatFileSave = Add(buttons, new QPushButton(QStringLiteral("&Save As..."), buttons),
                                QStringLiteral("CommandFormatFileSave"));
    CommandFormatFileClear = Add(buttons, new QPushButton(QStringLiteral("C&lear"), buttons),
                                 QStringLiteral("CommandFormatFileClear"));
    // Open and Save As share one handler; true stands for opening a file and false for saving one.
    connect(CommandFormatFileBrowse, &QPushButton::clicked, this,
            [this] { OnFormatFileBrowseClick(true); });
    connect(CommandFormatFileSave, &QPushButton::clicked, this,
            [this] { OnFormatFileBrowseClick(false); });
    connect(CommandFormatFileClear, &QPushButton::clicked, this,
            [this] { CommandFormatFileClear_Click(); });
}

void FVBPropSheetVBReport::FormLoad()
{
    // The flag is raised before the Trap and lowered after it, outside the trapped steps, so that
    // a step that fails halfway cannot leave the sheet treating later input as part of a load.
    m_sheet->SetIsLoadingControls(true);
    Trap("Load", [&] {
        m_vbForm->LoadForm(this, nullptr);
        m_vbForm->Center();
        // Gives m_sheet the buttons, the tab strip and the pages it works on from then on; the
        // resize and click handlers pass it the same strip and pages.
        m_sheet->LoadControls(this, CommandOK, CommandCancel, CommandApply, TabStripMain,
                              &PictureTab, VBVariant(qint32(1)));
        m_fontHeaderAndFooter = QFont();
        m_fontBody = QFont();
        // Starts the editor in portrait. A report loaded in landscape changes this through the
        // radio button's handler.
        m_cover->SetIsPortraitVsLandscape(m_richTextBoxCover, true);
        m_commDlg->SetCommonDialog(CommonDialogMain);
        SetToolbarCoverButtons();
    });
    m_sheet->SetIsLoadingControls(false);
}

int FVBPropSheetVBReport::StatusBarHeight() const
{
    // Used both when the sheet is fitted to its pages and in resizeEvent; the two must agree, or
    // the pages would be sized for a different remaining height.
    return DesignPixels(300);
}

// Shares out the height by hand. With a window of 400, a status bar of 20, a top strip of 10 and a
// command box of 40, the main area is 380 high, the command box starts at 340 and the tab strip
// runs from 10 over 330 pixels, down to the command box.
void FVBPropSheetVBReport::resizeEvent(QResizeEvent *event)
{
    VBSheetDialog::resizeEvent(event);
    Trap("PictureMain_Resize", [&] {
        const int status = StatusBarHeight();
        PictureMain->setGeometry(0, 0, width(), height() - status);
        StatusBarMain->setGeometry(0, height() - status, width(), status);
        const int top = TabStripTop();
        const int bottom = CommandBoxHeight();
        // Read back after PictureMain has its new size; taken earlier, it would lay out the
        // children for the previous height.
        const int main = PictureMain->height();
        ImageTabSpacer->setGeometry(0, 0, width(), top);
        PictureCommand->setGeometry(0, main - bottom, width(), bottom);
        // In a very low window the strip's height would come out negative, so it stops at zero.
        TabStripMain->setGeometry(0, top, width(), std::max(0, main - top - bottom));
        // Both calls work from the strip's geometry and so must come after it is set: first the
        // pages are resized, then the tab's click handling is run again for the page shown.
        m_sheet->OnResizeTabStripContainer(TabStripMain, &PictureTab);
        m_sheet->OnClickTabStrip(TabStripMain, &PictureTab);
    });
}

// Watches two widgets of the cover page and lets every event continue to the base class, so the
// editor and its area still handle their own events.
bool FVBPropSheetVBReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PictureRTFCover && event->type() == QEvent::Resize) {
        m_cover->FillContainer(m_richTextBoxCover);
    } else if (watched == m_richTextBoxCover && event->type() == QEvent::MouseButtonDblClick) {
        m_cover->OnDblClick(m_richTextBoxCover);
    }
    return VBSheetDialog::eventFilter(watched, event);
}

void FVBPropSheetVBReport::SetVBFileINI(const CVBFileINIRef &rVBFileINI)
{
    Trap("VBFileINI", [&] {
        // The old file is dropped first and the new one is stored only after its placement was
        // read. With a null file or a failed read the sheet keeps no file, and Unload then writes
        // no placement.
        m_fileINI.reset();
        m_commDlg->SetVBFileINI(nullptr);
        // The type name is the key of the placement here and in Unload; both must use the same one
        // for the sheet to find its position again.
        VBWidgetPlacement placement(this, TypeName());
        // A placement kept on a larger screen comes back within this one.
        if (!rVBFileINI || !placement.LoadFrom(*rVBFileINI)) {
            Assert("VBFileINI");
            return;
        }
        m_fileINI = rVBFileINI;
        // The Files tab's dialogs open where their kind of file was last kept.
        m_commDlg->SetVBFileINI(rVBFileINI);
    });
}

bool FVBPropSheetVBReport::QueryUnload()
{
    // Passes the OK handler along, so that accepting the changes while closing takes the same
    // route as the OK button. The result tells the caller whether the sheet may close.
    return m_sheet->QueryCloseDirty([this] { CommandOK_Click(); });
}

void FVBPropSheetVBReport::Unload()
{
    hide();
    // The placement is written only when SetVBFileINI accepted a file. The working fonts are reset
    // either way, while the sheet itself continues to exist and can be loaded again.
    if (m_fileINI && !m_fileINI->FormSave(VBWidgetPlacement(this, TypeName())))
        Assert("Unload");
    m_fontHeaderAndFooter = QFont();
    m_fontBody = QFont();
}

// The single entry for edits. It is also reached from signals that code sets off, so anything that
// fills controls must raise the loading flag first.
void FVBPropSheetVBReport::OnUserInput()
{
    m_sheet->OnUserInput();
}

// Fills the controls from the report, from its property bag and from the property descriptions
// that supply labels and defaults. Returns false when a step fails; the controls handled before
// that step then keep their new values.
bool FVBPropSheetVBReport::LoadVBPrintReport(VBRichTextBoxControl *rRichTextBox,
                                             CVBPrintReport &rVBPrintReport)
{
    Q_UNUSED(rRichTextBox); // always the sheet's own box
    bool ok = Trap(false, [&] {
        // The order fixes the rows of the Files tab: 0 is the HTML cover, 1 the RTF cover, 2 the
        // ini file and 3 the picture. Apply writes row i back under key i, so a changed order
        // would store names under the wrong keys.
        m_fileKeys = {CVBPrintReport::constVBPropKeyFileNameHTMLCover(),
                      CVBPrintReport::constVBPropKeyFileNameRTFCover(),
                      CVBPrintReport::constVBPropKeyIniFileName(),
                      CVBPrintReport::constVBPropKeyFileNamePicture()};
        // Keeps the caller's report itself and not a copy. Apply writes into this object later, so
        // it must still exist by then.
        m_report = &rVBPrintReport;
        CVBPrintReport &r = rVBPrintReport;
        CVBProps &bag = VBNeed(r.VBProps());
        const CVBPropInfos &set = VBNeed(bag.VBPropInfos());
        const auto value = [&](const QString &key) {
            return bag.VBPropValue(VBVariant(key));
        };
        m_sheet->SetIsLoadingControls(true);

        // The fonts are copied into working fonts. The font dialog changes those, and the report
        // sees them only on Apply.
        m_control->FontCopy(VBFontFromInfo(r.FontHeaderAndFooter()), m_fontHeaderAndFooter);
        m_control->FontCopy(VBFontFromInfo(r.FontBody()), m_fontBody);
        TextReportHeaderLeft->setText(r.TextHeaderLeft().ToString());
        TextReportHeaderRight->setText(r.TextHeaderRight().ToString());
        TextReportHeaderCenter->setText(r.TextHeaderCenter().ToString());
        TextReportFooterCenter->setText(r.TextFooterCenter().ToString());
        SetFontLabels();
        OptionPrintOrientation[0]->setChecked(r.IsPortrait());
        // Both lines are needed: setChecked(false) has no effect on the selected button of a
        // group. Going from portrait to landscape, the first line changes nothing and this one
        // selects Landscape, which releases Portrait.
        OptionPrintOrientation[1]->setChecked(!r.IsPortrait());
        OptionEnvelopeOrientation[0]->setChecked(r.IsPortraitEnvelope());
        OptionEnvelopeOrientation[1]->setChecked(!r.IsPortraitEnvelope());
        LoadCoverEditor(r);

        const auto check = [](QCheckBox *box, bool b) {
            box->setCheckState(b ? Qt::Checked : Qt::Unchecked);
        };
        // Two of the options below, the HTML cover and the picture, are read as bits of this one
        // number and not through accessors of the report.
        const VBVariant mask = value(CVBPrintReport::constVBPropKeyBitMask());
        check(CheckIsCoverPrinted, r.IsCoverPrinted());
        check(CheckIsCoverSeparatePage, r.IsCoverSeparatePage());
        check(CheckIsCoverWithDate, r.IsCoverWithDate());
        check(CheckIsCoverWithDateRange, r.IsCoverWithDateRange());
        check(CheckIsCoverWithContactInfo, r.IsCoverWithContactInfo());
        check(CheckIsCoverWithSummary, r.IsCoverWithSummary());
        check(CheckIsCoverWithInvoiceNumber, r.IsCoverWithReportNumber());
        check(CheckIsCoverWithHTML,
              CVBObj::IsBitMasked(VBVariant(CVBPrintReport::BitMaskIsCoverWithHTML()), mask));
        check(CheckIsPicturePrinted,
              CVBObj::IsBitMasked(VBVariant(CVBPrintReport::BitMaskIsPicturePrinted()), mask));
        check(CheckIsTableSummaryFollowingDetail, r.IsTableSummaryFollowingDetail());
        check(CheckIsTableSummaryPreceedingDetail, r.IsTableSummaryPreceedingDetail());
        check(CheckIsTableDetailPrinted, r.IsTableDetailPrinted());
        check(CheckIsTableWithGridLines, r.IsTableWithGridLines());

        // Center is pressed before the value is looked at, so a value other than 0, 1 or 2 reaches
        // the Assert with a usable choice on the toolbar.
        SetToolbarTableAlignButtons(QStringLiteral("Center"));
        switch (r.TablesAlign().ToLong()) {
        // The codes do not follow the order of the buttons: 0 is left, 1 is right and 2 is centre.
        // Apply holds the reverse of this table, and the two must stay in step.
        case 2:
            SetToolbarTableAlignButtons(QStringLiteral("Center"));
            break;
        case 0:
            SetToolbarTableAlignButtons(QStringLiteral("Left"));
            break;
        case 1:
            SetToolbarTableAlignButtons(QStringLiteral("Right"));
            break;
        default:
            Assert("LoadVBPrintReport");
        }

        using R = CVBPrintReport;
        // One list stands for two margins and shows the top one; the list after it shows the left
        // one. A number beyond 16 bits raises Overflow and ends the load.
        ComboMarginsSet(ComboMarginsTopBottom, Twips16(r.MarginTopTwips()),
                        R::MarginTopAndBottomMinTwips, R::MarginTopAndBottomMaxTwips);
        ComboMarginsSet(ComboMarginsLeftRight, Twips16(r.MarginLeftTwips()),
                        R::MarginLeftAndRightMinTwips, R::MarginLeftAndRightMaxTwips);
        ComboMarginsSet(ComboMarginTopEnvelope, Twips16(r.MarginTopEnvelopeTwips()),
                        R::MarginTopEnvelopeMinTwips, R::MarginTopEnvelopeMaxTwips);
        ComboMarginsSet(ComboMarginLeftEnvelope, Twips16(r.MarginLeftEnvelopeTwips()),
                        R::MarginLeftEnvelopeMinTwips, R::MarginLeftEnvelopeMaxTwips);
        // The picture's margins are read by key from the property bag and use the same limits as
        // the page margins.
        ComboMarginsSet(ComboMarginLeftPicture,
                        Twips16(value(R::constVBPropKeyMarginLeftPictureTwips())),
                        R::MarginLeftAndRightMinTwips, R::MarginLeftAndRightMaxTwips);
        ComboMarginsSet(ComboMarginTopPicture,
                        Twips16(value(R::constVBPropKeyMarginTopPictureTwips())),
                        R::MarginTopAndBottomMinTwips, R::MarginTopAndBottomMaxTwips);

        // A property has a label and a value: the label becomes the caption of the frame, the
        // value goes into the text line.
        FrameInvoiceNumber->setTitle(set.Label(VBVariant(R::VBPropKeyReportNumber())));
        TextInvoiceNumber->setText(value(R::VBPropKeyReportNumber()).ToString());
        const QString defaultPrefix = QStringLiteral("Default:  ");
        LabelSummaryTableLabelDefault->setText(
            defaultPrefix +
            set.VBPropInfoValueDefault(VBVariant(R::VBPropKeyLabelSummaryTable())).ToString());
        LabelDetailTableLabelDefault->setText(
            defaultPrefix +
            set.VBPropInfoValueDefault(VBVariant(R::VBPropKeyLabelDetailTable())).ToString());
        LabelTotalLabelDefault->setText(
            defaultPrefix +
            set.VBPropInfoValueDefault(VBVariant(R::VBPropKeyLabelTotal())).ToString());
        TextSummaryTableLabel->setText(value(R::VBPropKeyLabelSummaryTable()).ToString());
        TextDetailTableLabel->setText(value(R::VBPropKeyLabelDetailTable()).ToString());
        TextTotalLabel->setText(value(R::VBPropKeyLabelTotal()).ToString());

        // Ties each renamable column to its frame, text line and default line. For a default label
        // of Date, the frame reads Date Label and the line below reads Default: Date, while the
        // text line holds the label now in use.
        const struct
        {
            QString key;
            QGroupBox *frame;
            QLineEdit *text;
            QLabel *label;
        } columns[] = {
            {R::VBPropKeyReportNumber(), FrameInvoiceNumberLabel, TextInvoiceNumberLabel,
             LabelInvoiceNumberLabel},
            {R::VBPropKeyDate(), FrameDateLabel, TextDateLabel, LabelDateLabel},
            {R::VBPropKeyDateRange(), FrameDateRangeLabel, TextDateRangeLabel, LabelDateRangeLabel},
        };
        for (const auto &c : columns) {
            const QString labelDefault = set.LabelDefault(VBVariant(c.key));
            c.text->setText(set.Label(VBVariant(c.key)));
            c.frame->setTitle(labelDefault + QStringLiteral(" Label"));
            c.label->setText(QStringLiteral("Default: ") + labelDefault);
        }

        LoadFileRows(r);
        // The flag is lowered before the command buttons are set to their starting state, since
        // loading is over by then. It is lowered once more after the Trap for a load that failed
        // before reaching this line.
        m_sheet->SetIsLoadingControls(false);
        m_sheet->InitCommandButtons();
        return true;
    });
    m_sheet->SetIsLoadingControls(false);
    return ok;
}

// Writes the controls into the loaded report, then saves the ini file and the cover from the
// values just stored. The names and settings must be in the report before the two file calls at
// the end.
void FVBPropSheetVBReport::CommandApply_Click()
{
    const VBHourglass hourglass;
    Trap([&] {
        m_sheet->OnClickApply();
        CVBPrintReport &r = VBNeed(m_report);
        CVBProps &bag = VBNeed(r.VBProps());
        CVBPropInfos &set = VBNeed(bag.VBPropInfos());
        // For the options that are stored by key in the property bag; the others go through the
        // report's own setters.
        const auto setValue = [&](const QString &key, const VBVariant &v) {
            bag.SetVBPropValue(VBVariant(key), v);
        };
        const auto value = [&](const QString &key) {
            return bag.VBPropValue(VBVariant(key));
        };

        r.SetFontBody(VBFontInfoFromFont(m_fontBody));
        r.SetFontHeaderAndFooter(VBFontInfoFromFont(m_fontHeaderAndFooter));
        r.SetTextHeaderLeft(VBVariant(TextReportHeaderLeft->text()));
        r.SetTextHeaderRight(VBVariant(TextReportHeaderRight->text()));
        r.SetTextHeaderCenter(VBVariant(TextReportHeaderCenter->text()));
        r.SetTextFooterCenter(VBVariant(TextReportFooterCenter->text()));
        r.SetIsPortrait(OptionPrintOrientation[0]->isChecked());
        r.SetIsPortraitEnvelope(OptionEnvelopeOrientation[0]->isChecked());
        r.SetMarginTopEnvelopeTwips(VBVariant(ComboMarginGetTwips(ComboMarginTopEnvelope)));
        r.SetMarginLeftEnvelopeTwips(VBVariant(ComboMarginGetTwips(ComboMarginLeftEnvelope)));
        SetCoverPage(m_richTextBoxCover, r, *m_cover);

        r.SetIsCoverPrinted(IsChecked(CheckIsCoverPrinted));
        r.SetIsCoverSeparatePage(IsChecked(CheckIsCoverSeparatePage));
        r.SetIsCoverWithContactInfo(IsChecked(CheckIsCoverWithContactInfo));
        r.SetIsCoverWithDate(IsChecked(CheckIsCoverWithDate));
        r.SetIsCoverWithDateRange(IsChecked(CheckIsCoverWithDateRange));
        r.SetIsCoverWithSummary(IsChecked(CheckIsCoverWithSummary));
        r.SetIsCoverWithReportNumber(IsChecked(CheckIsCoverWithInvoiceNumber));
        const QString maskKey = CVBPrintReport::constVBPropKeyBitMask();
        setValue(maskKey, VBObj()->MaskBit(IsChecked(CheckIsCoverWithHTML),
                                           VBVariant(CVBPrintReport::BitMaskIsCoverWithHTML()),
                                           value(maskKey)));
        // The mask is read again here, after the first bit was stored. Assume bits 4 and 8 and a
        // mask of 0 with both boxes ticked: the first call stores 4, and this one makes 12 of it.
        // Working from the old 0 would store 8 and lose the first choice.
        setValue(maskKey, VBObj()->MaskBit(IsChecked(CheckIsPicturePrinted),
                                           VBVariant(CVBPrintReport::BitMaskIsPicturePrinted()),
                                           value(maskKey)));
        r.SetIsTableDetailPrinted(IsChecked(CheckIsTableDetailPrinted));
        r.SetIsTableSummaryPreceedingDetail(IsChecked(CheckIsTableSummaryPreceedingDetail));
        r.SetIsTableSummaryFollowingDetail(IsChecked(CheckIsTableSummaryFollowingDetail));
        r.SetIsTableWithGridLines(IsChecked(CheckIsTableWithGridLines));

        // Writes the same codes that the load reads: 0 left, 2 centre, 1 right. If no button is
        // pressed, the report keeps the alignment it had.
        if (Button(ToolbarTableAlign, QStringLiteral("Left"))->isChecked())
            r.SetTablesAlign(VBVariant(qint32(0)));
        else if (Button(ToolbarTableAlign, QStringLiteral("Center"))->isChecked())
            r.SetTablesAlign(VBVariant(qint32(2)));
        else if (Button(ToolbarTableAlign, QStringLiteral("Right"))->isChecked())
            r.SetTablesAlign(VBVariant(qint32(1)));

        // The one choice is stored for both sides: a list at 1540 sets the left and the right
        // margin to 1540, whatever the right one was before. Top and bottom are treated alike.
        const qint16 leftRight = ComboMarginGetTwips(ComboMarginsLeftRight);
        r.SetMarginLeftTwips(VBVariant(leftRight));
        r.SetMarginRightTwips(VBVariant(leftRight));
        const qint16 topBottom = ComboMarginGetTwips(ComboMarginsTopBottom);
        r.SetMarginTopTwips(VBVariant(topBottom));
        r.SetMarginBottomTwips(VBVariant(topBottom));
        setValue(CVBPrintReport::constVBPropKeyMarginLeftPictureTwips(),
                 VBVariant(ComboMarginGetTwips(ComboMarginLeftPicture)));
        setValue(CVBPrintReport::constVBPropKeyMarginTopPictureTwips(),
                 VBVariant(ComboMarginGetTwips(ComboMarginTopPicture)));

        setValue(CVBPrintReport::VBPropKeyLabelSummaryTable(),
                 VBVariant(TextSummaryTableLabel->text()));
        setValue(CVBPrintReport::VBPropKeyLabelDetailTable(),
                 VBVariant(TextDetailTableLabel->text()));
        setValue(CVBPrintReport::VBPropKeyLabelTotal(), VBVariant(TextTotalLabel->text()));
        setValue(CVBPrintReport::VBPropKeyReportNumber(), VBVariant(TextInvoiceNumber->text()));
        // These three change the labels in the property descriptions, not the values. The line
        // before stores the report number itself, this one the name printed for it.
        set.SetLabel(VBVariant(CVBPrintReport::VBPropKeyReportNumber()),
                     TextInvoiceNumberLabel->text());
        set.SetLabel(VBVariant(CVBPrintReport::VBPropKeyDate()), TextDateLabel->text());
        set.SetLabel(VBVariant(CVBPrintReport::VBPropKeyDateRange()), TextDateRangeLabel->text());

        // Bounded by the keys as well as by the four labels, so that neither list is read past its
        // end, even if no keys have been filled in.
        for (int i = 0; i < m_fileKeys.size() && i < 4; ++i)
            setValue(m_fileKeys[i], VBVariant(LabelFormatFile[i]->text()));
        SetCoverPage(m_richTextBoxCover, r, *m_cover);

        const QString iniKey = CVBPrintReport::constVBPropKeyIniFileName();
        const QString coverKey = CVBPrintReport::constVBPropKeyFileNameRTFCover();
        // The names are read back from the bag, where the loop above has just put them, so a file
        // chosen on the Files tab is the one written. The value false selects saving in this call
        // and in the next.
        r.IniFileLoadOrSave(false, value(iniKey).ToString(), value(coverKey).ToString(),
                            value(iniKey).ToString());
        LoadOrSaveReportCoverRTF(m_richTextBoxCover, r, *m_cover, false,
                                 value(coverKey).ToString());
    });
}

// Apply comes first so that the report holds the new values before m_sheet handles the OK. A close
// with unsaved changes can take this route too.
void FVBPropSheetVBReport::CommandOK_Click()
{
    CommandApply_Click();
    m_sheet->OnClickOk();
}

void FVBPropSheetVBReport::CommandFont_Click(int index)
{
    Trap([&] {
        // A reference, so the copy below changes the sheet's own working font. Index 0 is the
        // header and footer font, and the other button edits the body font.
        QFont &working = index == 0 ? m_fontHeaderAndFooter : m_fontBody;
        const QFont chosen = m_commDlg->ShowFont(working, 3);
        // Picking the same font again is not an edit, so the sheet is marked as changed only when
        // the fonts differ.
        if (!m_control->IsFontsEqual(chosen, working)) {
            m_control->FontCopy(chosen, working);
            OnUserInput();
        }
        SetFontLabels();
    });
}

void FVBPropSheetVBReport::SetFontLabels()
{
    Trap([&] {
        // Both descriptions are refreshed together, so the caller need not know which of the two
        // fonts changed, nor on which tab its label sits.
        LabelFont[0]->setText(m_sheet->FontLabel(m_fontHeaderAndFooter));
        LabelFont[1]->setText(m_sheet->FontLabel(m_fontBody));
    });
}

void FVBPropSheetVBReport::SetToolbarTableAlignButtons(const QString &sKey)
{
    Trap([&] {
        // Presses the button with this key and releases the others, which gives the toolbar its
        // one-of-three behaviour. A key that matches none releases them all.
        for (QAction *button : ToolbarTableAlign->actions())
            button->setChecked(button->objectName() == sKey);
    });
}

// Fills a list with half-inch steps from nMin up to the first step that reaches nMax, then selects
// nValue. With limits of 770 and 2000 the entries are 770, 1540 and 2310, because the end is
// tested after the entry is added.
void FVBPropSheetVBReport::ComboMarginsSet(QComboBox *rCombo, qint16 nValue, qint16 nMin,
                                           qint16 nMax)
{
    Trap([&] {
        QComboBox &combo = VBNeed(rCombo);
        // Clearing and filling change the current index several times. With the signals held back,
        // the cover editor is not resized for each passing value.
        const QSignalBlocker quiet(combo);
        combo.clear();
        for (int i = 1; i <= kMarginSteps; ++i) {
            const int value = i * kMarginStepTwips;
            if (value >= nMin)
                combo.addItem(VBFormat::NumberText(float(i * 0.5), 7) + QLatin1Char('"'), value);
            if (value >= nMax)
                break;
        }
        // Empty only when nMin lies above the last step of 30800; there is then nothing to select,
        // and ComboMarginGetTwips has no entry to read.
        if (combo.count() == 0)
            return;
        // The search goes by the twips in the item data and not by the label, which is rounded.
        int index = combo.findData(int(nValue));
        if (index < 0 && nValue > 0) {
            // A margin stored by hand or by another program is no step: it gets an entry of its
            // own, so that an Apply keeps it unless the user picks another.
            index = 0;
            // Finds the first entry that is not smaller, which keeps the list in ascending order.
            // For 1000 among 770, 1540 and 2310 the index stops at 1, between the first two.
            while (index < combo.count() && combo.itemData(index).toInt() < nValue)
                ++index;
            // Rounds to hundredths: 1000 / 15.4 is about 64.9, rounded to 65, and shown as 0.65.
            // The exact 1000 stays in the item data, so the rounding never reaches the report.
            combo.insertItem(index,
                             VBFormat::NumberText(std::round(nValue / 15.4) / 100.0, 7) +
                                 QLatin1Char('"'),
                             int(nValue));
        }
        // A value of zero or less that is not in the list leaves the index at -1, and the first
        // entry is selected instead.
        combo.setCurrentIndex(std::max(index, 0));
    });
    // Signals were held back while filling; the left-and-right list sizes the cover editor.
    if (rCombo == ComboMarginsLeftRight)
        ComboMarginsLeftRight_Click();
}

// Returns the twips of the selected entry. The smallest step, 770, is given to Trap as the result
// to use when reading fails.
qint16 FVBPropSheetVBReport::ComboMarginGetTwips(QComboBox *rCombo)
{
    const VBRoutine method = VBHere();
    return Trap(method, qint16(kMarginStepTwips), [&] {
        const QComboBox &combo = VBNeed(rCombo);
        // Without this test an empty list would yield invalid data that converts to 0, and a
        // margin of 0 would be taken for the user's choice.
        if (combo.currentIndex() < 0)
            VBRaise(381, QStringLiteral("ComboBox"),
                    QStringLiteral("Invalid property array index"));
        return Twips16(VBVariant(qint32(combo.currentData().toInt())));
    });
}

// Refits the cover editor, turns the page outline and marks the sheet as changed. The report is
// not touched; Apply reads the radio buttons. A load also comes through here when it changes the
// selection, which is harmless while the loading flag is up.
void FVBPropSheetVBReport::OptionPrintOrientation_Click(int index)
{
    const bool isPortrait = index == 0;
    m_cover->SetIsPortraitVsLandscape(m_richTextBoxCover, isPortrait);
    m_control->MovePortraitOrLandscape(ImagePrintOrientation, isPortrait);
    OnUserInput();
}

void FVBPropSheetVBReport::OptionEnvelopeOrientation_Click(int index)
{
    // Turns the outline alone: the cover editor belongs to the report pages and does not depend on
    // the envelope.
    m_control->MovePortraitOrLandscape(ImageEnvelopeOrientation, index == 0);
    OnUserInput();
}

void FVBPropSheetVBReport::ComboMarginsLeftRight_Click()
{
    // The list has no current entry before its first filling, and then there is no margin to work
    // from.
    if (ComboMarginsLeftRight->currentIndex() < 0)
        return;
    const int margin = ComboMarginsLeftRight->currentData().toInt();
    // The one list value counts for both sides, as it does on Apply: with 1540 selected, the
    // editor's width is worked out from 1540 twips left and 1540 right.
    m_cover->SetMaxWidthFromMargins(m_richTextBoxCover, margin, margin);
}
