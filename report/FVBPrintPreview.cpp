/*
 * Shows a rendered report or a document opened from a file, and lets the user page, zoom, print,
 * save or turn it. Menu entries and toolbar buttons carry string keys that meet in OnUserSelect,
 * which passes them to the engine wrapper or renders the report again through LoadVBPropsReport.
 * The definition and its bag are kept for that, as a changed option, a turned page and an HTML
 * save each need a new rendering. Engine signals flow back to refresh the caption, the status
 * panels and the page commands. The controls must be built first, since the engine belongs to the
 * view made among them.
 */
#include "FVBPrintPreview.h"

#include "CVBApp.h"
#include "CVBCommDlg.h"
#include "CVBWinAPIShell.h"
#include "FVBPrintPreviewSave.h"
#include "VBApp.h"
#include "VBCommonDialogControl.h"
#include "VBHelpFile.h"
#include "VBHourglass_p.h"
#include "VBLongStep.h"
#include "VBPrintView.h"
#include "VBTwips.h"
#include "VBWidgetPlacement.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// Values for the Orientation button's "picture" property, which SetIsPortrait sets; the button's
// standard icon is not changed by them.
constexpr int PictureOrientationPortrait = 5;
constexpr int PictureOrientationLandscape = 4;

} // namespace

// The order matters: BuildControls makes the view, buttons and menu entries, and the calls after
// it look these up by name and dereference them. The title is set before LoadForm, so that it is
// in place when the form helper takes over the window.
FVBPrintPreview::FVBPrintPreview(QWidget *parent)
    : QWidget(parent)
    , m_renderer(std::make_unique<CVBVSPrinterVBProps>())
    , m_placement(std::make_unique<VBWidgetPlacement>(this, QStringLiteral("FVBPrintPreview")))
{
    setObjectName(QStringLiteral("FVBPrintPreview"));
    setWindowTitle(QStringLiteral("Viewer"));
    // Without the title bar's close button the way out is the Close command, which hides the form
    // and tells the listener.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    BuildControls();
    m_form.LoadForm(this, nullptr);
    Clear();
    SetGUIStrExit(QStringLiteral("Exit"));
    SetGUIStrExitVerbose(QStringLiteral("Exit"));
    m_form.Center();
    if (m_fileINI && !m_placement->LoadFrom(*m_fileINI))
        Assert(QStringLiteral("Load"));
    // The engine lives in the view, so it can be bound only after BuildControls. The wrapper calls
    // that follow work on this engine.
    m_renderer->SetVSPrinter(&m_view->Engine());
    m_renderer->VBVSPrinter()->SetAlign(CVBVSPrinter::constAlignFillContainer);
    MenuEntry(QStringLiteral("mnuHelpAbout"))
        ->setText(QStringLiteral("About ") + QApplication::applicationName() +
                  QStringLiteral("..."));
    // No report is held yet, so this sets just the wrapper's orientation, the button's look and
    // m_isPortrait.
    SetIsPortrait(true);
    SetIsGUIOptionsSelectionDisplayed(false);
    Button(QStringLiteral("Save"))->setVisible(true);
    UpdateCaptionAndStatus();
}

// The placement is written while the settings file is still held; then both the form and the
// wrapper let go of it.
FVBPrintPreview::~FVBPrintPreview()
{
    if (m_fileINI && !m_placement->SaveTo(*m_fileINI))
        Assert(QStringLiteral("Unload"));
    m_fileINI.reset();
    // The wrapper is handed out as a shared pointer and may outlive this form, so it must not keep
    // the settings file through it.
    m_renderer->VBVSPrinter()->SetVBFileINI(nullptr);
}

// The form gives the renderer's own object as its own, so a listener set on it hears the form and
// the renderer alike.
std::shared_ptr<CVBObj> FVBPrintPreview::NewVBObj() const
{
    return m_renderer->VBObj();
}

void FVBPrintPreview::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Menus.
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    // Makes a menu entry and registers it under its name for MenuEntry. The key is captured by
    // value because the connection outlives this call. An empty key leaves the entry unconnected,
    // for the caller to connect.
    auto entry = [&](QMenu *menu, const QString &text, const QString &name, const QString &key) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        m_menus[name] = action;
        if (!key.isEmpty())
            connect(action, &QAction::triggered, this, [this, key] { OnUserSelect(key); });
        return action;
    };
    // Separators are registered like entries, so that one can be hidden together with the entry it
    // sets apart.
    auto separator = [&](QMenu *menu, const QString &name) {
        QAction *action = menu->addSeparator();
        action->setObjectName(name);
        m_menus[name] = action;
    };
    // The preview's menus sit under the main window's File, Print, Load Data and Help, whose
    // letters they leave to them: each Alt key names one menu wherever the keyboard is.
    QMenu *file = m_menuBar->addMenu(QStringLiteral("F&ile"));
    entry(file, QStringLiteral("&Open..."), QStringLiteral("mnuFileOpen"), QStringLiteral("Open"));
    entry(file, QStringLiteral("&Save..."), QStringLiteral("mnuFileSave"), QStringLiteral("Save"));
    separator(file, QStringLiteral("mnuFileSep0"));
    // The key is the same as the Print button's, so both run one branch of OnUserSelect; the other
    // shared commands work the same way.
    entry(file, QStringLiteral("&Print..."), QStringLiteral("mnuFilePrint"),
          QStringLiteral("ChoosePrinterAndPrintAllPages"));
    separator(file, QStringLiteral("mnuFileSep1"));
    entry(file, QStringLiteral("Op&tions"), QStringLiteral("mnuFileOptions"),
          QStringLiteral("Options"));
    separator(file, QStringLiteral("mnuFileSep2"));
    // Escape goes back, as a viewer closes: from the preview's own controls only, the window
    // around keeps its own Escape (a date typed there).
    QAction *back = entry(file, QStringLiteral("&Back to previous view"),
                          QStringLiteral("mnuFileBackToPrevView"), QStringLiteral("Close"));
    back->setShortcut(Qt::Key_Escape);
    back->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut with this context is heard around the widgets that hold its action. The form must
    // hold it too, or Escape would not work from the view and the toolbar.
    addAction(back);
    QMenu *page = m_menuBar->addMenu(QStringLiteral("P&age"));
    entry(page, QStringLiteral("&First"), QStringLiteral("mnuPageFirst"),
          QStringLiteral("FirstPage"));
    entry(page, QStringLiteral("&Previous"), QStringLiteral("mnuPagePrevious"),
          QStringLiteral("PreviousPage"));
    entry(page, QStringLiteral("&Next"), QStringLiteral("mnuPageNext"), QStringLiteral("NextPage"));
    entry(page, QStringLiteral("&Last"), QStringLiteral("mnuPageLast"), QStringLiteral("LastPage"));
    QMenu *zoom = m_menuBar->addMenu(QStringLiteral("&Zoom"));
    entry(zoom, QStringLiteral("&In"), QStringLiteral("mnuZoomIn"), QStringLiteral("ZoomIn"));
    entry(zoom, QStringLiteral("&Out"), QStringLiteral("mnuZoomOut"), QStringLiteral("ZoomOut"));
    QMenu *help = m_menuBar->addMenu(QStringLiteral("H&elp"));
    entry(help, QStringLiteral("&Contents"), QStringLiteral("mnuHelpContents"),
          QStringLiteral("HelpContents"));
    separator(help, QStringLiteral("mnuHelpSep"));
    // About passes no key and goes straight to HelpAbout, so it runs without OnUserSelect's
    // hourglass and refresh.
    connect(entry(help, QStringLiteral("&About"), QStringLiteral("mnuHelpAbout"), QString()),
            &QAction::triggered, this, &FVBPrintPreview::HelpAbout);

    // The toolbar strip: the command buttons, then the Zoom and Page frames.
    m_pictureToolbar = new QWidget(this);
    m_pictureToolbar->setObjectName(QStringLiteral("PictureToolbar"));
    m_pictureToolbar->setAutoFillBackground(true);
    // Its texts (the Zoom and Page frames' titles) are white on it, whatever the desktop's.
    QPalette black = m_pictureToolbar->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    m_pictureToolbar->setPalette(black);
    // 735 twips are 49 pixels at 96 dots per inch. This is the least height; it is raised further
    // down if the buttons need more.
    m_pictureToolbar->setFixedHeight(VBTwips::ToPixels(735));
    // From here on a resize of the strip places the bar and the two frames, which do not exist
    // yet. The strip's height must therefore not be changed again before all three are made.
    m_pictureToolbar->installEventFilter(this);
    layout->addWidget(m_pictureToolbar);

    // Makes a button on the given bar and registers it under its command key, which is also its
    // object name. The Zoom and Page buttons pass an empty caption and are told apart by icon and
    // tooltip.
    auto button = [&](QToolBar *bar, const QString &caption, const QString &key, const QString &tip,
                      QStyle::StandardPixmap icon) {
        QAction *action = bar->addAction(style()->standardIcon(icon), caption);
        action->setObjectName(key);
        action->setToolTip(tip);
        m_buttons[key] = action;
        connect(action, &QAction::triggered, this, [this, key] { OnUserSelect(key); });
        return action;
    };
    m_toolbar = new QToolBar(m_pictureToolbar);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The captions stand on the strip's black; a button under the mouse or pressed is drawn in
    // a grey dark enough for them too.
    QPalette captions = m_toolbar->palette();
    captions.setColor(QPalette::ButtonText, Qt::white);
    captions.setColor(QPalette::Button, QColor(70, 70, 70));
    m_toolbar->setPalette(captions);
    button(m_toolbar, QStringLiteral("Back"), QStringLiteral("Close"),
           QStringLiteral("Go Back to Previous View. "), QStyle::SP_ArrowBack);
    button(m_toolbar, QStringLiteral("Print"), QStringLiteral("ChoosePrinterAndPrintAllPages"),
           QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    button(m_toolbar, QStringLiteral("Open"), QStringLiteral("Open"),
           QStringLiteral("Open binary file"), QStyle::SP_DialogOpenButton);
    button(m_toolbar, QStringLiteral("Save"), QStringLiteral("Save"),
           QStringLiteral("Save as Binary or HTML"), QStyle::SP_DriveFDIcon);
    QAction *optionsSeparator = m_toolbar->addSeparator();
    optionsSeparator->setObjectName(QStringLiteral("OptionsSeparator"));
    // Registered beside the buttons so that it can be hidden with Options; it has no command of
    // its own.
    m_buttons[QStringLiteral("OptionsSeparator")] = optionsSeparator;
    button(m_toolbar, QStringLiteral("Options"), QStringLiteral("Options"),
           QStringLiteral("Options"), QStyle::SP_FileDialogDetailedView);
    button(m_toolbar, QStringLiteral("Layout"), QStringLiteral("Orientation"),
           QStringLiteral("Portrait or Landscape Orientation"), QStyle::SP_BrowserReload);
    // The placeholder that marks the end of the buttons is hidden: the bar's size says where
    // they end, and a button of its own would stand behind the bar's extension arrow.
    QAction *placeholder = m_toolbar->addAction(QString());
    placeholder->setObjectName(QStringLiteral("PlaceholderLastButton"));
    placeholder->setEnabled(false);
    placeholder->setVisible(false);
    m_buttons[QStringLiteral("PlaceholderLastButton")] = placeholder;

    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSizeF(6.75);
    // Makes a titled box on the strip with a toolbar inside, and returns both: the box is placed
    // by PictureToolbar_Resize, the bar takes the buttons. Qt's parent chain owns them, strip over
    // box over bar.
    auto frame = [&](const QString &title, const QString &name) {
        auto *box = new QGroupBox(title, m_pictureToolbar);
        box->setObjectName(name);
        box->setFont(small);
        auto *bar = new QToolBar(box);
        bar->setObjectName(QStringLiteral("Toolbar") + title);
        auto *inner = new QHBoxLayout(box);
        inner->setContentsMargins(2, 0, 2, 0);
        inner->addWidget(bar);
        return std::pair{box, bar};
    };
    QToolBar *zoomBar = nullptr;
    // The box goes to the member, which is needed for later layout, and the bar to a local, which
    // is needed only while its buttons are added.
    std::tie(m_frameZoom, zoomBar) = frame(QStringLiteral("Zoom"), QStringLiteral("FrameZoom"));
    button(zoomBar, QString(), QStringLiteral("ZoomOut"), QStringLiteral("Zoom Out"),
           QStyle::SP_ArrowDown);
    button(zoomBar, QString(), QStringLiteral("ZoomIn"), QStringLiteral("Zoom In"),
           QStyle::SP_ArrowUp);
    QToolBar *pageBar = nullptr;
    std::tie(m_framePage, pageBar) = frame(QStringLiteral("Page"), QStringLiteral("FramePage"));
    button(pageBar, QString(), QStringLiteral("FirstPage"), QStringLiteral("First Page"),
           QStyle::SP_MediaSkipBackward);
    button(pageBar, QString(), QStringLiteral("PreviousPage"), QStringLiteral("Previous Page"),
           QStyle::SP_MediaSeekBackward);
    button(pageBar, QString(), QStringLiteral("NextPage"), QStringLiteral("Next Page"),
           QStyle::SP_MediaSeekForward);
    button(pageBar, QString(), QStringLiteral("LastPage"), QStringLiteral("Last Page"),
           QStyle::SP_MediaSkipForward);

    // The designed height suits the platform's small fonts: the strip is as high as its
    // buttons with their captions need here.
    m_pictureToolbar->ensurePolished();
    // Must come after the last button, as the size hints depend on the contents. With 49 pixels so
    // far and hints of 62, 45 and 45 the strip becomes 62 high; with smaller hints it stays at 49.
    m_pictureToolbar->setFixedHeight(
        std::max({m_pictureToolbar->height(), m_toolbar->sizeHint().height(),
                  m_frameZoom->sizeHint().height(), m_framePage->sizeHint().height()}));

    // The engine, then the status bar.
    m_view = new VBPrintView(this);
    // The stretch of 1 gives the view the height that the strip and the status bar leave.
    layout->addWidget(m_view, 1);
    m_commonDialog = new VBCommonDialogControl(this);
    m_commonDialog->setObjectName(QStringLiteral("CommonDialogPrint"));
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    // These keys are the ones UpdateCaptionAndStatus writes to and StatusPanelText reads, so a
    // renamed panel must be renamed there too. Device alone stretches, as printer names vary in
    // length.
    for (const char *key : {"Device", "Zoom", "Page"}) {
        auto *panel = new QLabel(status);
        panel->setObjectName(QString::fromLatin1(key));
        status->addWidget(panel, QLatin1String(key) == QLatin1String("Device") ? 1 : 0);
        m_panels[QString::fromLatin1(key)] = panel;
    }
    layout->addWidget(status);

    VBPrintEngine &engine = m_view->Engine();
    connect(&engine, &VBPrintEngine::NewPageStarted, this,
            [this] { m_renderer->VBVSPrinter()->OnNewPage(); });
    // When a document is finished the preview goes back to its first page, and then the panels are
    // refreshed so that they show that page and the final page count.
    connect(&engine, &VBPrintEngine::DocumentEnded, this, [this] {
        m_renderer->VBVSPrinter()->PageFirstGoTo();
        UpdateCaptionAndStatus();
    });
    // However the page changes (a command, the view's own paging), the panels follow.
    connect(&engine, &VBPrintEngine::CurrentPageChanged, this,
            &FVBPrintPreview::UpdateCaptionAndStatus);
    // The engine's text is kept here for SayWritten, which runs later, once the print or save that
    // raised it has returned.
    connect(&engine, &VBPrintEngine::ErrorRaised, this, [this, &engine] {
        m_engineFault = engine.ErrorText();
        m_renderer->VBVSPrinter()->OnError();
    });
}

// Null for an unknown key, without adding an empty entry to the map. UpdateCaptionAndStatus relies
// on that null to try the menu next.
QAction *FVBPrintPreview::Button(const QString &sKey) const
{
    const auto it = m_buttons.find(sKey);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Null for an unknown name. The callers here use the result unchecked, so the names they pass must
// match those given in BuildControls.
QAction *FVBPrintPreview::MenuEntry(const QString &sName) const
{
    const auto it = m_menus.find(sName);
    return it == m_menus.end() ? nullptr : it->second;
}

QString FVBPrintPreview::StatusPanelText(const QString &sKey) const
{
    const auto it = m_panels.find(sKey);
    return it == m_panels.end() ? QString() : it->second->text();
}

// The form and the wrapper must hold the same settings file, so it is set in both; the form's own
// is where the destructor writes the placement.
void FVBPrintPreview::SetVBFileINI(const std::shared_ptr<CVBFileINI> &rVBFileINI)
{
    m_fileINI = rVBFileINI;
    m_renderer->VBVSPrinter()->SetVBFileINI(rVBFileINI);
}

// With no report held, Options asserts instead of opening, and Orientation turns the page setting
// without rendering anything.
void FVBPrintPreview::Clear()
{
    m_report.reset();
    m_root.reset();
    m_renderer->ClearVSPrinterSettings();
}

// Reads everything afresh from the wrapper, so it can be called at any time after the controls
// exist, by a command or by an engine signal.
void FVBPrintPreview::UpdateCaptionAndStatus()
{
    Trap([&] {
        CVBVSPrinter &wrapper = *m_renderer->VBVSPrinter();
        m_panels[QStringLiteral("Zoom")]->setText(QString::number(wrapper.Zoom()) +
                                                  QStringLiteral("%"));
        m_panels[QStringLiteral("Page")]->setText(
            QStringLiteral("Page %1 of %2").arg(wrapper.PageCurrent()).arg(wrapper.PagesTotal()));
        // Without a printer the print dialog offers a PDF file: the panel says so.
        const QString device = wrapper.Device();
        m_panels[QStringLiteral("Device")]->setText(
            QStringLiteral("Printer: ") +
            (device.isEmpty() ? QStringLiteral("none (Print offers a PDF file)") : device));
        // Each way through the pages is open exactly where it leads to another page.
        const bool isBack = wrapper.PageCurrent() > 1;
        const bool isOn = wrapper.PageCurrent() < wrapper.PagesTotal();
        const std::pair<const char *, bool> ways[] = {
            {"FirstPage", isBack}, {"PreviousPage", isBack}, {"NextPage", isOn},
            {"LastPage", isOn},    {"mnuPageFirst", isBack}, {"mnuPagePrevious", isBack},
            {"mnuPageNext", isOn}, {"mnuPageLast", isOn}};
        // Each name is looked up among the buttons first and then among the menu entries, so the
        // list must hold only names registered in one of the two.
        for (const auto &[name, isOpen] : ways) {
            QAction *way = Button(QString::fromLatin1(name));
            if (!way)
                way = MenuEntry(QString::fromLatin1(name));
            way->setEnabled(isOpen);
        }
        const QString file = wrapper.FileName();
        // Built from the caption kept at load, not from the current title, so file names do not
        // pile up when one document follows another.
        setWindowTitle(file.isEmpty()
                           ? m_form.CaptionAtLoad()
                           : m_form.CaptionAtLoad() + u' ' + QDir::toNativeSeparators(file));
    });
}

// Renders the report into the view and returns whether it was built whole. The definition is held
// from the start, the bag only after success. Commands that render again pass the held pair back
// in.
bool FVBPrintPreview::LoadVBPropsReport(const CVBPrintReportRef &rVBPrintReport,
                                        const CVBPropsRef &rVBProps)
{
    const VBRoutine method = VBHere();
    const VBHourglass hourglass;
    // Called after the trapped part, so the early failure return passes through it as well;
    // otherwise a refused or stopped report would leave the view hidden and the form disabled. It
    // also empties the status line, so a message meant to stay must be given after this method
    // returns.
    auto finish = [&] {
        VBObj()->Status(QString());
        m_view->show();
        setEnabled(true);
    };
    bool result = Trap(method, false, [&] {
        // The form and the renderer share this object, so messages from both go to the listener of
        // the report being loaded.
        VBObj()->VBObjEventListener = VBNeed(rVBPrintReport).VBObj()->VBObjEventListener;
        m_view->hide();
        // A disabled form takes no mouse or key input, so its own commands cannot start a second
        // rendering during this one.
        setEnabled(false);
        m_report = rVBPrintReport;
        // The report's own orientation wins over the one shown so far. m_report is already set, so
        // the setter writes the same value back to it.
        SetIsPortrait(m_report->IsPortrait());
        if (!m_renderer->LoadVBPropsReport(*m_report, rVBProps, RenderingProgress())) {
            Assert(method);
            return false;
        }
        UpdateCaptionAndStatus();
        m_root = rVBProps;
        return true;
    });
    finish();
    return result;
}

// Joins the form's long-step hooks into the one callback the renderer calls with the per cent; a
// False from it stops the rendering, and LoadVBPropsReport then fails.
CVBVSPrinterVBProps::Progress FVBPrintPreview::RenderingProgress()
{
    return VBLongStepProgress(VBObj(),
                              {BeginLongStep, EndLongStep, IsLongStepStopped, LongStepAfterMs});
}

// Sets the orientation in the wrapper (0 for portrait, 1 for landscape), on the button, in the
// form and in the report if one is held. It does not render: a caller that wants the pages remade
// must load the report afterwards.
void FVBPrintPreview::SetIsPortrait(bool bIsPortrait)
{
    Trap(QStringLiteral("IsPortrait"), [&] {
        m_renderer->VBVSPrinter()->SetOrientation(bIsPortrait ? 0 : 1);
        QAction *button = Button(QStringLiteral("Orientation"));
        button->setProperty("picture",
                            bIsPortrait ? PictureOrientationPortrait : PictureOrientationLandscape);
        button->setToolTip(bIsPortrait ? QStringLiteral("Portrait Orientation")
                                       : QStringLiteral("Landscape Orientation"));
        m_isPortrait = bIsPortrait;
        if (m_report)
            m_report->SetIsPortrait(bIsPortrait);
    });
}

// The button and the menu entry go together with their separators, so that no doubled or stray
// line is left. The bar changes width by this, so the frames beside it must be placed again.
void FVBPrintPreview::SetIsGUIOptionsSelectionDisplayed(bool bIsDisplayed)
{
    MenuEntry(QStringLiteral("mnuFileOptions"))->setVisible(bIsDisplayed);
    MenuEntry(QStringLiteral("mnuFileSep1"))->setVisible(bIsDisplayed);
    Button(QStringLiteral("Options"))->setVisible(bIsDisplayed);
    Button(QStringLiteral("OptionsSeparator"))->setVisible(bIsDisplayed);
    PictureToolbar_Resize();
}

// Sets the tooltip and the menu text. SetGUIStrExit sets the same menu text, so of the two the
// later call decides what the menu shows.
void FVBPrintPreview::SetGUIStrExitVerbose(const QString &sStr)
{
    MenuEntry(QStringLiteral("mnuFileBackToPrevView"))->setText(sStr);
    Button(QStringLiteral("Close"))->setToolTip(sStr);
}

void FVBPrintPreview::SetGUIStrExit(const QString &sStr)
{
    MenuEntry(QStringLiteral("mnuFileBackToPrevView"))->setText(sStr);
    Button(QStringLiteral("Close"))->setText(sStr);
    // A new caption changes the button's width, and with it the place of the Zoom and Page frames.
    PictureToolbar_Resize();
}

// The panels and the caption are refreshed after a failed load too, so they show what the wrapper
// holds now.
bool FVBPrintPreview::LoadDoc(const QString &sFileName)
{
    const bool result = m_renderer->VBVSPrinter()->LoadDoc(sFileName);
    UpdateCaptionAndStatus();
    return result;
}

// An event that was not set is passed over. The cancel flag is dropped after the call, so a
// listener cannot call off what the form has done.
void FVBPrintPreview::Fire(const std::shared_ptr<CVBEvent> &event)
{
    if (!event)
        return;
    bool isCanceled = false;
    event->FireCallback(this, isCanceled);
}

void FVBPrintPreview::HelpAbout()
{
    Fire(VBEventOnUserSelectHelpAbout);
}

// The one place where the command keys of menus and toolbar are carried out. An unknown key
// asserts, so a new entry or button needs a branch here.
void FVBPrintPreview::OnUserSelect(const QString &sKey)
{
    const VBRoutine method = VBHere();
    // Close is handled apart: the form is hidden before the listener is told, and the return skips
    // the hourglass and the refresh at the end.
    if (sKey == QLatin1String("Close")) {
        hide();
        Fire(VBEventOnUserSelectExit);
        return;
    }
    const VBHourglass hourglass;
    Trap(method, [&] {
        CVBVSPrinter &wrapper = *m_renderer->VBVSPrinter();
        if (sKey == QLatin1String("HelpContents")) {
            VBHelpFile::ShowOrSay(CVBApp(), 0);
        } else if (sKey == QLatin1String("Options")) {
            // Options needs both the hook and a report. The report is rendered again only when the
            // hook returns True, so a dismissed dialog leaves the pages as they are.
            if (!ShowOptions || !m_report) {
                Assert(method);
            } else if (ShowOptions(*m_report) && !LoadVBPropsReport(m_report, m_root)) {
                Assert(QStringLiteral("OnUnloadVBPropSheetVBReport"));
            }
        } else if (sKey == QLatin1String("Open")) {
            const QString desc = m_report ? m_report->FileDescriptionDefault : QString();
            const QString ext = m_report ? m_report->FileExtensionDefault : QString();
            if (!wrapper.LoadDocWithShowOpen(desc, ext, m_commonDialog))
                Assert(method);
        } else if (sKey == QLatin1String("Save")) {
            Save();
        } else if (sKey == QLatin1String("ChoosePrinterAndPrintAllPages")) {
            // An error left from an earlier command would otherwise be told as the reason for this
            // one.
            m_engineFault.clear();
            if (wrapper.PrintWithShowPrint(m_commonDialog))
                SayWritten(QStringLiteral("Printed to"), m_commonDialog->PrintFileName);
            else
                SayWritten(QString(), QString());
        } else if (sKey == QLatin1String("FirstPage")) {
            wrapper.PageFirstGoTo();
        } else if (sKey == QLatin1String("PreviousPage")) {
            wrapper.PagePreviousGoTo();
        } else if (sKey == QLatin1String("NextPage")) {
            wrapper.PageNextGoTo();
        } else if (sKey == QLatin1String("LastPage")) {
            wrapper.PageLastGoTo();
        } else if (sKey == QLatin1String("ZoomIn")) {
            wrapper.ZoomIn();
        } else if (sKey == QLatin1String("ZoomOut")) {
            wrapper.ZoomOut();
        } else if (sKey == QLatin1String("Orientation")) {
            // The turned value must reach the report before the reload, because LoadVBPropsReport
            // takes the orientation from the report. Without that the reload would turn the page
            // back.
            SetIsPortrait(!m_isPortrait);
            if (m_report && !LoadVBPropsReport(m_report, m_root)) {
                Assert(method);
                // Leaves only the trapped part: the event is not fired for a failed reload, but
                // the refresh below still runs.
                return;
            }
            Fire(VBEventOnChangeOrientation);
        } else {
            Assert(method);
        }
    });
    // Runs after success and failure alike, for every key but Close.
    UpdateCaptionAndStatus();
}

// An engine error comes before the success text, even when a file name is given. With neither an
// error nor a file name the status is left alone.
void FVBPrintPreview::SayWritten(const QString &sDone, const QString &sFile)
{
    // A failure says why, as the engine gave it; what was not written is never claimed.
    if (!m_engineFault.isEmpty())
        VBObj()->Status(m_engineFault);
    else if (!sFile.isEmpty())
        VBObj()->Status(sDone + QStringLiteral(" \"") + QDir::toNativeSeparators(sFile) +
                        QLatin1Char('"'));
}

// Asks for the form of the file, then saves the binary document through the wrapper or renders the
// report once more as HTML. The report's FileNameHTMLOutput switches the renderer to HTML, so it
// must be empty whenever the printed form is wanted.
void FVBPrintPreview::Save()
{
    if (m_report)
        m_report->FileNameHTMLOutput.clear();
    FVBPrintPreviewSave dialog(this);
    // The hook, when set, stands in for the modal dialog and has to leave its answers in the
    // dialog object.
    if (RunSaveDialog)
        RunSaveDialog(dialog);
    else
        dialog.exec();
    // Cleared after the dialog and before any writing, so that SayWritten tells only errors of
    // this save.
    m_engineFault.clear();
    if (dialog.IsOK() && dialog.IsBinary()) {
        // Stays empty unless the wrapper names a file, and then SayWritten claims nothing.
        QString written;
        m_renderer->VBVSPrinter()->SaveDocWithShowSave(
            m_report ? m_report->FileDescriptionDefault : QString(),
            m_report ? m_report->FileExtensionDefault : QString(), m_commonDialog, &written);
        SayWritten(QStringLiteral("Saved to"), written);
    } else if (dialog.IsOK() && dialog.IsHTML()) {
        CVBCommDlg commDlg;
        // The file dialog reports through the form's object, so its messages reach the same
        // listener as the form's.
        commDlg.VBObj()->VBObjEventListener = VBObj();
        commDlg.SetCommonDialog(m_commonDialog);
        commDlg.SetVBFileINI(m_fileINI);
        // The document's title is offered as the file name. An empty result means that no file was
        // chosen, and nothing is rendered.
        const QString file = commDlg.ShowSave(QStringLiteral("html files"), QStringLiteral("html"),
                                              m_view->Engine().Title());
        if (!file.isEmpty()) {
            if (!m_report) {
                // A document opened from a file has no definition to render as HTML.
                Assert(QStringLiteral("OnUserSelect"));
            } else {
                m_report->FileNameHTMLOutput = file;
                const bool isWritten = LoadVBPropsReport(m_report, m_root);
                // Takes the HTML rendering's error out before the second rendering, which may
                // raise one of its own.
                const QString fault = std::exchange(m_engineFault, QString());
                // The file took the report in its HTML form; the preview shows, prints and saves
                // the printed form again.
                m_report->FileNameHTMLOutput.clear();
                LoadVBPropsReport(m_report, m_root);
                // The outcome told is that of the HTML file: a written file is not denied because
                // of an error in restoring the preview. If it failed, its own error is put back in
                // place of a later one.
                m_engineFault = isWritten ? QString() : fault;
                // Must follow the second rendering, since each LoadVBPropsReport empties the
                // status when it ends.
                SayWritten(QStringLiteral("Saved to"), isWritten ? file : QString());
                // The browser only opens a file that was written.
                // A missing browser is the desktop's state, not a fault of the save: the
                // same plain notice as Help gives.
                if (isWritten && dialog.IsBrowserToBeShown() &&
                    !CVBWinAPIShell().ShellRunAppForFile(0, file))
                    VBHelpFile::SayNoBrowser(QStringLiteral("the report saved as ") +
                                                 QDir::toNativeSeparators(file),
                                             VBApp::Title());
            }
        }
    }
    if (m_report)
        m_report->FileNameHTMLOutput.clear();
}

// The event is passed on to the base class and not consumed, so the strip still handles its own
// resize.
bool FVBPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pictureToolbar && event->type() == QEvent::Resize)
        PictureToolbar_Resize();
    return QWidget::eventFilter(watched, event);
}

// Places the bar and the frames by hand, as the strip has no layout. It has to run after each
// change to the buttons' number or captions, and when the strip is resized.
void FVBPrintPreview::PictureToolbar_Resize()
{
    Trap(QStringLiteral("PictureToolbar_Resize"), [&] {
        // The bar's layout is brought up to date first, since a size hint taken before that could
        // still count buttons as they were.
        m_toolbar->adjustSize();
        if (m_toolbar->layout())
            m_toolbar->layout()->activate();
        // The bar is as wide as its buttons need, so that none goes behind an extension arrow.
        const int edge = m_toolbar->sizeHint().width();
        m_toolbar->setGeometry(0, 0, edge, m_pictureToolbar->height());
        m_frameZoom->adjustSize();
        m_framePage->adjustSize();
        // The frames follow the bar from left to right: with a bar 400 wide and a Zoom frame 90
        // wide, Zoom stands at 400 and Page at 490.
        m_frameZoom->move(edge, 0);
        m_framePage->move(edge + m_frameZoom->width(), 0);
        m_frameZoom->raise();
        m_framePage->raise();
    });
}
