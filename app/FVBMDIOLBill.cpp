/*
 * Builds and runs the program's main window: an MDI area with a splash over it until data is
 * bound, a toolbar box above and a status bar below. The constructor sets up one shared event
 * listener, builds the controls and gives them their look. LoadVBFileINIVBProps then brings in the
 * window's placement, and LoadVBQuorvelData the engine, the load and the settings that the later
 * methods share. A date edit goes through m_dateSpan back to the pickers and on to the settings.
 * Closing waits for a running command, then MDIForm_Unload saves what start-up managed to read.
 */
#include "FVBMDIOLBill.h"

#include "CVBFileINI.h"
#include "CVBPrinter.h"
#include "CVBWinAPI.h"
#include "VBApp.h"
#include "VBCommonDialogControl.h"
#include "VBDTPickerControl.h"
#include "VBDate.h"
#include "VBFileWrite.h"
#include "VBFocusFrame.h"
#include "VBImageList.h"
#include "VBMsgBox.h"
#include "VBPictures.h"
#include "VBSilentTrap.h"
#include "VBTrap.h"
#include "VBTwips.h"
#include "VBVersionInfo.h"
#include "VBWidgetPlacement.h"
#include "VBWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QWidget *NewBox(QWidget *parent, const char *name)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A value that is no date gives an invalid QDate, which DateRangeToPickers takes as a sign to
// leave that picker's date alone.
QDate ToQDate(const VBVariant &v)
{
    return v.IsDate() ? v.ToDate().Date() : QDate();
}

// Qt keeps Tab within a child window, and the controls of the main window around it (the date
// range, the category filter) would be out of the keyboard's reach from there: this frame hands
// Tab and Shift+Tab to the main window, whose order takes in the shown child's controls.
class ChildFrame : public QMdiSubWindow
{
public:
    explicit ChildFrame(std::function<bool(bool)> focusNextPrev)
        : m_focusNextPrev(std::move(focusNextPrev))
    {
        // Not a stop of its own: the focus goes to its controls.
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    // The answer says whether the focus moved; bIsNext is true for Tab and false for Shift+Tab.
    bool focusNextPrevChild(bool bIsNext) override { return m_focusNextPrev(bIsNext); }

private:
    std::function<bool(bool)> m_focusNextPrev;
};

} // namespace

// The order matters: the listener has to exist before the services are handed it, and the captions
// before BuildControls, which puts StrRefreshData on the reload button. MDIForm_Load comes last
// because it colours and labels the controls just built.
FVBMDIOLBill::FVBMDIOLBill(const VBAppInfo &app, QWidget *parent)
    : QMainWindow(parent)
    , m_appInfo(app)
    , m_vbForm(std::make_shared<CVBForm>())
    , m_appearance(std::make_shared<CVBFormAppearance>())
{
    setObjectName(Name());
    // Initialisation: the root listener hears every reporter of the run.
    m_objVBObjEventListener = std::make_shared<CVBObj>();
    m_objVBObjEventListener->Subscribe(this);
    VBObj()->VBObjEventListener = m_objVBObjEventListener;
    // A service may come back null. Without m_report or m_printOptions the window runs on and
    // skips their steps; without m_export LoadVBQuorvelData returns false.
    m_report =
        IVBAppServices::NewPrintReport([](const QString &sFontName, const QString &sFallback) {
            return CVBPrinter().GetValidFontName(sFontName, sFallback);
        });
    if (m_report)
        m_report->VBObj()->VBObjEventListener = m_objVBObjEventListener;
    m_export = IVBAppServices::NewExport();
    if (m_export)
        m_export->VBObj()->VBObjEventListener = m_objVBObjEventListener;
    m_printOptions = IVBAppServices::NewPrintOptions();
    if (m_printOptions)
        m_printOptions->VBObj()->VBObjEventListener = m_objVBObjEventListener;
    StrReady = QStringLiteral("Ready");
    StrRefreshData = QStringLiteral("Load");
    StrRefreshDataToolTipText = QStringLiteral("Load Data");
    StrCancel = QStringLiteral("Stop");
    StrCancelToolTipText = QStringLiteral("Stop Current Task");
    m_isBusy = false;

    BuildControls();
    MDIForm_Load();
}

// A window destroyed without having been closed is still saved here; after a close, m_isUnloaded
// skips that step. Unsubscribing comes last, so the window stays subscribed while it unloads.
FVBMDIOLBill::~FVBMDIOLBill()
{
    if (!m_isUnloaded)
        MDIForm_Unload();
    m_objVBObjEventListener->Unsubscribe(this);
}

// Creates the controls at their designed places, given in twips, 1440 to the inch: at 96 dots per
// inch 15 twips make a pixel, and the 8610 by 6030 window is 574 by 402. FitToolbarArea then
// corrects these places for the fonts really in use.
void FVBMDIOLBill::BuildControls()
{
    // The design size; the placement's restore compares a stored size with it.
    resize(VBTwips::ToPixels(8610), VBTwips::ToPixels(6030));

    CommonDialogMain = new VBCommonDialogControl(this);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdiArea);

    // The toolbar area: one fixed box at the top, holding the two toolbars, the date range, the
    // category strip and the source label at their places.
    auto *top = new QToolBar(this);
    top->setObjectName(QStringLiteral("PictureToolbarHolder"));
    top->setMovable(false);
    top->setFloatable(false);
    // A main window's context menu lists its toolbars by this action; hidden, it offers the user
    // no way to switch the whole toolbar area off.
    top->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, top);
    // Made without a parent: the addWidget call below hands the box to the toolbar, which owns it
    // from then on.
    PictureToolbar = NewBox(nullptr, "PictureToolbar");
    PictureToolbar->setFixedHeight(VBTwips::ToPixels(1215));
    PictureToolbar->setMinimumWidth(VBTwips::ToPixels(3000));
    // The box takes the whole width of the window, as a box aligned to the top does.
    PictureToolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Resizes of the box reach eventFilter this way, which runs PictureToolbar_Resize; without it
    // the source label and the category strip would not follow the window's width.
    PictureToolbar->installEventFilter(this);
    top->addWidget(PictureToolbar);

    QStyle *style = this->style();
    ToolbarReload = new QToolBar(PictureToolbar);
    ToolbarReload->setObjectName(QStringLiteral("ToolbarReload"));
    ToolbarReload->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction *reload = ToolbarReload->addAction(StrRefreshData);
    reload->setObjectName(QStringLiteral("RefreshData"));
    connect(ToolbarReload, &QToolBar::actionTriggered, this,
            [this](QAction *a) { ToolbarReload_ButtonClick(a); });
    VBTwips::Move(ToolbarReload, 30, 30, 630, 690);

    Toolbar = new QToolBar(PictureToolbar);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // One toolbar button or, where the key is null, a separator. The icon SP_CustomBase stands for
    // no style picture, so such a button shows its caption alone unless own names a picture.
    struct ButtonDef
    {
        const char *caption, *key, *toolTip;
        QStyle::StandardPixmap icon;
        const char *own = nullptr; // the program's own picture, in place of the style's
    };
    const ButtonDef buttons[] = {
        {"Open", "FileOpen", "Select Data Source File", QStyle::SP_DialogOpenButton},
        {"Save", "Export", "Save Data (Export)", QStyle::SP_DialogSaveButton},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Preview", "PrintReport", "Print Preview", QStyle::SP_FileDialogContentsView},
        {"Letter", "PrintEnvelope", "Print Preview Envelope Label", QStyle::SP_CustomBase,
         "letter"},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Outlook", "Outlook", "Open Outlook", QStyle::SP_CustomBase},
        {"Options", "Options", "Set Options", QStyle::SP_FileDialogListView},
        {"Help", "Help", "Help", QStyle::SP_DialogHelpButton},
    };
    for (const ButtonDef &b : buttons) {
        if (!b.key) {
            Toolbar->addSeparator();
            continue;
        }
        QAction *a = Toolbar->addAction(QString::fromLatin1(b.caption));
        // The key becomes the object name, by which the code below and UpdateDataSrcFileCommands
        // find the button. Changing a key in the table alone would make their findChild return
        // null.
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.toolTip));
        // The program's own picture is tried first: "Letter" has SP_CustomBase as its icon and
        // still gets a picture.
        if (b.own)
            a->setIcon(VBPictures::ToolPicture(b.own));
        else if (b.icon != QStyle::SP_CustomBase)
            a->setIcon(style->standardIcon(b.icon));
    }
    // The button the design gives no picture and no use is shown disabled.
    Toolbar->findChild<QAction *>(QStringLiteral("Outlook"))->setEnabled(false);
    auto *placeholder = new QWidget(Toolbar);
    placeholder->setFixedWidth(1);
    QAction *last = Toolbar->addWidget(placeholder);
    last->setObjectName(QStringLiteral("PlaceholderLastButton"));
    connect(Toolbar, &QToolBar::actionTriggered, this,
            [this](QAction *a) { Toolbar_ButtonClick(a); });
    VBTwips::Move(Toolbar, 690, 30, 4185, 690);

    PictureDateFromTo = NewBox(PictureToolbar, "PictureDateFromTo");
    VBTwips::Move(PictureDateFromTo, 36, 720, 3225, 400);
    DTPickerStart = new VBDTPickerControl(PictureDateFromTo);
    DTPickerStart->setObjectName(QStringLiteral("DTPickerStart"));
    DTPickerStart->setToolTip(QStringLiteral("Start Date"));
    DTPickerStart->setCalendarPopup(true);
    DTPickerStart->setDisplayFormat(QStringLiteral("dd-MMM-yy"));
    VBTwips::Move(DTPickerStart, 0, 0, 1395, 315);
    // FitToolbarArea looks the dash up by this object name, as no field keeps it.
    QLabel *dash = NewLabel(PictureDateFromTo, "Label1", QStringLiteral("--"));
    QFont dashFont = dash->font();
    dashFont.setBold(true);
    dashFont.setPointSizeF(10.5);
    dash->setFont(dashFont);
    dash->setAlignment(Qt::AlignCenter);
    VBTwips::Move(dash, 1440, 30, 135, 195);
    DTPickerEnd = new VBDTPickerControl(PictureDateFromTo);
    DTPickerEnd->setObjectName(QStringLiteral("DTPickerEnd"));
    DTPickerEnd->setToolTip(QStringLiteral("End Date"));
    DTPickerEnd->setCalendarPopup(true);
    DTPickerEnd->setDisplayFormat(QStringLiteral("dd-MMM-yy"));
    VBTwips::Move(DTPickerEnd, 1680, 0, 1395, 315);
    for (VBDTPickerControl *picker : {DTPickerStart, DTPickerEnd}) {
        // The signal also comes when code sets a date or a limit moves it, which is why
        // DateRangeToPickers blocks the pickers' signals while it writes to them.
        connect(picker, &QDateEdit::dateChanged, this, [this] { OnDateRangeChange(); });
        // Queued: the status bar runs pending messages, which must not run inside the field's
        // own key or focus handling.
        connect(
            picker, &VBDTPickerControl::TypedTextRead, this,
            [this, picker](const QString &sNotice) { ShowDateNotice(picker, sNotice); },
            Qt::QueuedConnection);
    }

    PictureCategories = NewBox(PictureToolbar, "PictureCategories");
    // The strip is watched as well, so that a change of its width passes on to the label inside it
    // through PictureCategories_Resize.
    PictureCategories->installEventFilter(this);
    VBTwips::Move(PictureCategories, 3240, 720, 2532, 400);
    CommandCategories = new QPushButton(QStringLiteral("Filter Categories..."), PictureCategories);
    CommandCategories->setObjectName(QStringLiteral("CommandCategories"));
    CommandCategories->setToolTip(QStringLiteral("Select Categories to Load"));
    VBFocusFrame::Install(CommandCategories);
    // The filter runs outside the busy state; the button is disabled while a command runs.
    connect(CommandCategories, &QPushButton::clicked, this, [this] { SelectCategories(true); });
    VBTwips::Move(CommandCategories, 30, 30, 1572, 315);
    LabelCategories = NewLabel(PictureCategories, "LabelCategories");
    LabelCategories->setFrameShape(QFrame::Box);
    LabelCategories->setToolTip(QStringLiteral("Categories"));
    // The label would end at 1656 + 1944 = 3600 twips, beyond the strip's 2532;
    // PictureCategories_Resize fits it to the room there is.
    VBTwips::Move(LabelCategories, 1656, 36, 1944, 315);
    LabelDataSource = NewLabel(PictureToolbar, "LabelDataSource", QStringLiteral("Source:"));
    LabelDataSource->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VBTwips::Move(LabelDataSource, 4140, 324, 2136, 228);

    // The splash area, over the MDI client until the data is bound.
    PictureSplash = NewBox(m_mdiArea, "PictureSplash");
    auto *splash = new QVBoxLayout(PictureSplash);
    LabelSplashProductName = NewLabel(PictureSplash, "LabelSplashProductName");
    QFont productFont = LabelSplashProductName->font();
    productFont.setBold(true);
    productFont.setPointSize(24);
    LabelSplashProductName->setFont(productFont);
    LabelSplashProductName->setAlignment(Qt::AlignCenter);
    LabelSplashProductName->setFrameShape(QFrame::Box);
    PictureSplashCompanyName = NewBox(PictureSplash, "PictureSplashCompanyName");
    auto *company = new QVBoxLayout(PictureSplashCompanyName);
    LabelSplashComments = NewLabel(PictureSplashCompanyName, "LabelSplashComments");
    QFont commentsFont = LabelSplashComments->font();
    commentsFont.setPointSizeF(9.75);
    LabelSplashComments->setFont(commentsFont);
    LabelSplashComments->setAlignment(Qt::AlignCenter);
    LabelSplashCompanyName = NewLabel(PictureSplashCompanyName, "LabelSplashCompanyName");
    QFont companyFont = LabelSplashCompanyName->font();
    companyFont.setBold(true);
    companyFont.setPointSizeF(13.5);
    LabelSplashCompanyName->setFont(companyFont);
    LabelSplashCompanyName->setAlignment(Qt::AlignCenter);
    LabelSplashCompanyName->setWordWrap(true);
    company->addWidget(LabelSplashComments);
    company->addWidget(LabelSplashCompanyName, 1);
    LabelSplashWarning = NewLabel(PictureSplash, "LabelSplashWarning");
    LabelSplashWarning->setAlignment(Qt::AlignCenter);
    LabelSplashWarning->setWordWrap(true);
    splash->addWidget(LabelSplashProductName);
    splash->addWidget(PictureSplashCompanyName, 1);
    splash->addWidget(LabelSplashWarning);
    ImageListMain = new VBImageList(this);
    ImageListMain->setObjectName(QStringLiteral("ImageListMain"));
    VBPictures::FillImageListMain(*ImageListMain);
    ImageListMainSmall = new VBImageList(this);
    ImageListMainSmall->setObjectName(QStringLiteral("ImageListMainSmall"));
    VBPictures::FillImageListMainSmall(*ImageListMainSmall);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);
    // A panel's key is both its object name and its entry in m_panels. The lookups below must
    // spell it the same way, since operator[] would add a null panel for an unknown key.
    for (const char *key : {"PerCent", "Status", "NextLoad", "DateNow", "TimeNow"}) {
        QLabel *panel = NewLabel(StatusBar, key);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(VBTwips::ToPixels(900));
        m_panels[QString::fromLatin1(key)] = panel;
    }
    StatusBar->addWidget(m_panels[QStringLiteral("PerCent")]);
    // The stretch of 1 gives this panel the width the others leave over.
    StatusBar->addWidget(m_panels[QStringLiteral("Status")], 1);
    QLabel *nextLoad = m_panels[QStringLiteral("NextLoad")];
    nextLoad->setToolTip(
        QStringLiteral("Previews, prints and exports show the data loaded until the next Load"));
    nextLoad->hide();
    StatusBar->addWidget(nextLoad);
    // Permanent widgets stand at the right end of the bar and are not covered by its temporary
    // messages.
    StatusBar->addPermanentWidget(m_panels[QStringLiteral("DateNow")]);
    StatusBar->addPermanentWidget(m_panels[QStringLiteral("TimeNow")]);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, [this] { UpdateClockPanels(); });
    m_clock->start(1000);
    // The timer first fires after a second, so the date and time are filled in once by hand.
    UpdateClockPanels();

    // Comes after the controls are made, because it reads the size hints and places of both
    // toolbars, the date range, the category strip and the source label.
    FitToolbarArea();
    QApplication::setWindowIcon(VBPictures::ProgramIcon());
}

// The designed places suit the platform's small dialog font; a control whose text needs more
// room here gets it, and what follows it in its row moves along.
void FVBMDIOLBill::FitToolbarArea()
{
    // Sizes only ever go up here: a control 100 pixels wide with a hint of 130 becomes 130, one
    // with a hint of 80 stays at 100.
    const auto grown = [](QWidget *w) {
        const QSize hint = w->sizeHint();
        w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
    };
    grown(ToolbarReload);
    // Both bars get the same height, the larger of what the two need; ToolbarReload was grown just
    // before, so its height already covers its own hint.
    const int barHeight = std::max(Toolbar->sizeHint().height(), ToolbarReload->height());
    ToolbarReload->resize(ToolbarReload->width(), barHeight);
    // QRect::right() is the last pixel inside, so adding 2 leaves one pixel free: a bar at x 2 and
    // 42 wide has right() 43, and the next one starts at 45.
    Toolbar->move(ToolbarReload->geometry().right() + 2, ToolbarReload->y());
    Toolbar->resize(Toolbar->sizeHint().width(), barHeight);
    // The second row keeps its designed place unless the bars above reach into it. With a designed
    // y of 48 and a bar bottom of 60 the row starts at 63; with a bar bottom of 40 it stays at 48.
    const int rowTop =
        std::max(PictureDateFromTo->y(),
                 std::max(ToolbarReload->geometry().bottom(), Toolbar->geometry().bottom()) + 3);

    grown(DTPickerStart);
    grown(DTPickerEnd);
    QLabel *dash = PictureDateFromTo->findChild<QLabel *>(QStringLiteral("Label1"));
    grown(dash);
    dash->move(DTPickerStart->geometry().right() + 4, dash->y());
    DTPickerEnd->move(dash->geometry().right() + 4, 0);
    // Places inside the box count from 0, so right() + 1 is the width it needs: an end picker at x
    // 112 and 93 wide has right() 204 and makes the box 205 wide.
    PictureDateFromTo->setGeometry(PictureDateFromTo->x(), rowTop,
                                   DTPickerEnd->geometry().right() + 1,
                                   std::max(PictureDateFromTo->height(), DTPickerEnd->height()));

    grown(CommandCategories);
    // The label takes over the button's y and height, so the button has to be grown before this.
    LabelCategories->setGeometry(CommandCategories->geometry().right() + 4, CommandCategories->y(),
                                 LabelCategories->width(), CommandCategories->height());
    // Uses the date box's new right edge, so it must follow the setGeometry call above; a wider
    // date range pushes the strip to the right.
    PictureCategories->setGeometry(
        PictureDateFromTo->geometry().right() + 4, rowTop, PictureCategories->width(),
        std::max(PictureCategories->height(), CommandCategories->geometry().bottom() + 3));
    // Wide enough at first for the toolbar and the longest source caption beside it.
    const int wanted = Toolbar->geometry().right() +
                       LabelDataSource->fontMetrics().horizontalAdvance(
                           QStringLiteral("Source: Microsoft Outlook")) +
                       16;
    // The window is only widened here, and its height is left as it is.
    if (width() < wanted)
        resize(wanted, height());
    // Smaller, the window would hide the toolbar area's controls under each other, and a size
    // below its design size would not come back at the next start.
    setMinimumSize(size());
    // The box grows when the second row ends lower than designed: a row bottom of 95 needs 98, so
    // a box of 81 becomes 98 and a box of 110 stays.
    PictureToolbar->setFixedHeight(
        std::max(PictureToolbar->height(), std::max(PictureDateFromTo->geometry().bottom(),
                                                    PictureCategories->geometry().bottom()) +
                                               3));
}

// Sets the window's look before any settings are read. The appearance is filled in first because
// LoadForm is handed it, and the colours further down are set on the single labels after that.
void FVBMDIOLBill::MDIForm_Load()
{
    Trap([&] {
        m_appearance->IsMousePointerHand = true;
        m_appearance->StdPictureMousePointerHand = QCursor(Qt::PointingHandCursor);
        m_appearance->IsBackAndForeColorForControlContainersAndLabelsSet = true;
        m_appearance->IsBackAndForeColorForTextBoxSet = true;
        m_vbForm->LoadForm(this, m_appearance);
        m_vbForm->Center();
        for (QDateEdit *picker : {DTPickerStart, DTPickerEnd})
            picker->setCursor(Qt::PointingHandCursor);
        setWindowTitle(VBVersionInfo::ProductName());
        // The preview's own page files: their extension, and a filter that names them.
        if (m_report)
            m_report->SetFileDefaults(QStringLiteral("qvp"),
                                      VBVersionInfo::ProductName() + QStringLiteral(" pages"));
        // These are the texts of a start without data: LoadVBApp later replaces those of the
        // product name and comments labels.
        m_vbForm->InitSplashLabels(LabelSplashProductName, LabelSplashCompanyName,
                                   LabelSplashWarning, LabelSplashComments);
        // The colours are taken from the desktop's palette, so the splash follows a dark desktop
        // too; only the product name has fixed ones, white on black.
        const QPalette system = QApplication::palette();
        const QColor window = system.color(QPalette::Base);
        const QColor text = system.color(QPalette::Text);
        VBWidgets::SetColors(LabelCategories, window, text);
        VBWidgets::SetColors(LabelSplashProductName, Qt::black, Qt::white);
        for (QWidget *w :
             {static_cast<QWidget *>(PictureSplash), static_cast<QWidget *>(LabelSplashComments),
              static_cast<QWidget *>(LabelSplashWarning)})
            VBWidgets::SetColors(w, window, text);
        // Blue as designed, unless the desktop's colours would hide it.
        VBWidgets::SetColors(
            LabelSplashCompanyName, window,
            VBWidgets::ReadableOn(window, {Qt::blue, system.color(QPalette::Link), text}));
        // The source label stays blank until ShowDataSource knows the chosen source.
        LabelDataSource->setText(QString());
        DisplayStartOrCancelButton(true);
        Status(QString());
        StatusPerCent(QString());
    });
}

// Reads the main window's placement from the INI file. The file object is held locally and put
// into m_fileINI only near the end, so when a step fails on the first call, SaveVBFileINIVBProps
// finds none and writes nothing at exit.
bool FVBMDIOLBill::LoadVBFileINIVBProps(const QString &sFileName)
{
    return Trap(false, [&] {
        auto file = std::make_shared<CVBFileINIVBProps>();
        file->VBFileINI()->FileName = sFileName;
        // The design size suits a small screen of small fonts: without a size of the user's, the
        // window opens on most of the screen.
        const CVBFileINI &ini = *file->VBFileINI();
        // A key that is missing and one that holds only blanks both count as not stored.
        const auto isStored = [&](const QString &sKey) {
            return !ini.VBWinAPIRegistryAndIni()
                        ->IniGetPrivateProfileString(
                            Name(), sKey, QString(),
                            CVBWinAPIRegistryAndIni::constIniStringSizeDefault, ini.FileName)
                        .trimmed()
                        .isEmpty();
        };
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The default size is used only when neither side is stored; one stored side is enough to
        // leave the size to the placement below.
        if (screen && !isStored(QStringLiteral("Height")) && !isStored(QStringLiteral("Width"))) {
            // Each side becomes the larger of its present length and 80 percent of the free
            // screen: with 1920 by 1040 available, a smaller window opens at 1536 by 832.
            resize(size().expandedTo(screen->availableGeometry().size() * 0.8));
            m_vbForm->Center();
        }
        // Comes after the default size and centring, so a stored placement has the last word.
        VBWidgetPlacement(this, Name(), true).LoadFrom(ini);
        // The explorer restores its own placement once it exists.
        m_fileINI = file;
        m_isPlacementLoaded = true;
        return true;
    });
}

bool FVBMDIOLBill::LoadVBQuorvelApp(const CVBQuorvelAppRef &rVBQuorvelApp)
{
    return Trap(false, [&] {
        const CVBAppRef &app = VBNeed(rVBQuorvelApp).VBApp();
        const QString title = app->ProgramTitle(m_appInfo.Title);
        if (!LoadVBApp(app, title))
            return false;
        // Kept only once LoadVBApp has succeeded, so a failed call leaves m_app as it was.
        m_app = rVBQuorvelApp;
        return true;
    });
}

bool FVBMDIOLBill::LoadVBApp(const CVBAppRef &rVBApp, const QString &sTitle)
{
    return Trap(false, [&] {
        // The listener is attached before the app's texts are read, so that what the app reports
        // from here on reaches the window's listener.
        VBNeed(rVBApp).VBObj()->VBObjEventListener = m_objVBObjEventListener;
        setWindowTitle(sTitle);
        LabelSplashProductName->setText(sTitle + QLatin1Char(' ') + m_appInfo.Version());
        LabelSplashComments->setText(rVBApp->StrCompanyURL);
        return true;
    });
}

// Binds the engine's data to the window. The settings come first, since the export format, the
// report files, the dates and the source label are read from them; the menus and the explorer
// follow once these are in place. A false return does not undo the steps already taken: m_engine,
// for one, stays set.
bool FVBMDIOLBill::LoadVBQuorvelData(const std::shared_ptr<CVBQuorvelData> &rVBQuorvelData,
                                     const QString &sIniFileName,
                                     const QString &sFileNameForRTFCoverDefault,
                                     const CVBQuorvelAppRef &rVBQuorvelApp)
{
    Q_UNUSED(rVBQuorvelApp);
    return Trap(false, [&] {
        m_engine = rVBQuorvelData;
        VBNeed(m_engine).SetVBObjEventListener(m_objVBObjEventListener);
        m_load = m_engine->CreateVBQuorvelLoadData(2, sIniFileName, sFileNameForRTFCoverDefault,
                                                   m_objVBObjEventListener, true);
        // Leaving here keeps m_isDataSettingsLoaded from being set, so on a first load that fails,
        // exit does not write data settings that were never read.
        if (!m_load || !m_load->VBQuorvelDataVBProps)
            return false;
        m_settings = m_load->VBQuorvelDataVBProps;
        m_isDataSettingsLoaded = true;
        m_fileNameForRTFCoverDefault = sFileNameForRTFCoverDefault;

        const VBVariant formatKey(VBNodeKey::ExpFmt);
        // The stored text has to be read before VBPropInfosSetDefault, which may put another
        // format in its place; afterwards there would be nothing to compare with.
        const QString storedFormat = m_settings->VBPropValue(formatKey).ToString().trimmed();
        if (!m_export || !m_export->VBPropInfosSetDefault(m_settings, VBNodeKey::ExpFmt))
            return false;
        // A notice is given only when a stored format was really replaced. A stored "99" that
        // turns into 3 is told, a stored "3" that stays 3 is not, and an empty entry takes the
        // default silently.
        if (const qint32 format = m_settings->VBPropValue(formatKey).ToLong();
            !storedFormat.isEmpty() && QString::number(format) != storedFormat) {
            m_engine->TellSettingReplaced(
                sIniFileName, m_settings, VBNodeKey::ExpFmt,
                QStringLiteral("this names no export format; %1 (%2) is used instead.")
                    .arg(QString::number(format), m_export->FormatCaption(format)));
        }

        // Without a report service this block is skipped and the rest of the load goes on.
        if (m_report) {
            m_report->SetCollVBPropsFormat(m_load->VBPropsFormatColl);
            m_report->SetFilesBeside(sIniFileName, sFileNameForRTFCoverDefault);
            const QString reportFile =
                m_settings->VBPropValue(VBVariant(VBNodeKey::FileNameReport)).ToString();
            const QString coverFile =
                m_settings->VBPropValue(VBVariant(VBNodeKey::FileNameRTFCover)).ToString();
            // The report keeps the name of its format file among its own properties, where
            // TellUnsavedAtExit looks it up again.
            m_report->VBProps()->SetVBPropValue(VBVariant(m_report->constVBPropKeyIniFileName()),
                                                VBVariant(reportFile));
            // A format file that could not be read is never written over at exit.
            m_isReportLoaded = m_report->IniFileLoadOrSave(true, reportFile, coverFile, reportFile);
            // The argument true loads the cover; SaveVBFileINIVBProps makes the same call with
            // false to save it. It comes after the report's own load because ReportCoverFileName
            // asks the report's properties for the name.
            if (m_printOptions)
                m_printOptions->LoadOrSaveReportCoverRTF(*m_report, true, ReportCoverFileName());
        }

        // While this is set OnDateRangeChange returns at once, so showing the stored range is not
        // taken for an edit by the user.
        m_isDateRangeLoading = true;
        m_dateSpan.DateRangeSet(m_settings->VBPropValue(VBVariant(VBNodeKey::dStart)),
                                m_settings->VBPropValue(VBVariant(VBNodeKey::dEnd)));
        DateRangeToPickers();
        m_isDateRangeLoading = false;
        LabelCategories->setText(m_engine->CategoriesUserSelected(*m_load));
        ShowNextLoadNotice();
        ShowDataSource();
        // The splash lies over the MDI area and would cover the child windows shown there.
        PictureSplash->hide();
        MenusInit();
        LoadExplorer();
        ApplyViewFont();
        UpdateDataSrcFileCommands();
        SetMousePointerDefault();
        return true;
    });
}

// "Source: " and the chosen data source's caption, at the right of the toolbar area.
void FVBMDIOLBill::ShowDataSource()
{
    LabelDataSource->setText(QStringLiteral("Source: ") +
                             m_settings->VBPropCaption(VBVariant(VBNodeKey::DataSrc)));
    // The label grows to fit its text but does not shrink; as its x is worked out from its width,
    // PictureToolbar_Resize has to run afterwards to bring it back to the right edge.
    LabelDataSource->resize(LabelDataSource->size().expandedTo(LabelDataSource->sizeHint()));
    PictureToolbar_Resize();
}

void FVBMDIOLBill::UpdateDataSrcFileCommands()
{
    // The engine decides by the chosen source whether a file is needed; the toolbar button and the
    // menu item are then switched together.
    const bool isFileRqd =
        m_engine->IsDataSrcFileRqd(m_settings->VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToLong());
    Toolbar->findChild<QAction *>(QStringLiteral("FileOpen"))->setEnabled(isFileRqd);
    // When no menu item stands under this key the lookup gives null and only the toolbar button
    // changes.
    if (QAction *item = m_mnuItems[{2, 7}])
        item->setEnabled(isFileRqd);
}

// Copies the range in m_dateSpan into the engine's settings. Before data is bound there is nothing
// to write to and the call does nothing; a range the engine refuses is reported as a failed
// assertion.
void FVBMDIOLBill::DateRangeSetVBQuorvelData()
{
    Trap([&] {
        if (!m_engine || !m_settings)
            return;
        if (!m_engine->DateRangeSet(m_settings, m_dateSpan.DateStart(), m_dateSpan.DateEnd()))
            VBObj()->HandleAssert(this, VBHere().Name());
    });
}

void FVBMDIOLBill::closeEvent(QCloseEvent *event)
{
    // The running command holds the engine on the stack: stop it, and close once it returned.
    if (m_isBusy) {
        m_isCloseRequested = true;
        // Before data is bound there is no load to cancel, and only the wish to close is noted.
        if (m_load)
            m_load->State().IsLoadCanceled = true;
        event->ignore();
        return;
    }
    // Saving comes before the event is accepted, while the window and its children still stand and
    // their places can be read.
    MDIForm_Unload();
    event->accept();
}

// Ends the session once, whether closeEvent or the destructor gets here first. The flag is set
// before any work, so a second call that arrives while the closing message box is open returns at
// once.
void FVBMDIOLBill::MDIForm_Unload()
{
    if (m_isUnloaded)
        return;
    m_isUnloaded = true;
    // Nothing else is reported from here: the program is ending. What could not be saved is
    // told in one box once every window has tried.
    m_exitFaults.emplace();
    // That m_exitFaults holds a list marks the exit as under way: SaveVBFileINIVBProps adds its
    // own fault only then.
    VBSilentTrap([&] {
        CVBWinAPI().HelpQuit(0);
        SaveVBFileINIVBProps();
        // The other windows go after the main window's own sections; the explorer saves its
        // placement as it goes.
        if (m_explorer)
            m_explorer->Unload();
        m_vbForm->UnloadAllExceptMe();
    });
    // Takes the list out and leaves m_exitFaults without one, which ends the collecting before the
    // box is shown.
    const QStringList faults = std::exchange(m_exitFaults, std::nullopt).value_or(QStringList());
    // Has a trap of its own, so a failure while saving above does not keep the user from being
    // told.
    VBSilentTrap([&] { TellUnsavedAtExit(faults); });
    // Released only now, because TellUnsavedAtExit still reads the settings file's name from it.
    m_fileINI.reset();
    m_engine.reset();
}

// Turns the faults gathered at exit into one message box. With three faults, two of them naming a
// settings file that cannot be written, the user reads one paragraph on that file and what it
// keeps, then the third fault in its own words. An empty list shows no box.
void FVBMDIOLBill::TellUnsavedAtExit(const QStringList &rFaults) const
{
    if (rFaults.isEmpty())
        return;
    // The files exit writes, each with what it keeps; the errors name the files they concern.
    const QString settingsFile = m_fileINI ? m_fileINI->VBFileINI()->FileName : QString();
    QString reportFile;
    if (m_report) {
        const CVBPropsRef &props = m_report->VBProps();
        const VBVariant key(m_report->constVBPropKeyIniFileName());
        reportFile = props->VBPropValue(key).ToString();
        // When the report's property holds no file name, the default from its property info is
        // used; if that is missing too, the name stays empty.
        if (const CVBPropInfoRef info = props->VBPropInfo(key); reportFile.isEmpty() && info)
            reportFile = info->ValueDefault.ToString();
    }
    QString settingsKept = QStringLiteral("the windows' sizes and places, the options, the date "
                                          "range and the chosen files");
    // The report format may live in the settings file itself. It is then named among what that
    // file keeps, and the report's own row below gets an empty name, so the same file is not told
    // twice.
    const bool isReportInSettings = reportFile.isEmpty() || reportFile == settingsFile;
    if (isReportInSettings)
        settingsKept += QStringLiteral(", and the report format");
    const std::pair<QString, QString> files[] = {
        {settingsFile, settingsKept},
        {isReportInSettings ? QString() : reportFile, QStringLiteral("the report format")},
        {m_report ? ReportCoverFileName() : QString(), QStringLiteral("the cover page")},
    };
    // A file that cannot be written at all is named once for all it was to keep; any other
    // fault (a full disk, a cover that could not be read) is told as it was met.
    QStringList lines;
    QStringList others = rFaults;
    for (const auto &[file, kept] : files) {
        // An empty answer means that the row has no file or that its file can be written; its
        // faults then stay in others and are told as they came.
        const QString why = file.isEmpty() ? QString() : VBFileWrite::WhyNotWritable(file);
        // The removal happens inside the condition: removeIf takes out the faults that mention the
        // file and returns their number. Zero means that no remaining fault concerns the file, so
        // it is not mentioned even though it cannot be written. A fault naming two files goes to
        // the first one that takes it.
        if (why.isEmpty() ||
            others.removeIf([&](const QString &fault) { return fault.contains(file); }) == 0)
            continue;
        lines << QStringLiteral("\"%1\" could not be written: %2. What this session changed of "
                                "%3 is not in it.")
                     .arg(file, why, kept);
    }
    lines << others;
    VBMsgBox::Show(QStringLiteral("%1 could not save everything as it ended.\n\n%2")
                       .arg(m_appInfo.Title, lines.join(QStringLiteral("\n\n"))),
                   vbOKOnly | vbExclamation, m_appInfo.Title);
}

// The cover's file name as the report's properties hold it now. It uses m_report without a test,
// so a caller has to make sure that there is one, as those here do.
QString FVBMDIOLBill::ReportCoverFileName() const
{
    return m_report->VBProps()
        ->VBPropValue(VBVariant(m_report->constVBPropKeyFileNameRTFCover()))
        .ToString();
}

bool FVBMDIOLBill::SaveVBFileINIVBProps()
{
    return Trap(false, [&] {
        // Without a settings file read at start-up there is nothing to write back, which counts as
        // success.
        if (!m_fileINI)
            return true;
        // Only what start-up read is written back, so a start-up that failed half-way leaves
        // the user's settings as they were.
        const CVBFileINI &file = *m_fileINI->VBFileINI();
        // The placement is saved only if it was loaded. A failure is noted only during exit, when
        // m_exitFaults holds a list; it does not stop the steps below.
        if (m_isPlacementLoaded && !VBWidgetPlacement(this, Name(), true).SaveTo(file) &&
            m_exitFaults) {
            *m_exitFaults << QStringLiteral("The main window's size and place could not be saved "
                                            "to \"%1\".")
                                 .arg(file.FileName);
        }
        // Starts as the default given at start-up; a report that was loaded replaces it with the
        // default its own property info holds, and the engine's save below gets the result.
        QString coverDefault = m_fileNameForRTFCoverDefault;
        if (m_report && m_isReportLoaded) {
            m_report->IniFileSaveToCurrent();
            const CVBPropInfoRef cover = m_report->VBProps()->VBPropInfo(
                VBVariant(m_report->constVBPropKeyFileNameRTFCover()));
            if (cover)
                coverDefault = cover->ValueDefault.ToString();
        }
        // The argument false makes this call save. It is skipped when the load ended before the
        // settings were in hand.
        if (m_engine && m_isDataSettingsLoaded)
            m_engine->IniFileLoadOrSave(file.FileName, false, coverDefault, m_settings);
        // Writes the cover only when an applied edit is not in the file yet.
        if (m_report && m_printOptions)
            m_printOptions->LoadOrSaveReportCoverRTF(*m_report, false, ReportCoverFileName());
        return true;
    });
}

// Puts a child into the MDI area in a ChildFrame; the area takes a widget that already is a
// QMdiSubWindow as it stands, without wrapping it again. The lambda calls the main window's own
// focusNextPrevChild, which is protected and out of the frame's reach.
QMdiSubWindow *FVBMDIOLBill::AddChildWindow(QWidget *child, Qt::WindowFlags flags)
{
    auto *frame = new ChildFrame([this](bool bIsNext) { return focusNextPrevChild(bIsNext); });
    frame->setWidget(child);
    // A frame that accepts its close is deleted together with the child it owns, so a plain
    // pointer to the child must not be used after that.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    return m_mdiArea->addSubWindow(frame, flags);
}

void FVBMDIOLBill::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Start-up runs with the window disabled, when the window system can give none of its
    // controls the keyboard: once enabled, the first in Tab order takes it, the start date.
    if (event->type() == QEvent::EnabledChange && isEnabled()) {
        // A focus that already rests on a Tab stop is left alone; it is moved only when there is
        // none or when it sits on a widget that Tab cannot reach.
        if (const QWidget *focus = focusWidget(); !focus || !(focus->focusPolicy() & Qt::TabFocus))
            focusNextPrevChild(true);
    }
}

void FVBMDIOLBill::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // No layout manages the splash within the MDI area, so its size is set by hand. The test
    // covers a resize that comes before both are made.
    if (PictureSplash && m_mdiArea)
        PictureSplash->setGeometry(m_mdiArea->rect());
}

// Handles the closing of the preview's frame and the resizes of the two watched boxes. The close
// is answered with true, so the frame does not see it; a resize is acted on and then passed to the
// base class.
bool FVBMDIOLBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && m_preview && m_preview->Window() &&
        watched == m_preview->Window()->parentWidget()) {
        // Closing the preview's frame is Back: the frame and the preview stay for the next one.
        event->ignore();
        // Queued, so the preview is hidden after the close event has been dealt with. By then it
        // may be gone or already hidden, which is why the tests are made again.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_preview && m_preview->Window() && m_preview->Window()->isVisible()) {
                    m_preview->Window()->hide();
                    OnPrintPreviewUserSelectExit();
                }
            },
            Qt::QueuedConnection);
        return true;
    }
    if (event->type() == QEvent::Resize) {
        if (watched == PictureToolbar)
            PictureToolbar_Resize();
        else if (watched == PictureCategories)
            PictureCategories_Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Date range and the toolbar area

void FVBMDIOLBill::DateRangeToPickers()
{
    // The pickers' signals are held back until this method returns; otherwise setting a date would
    // run OnDateRangeChange, which calls this method again.
    const QSignalBlocker blockStart(DTPickerStart);
    const QSignalBlocker blockEnd(DTPickerEnd);
    const QDate start = ToQDate(m_dateSpan.DateStart());
    const QDate end = ToQDate(m_dateSpan.DateEnd());
    // Both limits are opened first, because a date edit holds a new date within its present
    // limits. Going from 1-31 January to 1-28 February, the start picker's old maximum of 31
    // January would otherwise stop it from showing 1 February.
    DTPickerStart->setMaximumDate(QDate(9999, 12, 31));
    DTPickerEnd->setMinimumDate(QDate(100, 1, 1));
    if (start.isValid())
        DTPickerStart->setDate(start);
    // The end date also becomes the latest start, and the start date below the earliest end, so
    // neither picker can pass the other. Where one date is invalid, its picker keeps its date and
    // the other's limit stays open.
    if (end.isValid()) {
        DTPickerStart->setMaximumDate(end);
        DTPickerEnd->setDate(end);
    }
    if (start.isValid())
        DTPickerEnd->setMinimumDate(start);
}

// Takes an edit in either picker through the window: both dates go to m_dateSpan, the pickers are
// set again from what it holds so that their limits follow, then the settings get the range and
// the next-load notice is renewed.
void FVBMDIOLBill::OnDateRangeChange()
{
    if (m_isDateRangeLoading)
        return;
    m_dateSpan.DateRangeSet(VBVariant(VBDate::FromDate(DTPickerStart->date())),
                            VBVariant(VBDate::FromDate(DTPickerEnd->date())));
    DateRangeToPickers();
    DateRangeSetVBQuorvelData();
    ShowNextLoadNotice();
}

// Shows what a picker has to say about typed text in the Status panel and later puts the earlier
// text back. If the panel reads "Ready", a first notice replaces it, a second notice replaces the
// first, and an empty one brings "Ready" back.
void FVBMDIOLBill::ShowDateNotice(const QWidget *picker, const QString &sNotice)
{
    const QString shown = StatusPanelText(QStringLiteral("Status"));
    // Compared with the panel's present text, because another message may have replaced the notice
    // meanwhile; that message is then left standing.
    const bool isNoticeShown = !m_dateNotice.isEmpty() && shown == m_dateNotice;
    if (sNotice.isEmpty()) {
        if (isNoticeShown)
            VBObj()->Status(m_statusBeforeDateNotice);
        m_dateNotice.clear();
        return;
    }
    // Remembered only when no notice is showing. Otherwise a second notice would store the first,
    // and the panel would return to an outdated notice.
    if (!isNoticeShown)
        m_statusBeforeDateNotice = shown;
    m_dateNotice = picker->toolTip() + QStringLiteral(": ") + sNotice;
    VBObj()->Status(m_dateNotice);
}

// Fits the toolbar, the source label and the category strip to the box's width. With the toolbar's
// right edge at 325 and a label 142 wide, a box of 600 puts the label at 458, while a box of 400
// gives 330, just beside the buttons.
void FVBMDIOLBill::PictureToolbar_Resize()
{
    Trap([&] {
        // The toolbar ends where its last button, the placeholder, begins: it is as wide as its
        // buttons need.
        Toolbar->resize(Toolbar->sizeHint().width(), Toolbar->height());
        // At the right edge, yet never over the toolbar's buttons.
        LabelDataSource->move(std::max(Toolbar->geometry().right() + 5,
                                       PictureToolbar->width() - LabelDataSource->width()),
                              LabelDataSource->y());
        // The strip runs from its own x to the box's right edge. Its new width sends a resize
        // event, which leads through eventFilter to PictureCategories_Resize; with no room left it
        // keeps its width.
        const int room = PictureToolbar->width() - PictureCategories->x();
        if (room > 0)
            PictureCategories->resize(room, PictureCategories->height());
    });
}

// Stretches or cuts the categories label so that it ends at the strip's right edge; a strip that
// ends before the label begins leaves the label as it is.
void FVBMDIOLBill::PictureCategories_Resize()
{
    Trap([&] {
        const int room = PictureCategories->width() - LabelCategories->x();
        if (room > 0)
            LabelCategories->resize(room, LabelCategories->height());
    });
}
