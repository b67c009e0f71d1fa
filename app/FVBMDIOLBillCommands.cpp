// The main window's busy state, status bar, Load/Stop, menus and toolbar.
#include "BVBDataSources.h"
#include "FVBAbout.h"
#include "FVBList.h"
#include "FVBMDIOLBill.h"
#include "FVBOLCategories.h"
#include "FVBPropSheetOLBill.h"
#include "VBPictures.h"
#include "VBWidgetPlacement.h"

#include "CVBApp.h"
#include "CVBCollection.h"
#include "CVBCommDlg.h"
#include "VBApp.h"
#include "VBCommonDialogControl.h"
#include "VBHelpFile.h"
#include "VBMsgBox.h"
#include "VBProfile.h"
#include "VBSaveFolders.h"
#include "VBTrap.h"
#include "VBVersionInfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <utility>

namespace {

// The keys the Load/Stop button's tag takes.
const QString TagLoad = QStringLiteral("RefreshData");
const QString TagCancel = QStringLiteral("RefreshDataCancel");

} // namespace

// Root listener

void FVBMDIOLBill::OnDebugStop()
{
    // Ends the program at once, saving nothing.
    std::_Exit(EXIT_FAILURE);
}

void FVBMDIOLBill::OnErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod)
{
    m_lastErrText = rErr ? rErr->Description : QString();
    if (m_exitFaults) {
        qWarning().noquote() << CVBObj::BuildErrMsg(rErr, rObj, sMethod)
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (const QString message = CVBObj::BuildUserMsg(rErr); !m_exitFaults->contains(message))
            *m_exitFaults << message;
        return;
    }
    VBObj()->DisplayErr(rErr, rObj, sMethod);
}

void FVBMDIOLBill::OnStatusChange(const QString &sStatus)
{
    Status(sStatus);
}

void FVBMDIOLBill::OnStatusPerCentChange(qint16 nPerCent)
{
    StatusPerCent(QString::number(nPerCent));
}

void FVBMDIOLBill::OnNotice(const VBObject *rObj, const QString &sMethod, const QString &sNotice)
{
    Q_UNUSED(rObj);
    Q_UNUSED(sMethod);
    // A notice is one entry of the list and keeps its own lines, the reason before any fixed
    // advice; a file met in both passes of a load is named once.
    QStringList lines;
    for (const QString &line :
         sNotice.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        if (const QString text = line.simplified(); !text.isEmpty())
            lines << text;
    }
    const QString entry = lines.join(u'\n');
    if (!m_notices.contains(entry))
        m_notices << entry;
    // Outside a command nothing gathers them.
    if (!m_isBusy)
        ShowNotices();
}

// Busy state

void FVBMDIOLBill::SetMousePointerHourglass()
{
    // A failure here is only an assertion: the user sees nothing, and the rest is skipped.
    const VBRoutine routine = VBHere();
    VBTrapReport([&](const VBErr &) { Assert(routine); },
                 [&] {
                     setCursor(Qt::WaitCursor);
                     VBObj()->Status(QString());
                     m_vbForm->SetIsAllControlsEnabled(false);
                     MenusEnable(false);
                     // The Load/Stop button stays clickable.
                     for (QWidget *w = ToolbarReload; w && w != this; w = w->parentWidget())
                         w->setEnabled(true);
                     SetIsToolbarAreaEnabled(false);
                     for (QWidget *w : ToolbarReload->findChildren<QWidget *>())
                         w->setEnabled(true);
                     // The status bar tells how the command goes: it is never greyed.
                     StatusBar->setEnabled(true);
                     for (QWidget *w : StatusBar->findChildren<QWidget *>())
                         w->setEnabled(true);
                     m_isBusy = true;
                 });
}

void FVBMDIOLBill::SetMousePointerDefault()
{
    // A failure here is only an assertion: the user sees nothing, and the rest is skipped.
    const VBRoutine routine = VBHere();
    VBTrapReport([&](const VBErr &) { Assert(routine); },
                 [&] {
                     unsetCursor();
                     const QString done = std::exchange(m_statusWhenDone, QString());
                     VBObj()->Status(done.isEmpty() ? StrReady : done);
                     MenusEnable(true);
                     // The toolbar area first: a date field that had the keyboard takes it back
                     // as the controls are enabled.
                     SetIsToolbarAreaEnabled(true);
                     m_vbForm->SetIsAllControlsEnabled(true);
                     // Enabling the controls as a whole keeps the data-file rule of the Open
                     // button.
                     if (m_engine && m_settings)
                         UpdateDataSrcFileCommands();
                     Toolbar->findChild<QAction *>(QStringLiteral("Outlook"))->setEnabled(false);
                     m_isBusy = false;
                     BringPreviewToFront();
                     ShowNotices();
                     if (m_isCloseRequested)
                         QTimer::singleShot(0, this, &QWidget::close);
                 });
}

void FVBMDIOLBill::SetIsToolbarAreaEnabled(bool bIsEnabled)
{
    // The toolbar area sits in a tool bar, which the form's controls do not reach into.
    for (QObject *child : PictureToolbar->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w != ToolbarReload)
            w->setEnabled(bIsEnabled);
    }
}

void FVBMDIOLBill::MenusEnable(bool bIsEnabled)
{
    for (auto &[index, menu] : m_mnuAvail)
        menu->menuAction()->setEnabled(bIsEnabled);
    menuBar()->update();
}

// Status bar

QString FVBMDIOLBill::StatusPanelText(const QString &sKey) const
{
    const auto found = m_panels.find(sKey);
    return found == m_panels.end() ? QString() : found->second->text();
}

void FVBMDIOLBill::Status(const QString &sStatus)
{
    Trap([&] {
        QLabel *panel = m_panels.at(QStringLiteral("Status"));
        if (panel->text() == sStatus)
            return;
        panel->setText(sStatus);
        // A message longer than the panel is cut at its edge; the tool tip holds it whole.
        panel->setToolTip(sStatus);
        if (sStatus.isEmpty())
            StatusPerCent(QString());
        StatusRefresh();
    });
}

void FVBMDIOLBill::StatusPerCent(const QString &sPerCent)
{
    Trap([&] {
        const QString text = (sPerCent.isEmpty() || sPerCent == QStringLiteral("0"))
                                 ? QString()
                                 : sPerCent + QLatin1Char('%');
        QLabel *panel = m_panels.at(QStringLiteral("PerCent"));
        if (panel->text() != text)
            panel->setText(text);
        StatusRefresh();
    });
}

void FVBMDIOLBill::ShowNotices()
{
    // A settings file read during the command (or at start) may have held lines that could not
    // be read, or that the user wrote twice.
    const bool isDataTold = !m_notices.isEmpty();
    for (const QString &unread : VBProfile::TakeNotices())
        if (!m_notices.contains(unread))
            m_notices << unread;
    if (m_notices.isEmpty())
        return;
    const QStringList notices = std::exchange(m_notices, QStringList());
    VBMsgBox::ShowList(
        isDataTold
            ? QStringLiteral("The data was read, with these notices:")
            : QStringLiteral("%1 read its settings, with these notices:").arg(VBApp::Title()),
        notices, VBApp::Title());
}

void FVBMDIOLBill::StatusRefresh()
{
    Trap([&] {
        StatusBar->repaint();
        const bool hadCursor = testAttribute(Qt::WA_SetCursor);
        const QCursor pointer = cursor();
        VBObj()->VBDoEvents();
        // Whatever a handler did to the pointer, the running command keeps its own.
        if (hadCursor)
            setCursor(pointer);
        else
            unsetCursor();
    });
}

void FVBMDIOLBill::UpdateClockPanels()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    m_panels.at(QStringLiteral("DateNow"))
        ->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_panels.at(QStringLiteral("TimeNow"))
        ->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

// Load and Stop

void FVBMDIOLBill::DisplayStartOrCancelButton(bool bStart)
{
    Trap([&] {
        QAction *button = ToolbarReload->findChild<QAction *>(QStringLiteral("RefreshData"));
        button->setData(bStart ? TagLoad : TagCancel);
        button->setText(bStart ? StrRefreshData : StrCancel);
        button->setToolTip(bStart ? StrRefreshDataToolTipText : StrCancelToolTipText);
        button->setIcon(bStart ? VBPictures::ToolPicture("load")
                               : style()->standardIcon(QStyle::SP_BrowserStop));
    });
}

void FVBMDIOLBill::ToolbarReload_ButtonClick(QAction *button)
{
    Trap("Toolbar_ButtonClick", [&] {
        if (button->objectName() != QStringLiteral("RefreshData")) {
            SetMousePointerHourglass();
            VBObj()->HandleAssert(this, VBHere().Name());
            SetMousePointerDefault();
            return;
        }
        const QString tag = button->data().toString();
        if (tag == TagCancel) {
            // Arrives through the pending-events pass of the running load, which winds down.
            if (m_load)
                m_load->State().IsLoadCanceled = true;
            return;
        }
        if (tag != TagLoad || m_isBusy || IsExplorerClickInHand())
            return;
        const auto leave = qScopeGuard([this] { SetMousePointerDefault(); });
        SetMousePointerHourglass();
        // The all-items entries take their caption from the settings at each Load.
        if (m_explorer)
            m_explorer->StrAllItems =
                m_settings->VBPropValue(VBVariant(VBNodeKey::LblAllEnt)).ToString();
        OutlookRefreshData(true, true, false);
    });
}

void FVBMDIOLBill::OutlookRefreshData(bool bIsLoad, bool bIsLoadRecursive,
                                      bool bIsRelationsOnlyLoaded)
{
    Trap([&] {
        VBNeed(m_load);
        if (m_explorer)
            m_explorer->Clear();
        if (bIsLoad) {
            DisplayStartOrCancelButton(false);
            // The button shows Load again however the load ends.
            const auto restore = qScopeGuard([this] { DisplayStartOrCancelButton(true); });
            m_load->SetIsLoadRecursive(bIsLoadRecursive);
            m_load->IsRelationsOnlyLoaded = bIsRelationsOnlyLoaded;
            // What the load before built, kept for a load the user stops.
            CVBQuorvelLoadState before = m_load->State();
            if (!VBNeed(m_engine).LoadMain(*m_load))
                VBObj()->HandleAssert(this, VBHere().Name());
            // Stopped, or the user cancelled a logon the load asked for: the user's work of the
            // load before stays.
            if (m_load->State().IsLoadCanceled) {
                if (before.VBPropsRoot) {
                    before.IsLoadCanceled = false;
                    m_load->State() = std::move(before);
                }
                m_statusWhenDone = QStringLiteral("Load cancelled");
            }
        }
        LabelCategories->setText(m_engine->CategoriesUserSelected(*m_load));
        ShowNextLoadNotice();
        // The explorer shows the root also when nothing was read: a cleared or refilled tree.
        if (m_explorer && !m_explorer->LoadVBProps(m_load->State().VBPropsRoot))
            VBObj()->HandleAssert(this, VBHere().Name());
    });
}

void FVBMDIOLBill::ShowNextLoadNotice()
{
    Trap([&] {
        QLabel *panel = m_panels.at(QStringLiteral("NextLoad"));
        QString notice;
        if (m_engine && m_load) {
            const bool isDates = m_engine->IsDateRangeChangedSinceLoad(*m_load);
            const bool isCategories = m_engine->IsCategoriesChangedSinceLoad(*m_load);
            if (isDates || isCategories)
                notice = QStringLiteral("Loaded: %1. Load reads the new %2.")
                             .arg(m_engine->DateRangeLoadedFormated(*m_load),
                                  isDates && isCategories ? QStringLiteral("dates and categories")
                                  : isDates               ? QStringLiteral("dates")
                                                          : QStringLiteral("categories"));
        }
        if (panel->text() != notice)
            panel->setText(notice);
        panel->setVisible(!notice.isEmpty());
    });
}

// Menus and toolbar

void FVBMDIOLBill::MenusInit()
{
    Trap([&] {
        struct Item
        {
            int major, minor;
            QString caption;
        };
        const QString about =
            QStringLiteral("&About ") + VBVersionInfo::ProductName() + QStringLiteral(" ...");
        const Item items[] = {
            {0, -1, QStringLiteral("&File")},
            {0, 0, QStringLiteral("&Options...")},
            {0, 1, QStringLiteral("-")},
            {0, 2, QStringLiteral("&Save Data (Export)...")},
            {0, 3, QStringLiteral("-")},
            {0, 4, QStringLiteral("&Exit")},
            {1, -1, QStringLiteral("&Print")},
            {1, 0, QStringLiteral("&Print Preview...")},
            {1, 1, QStringLiteral("Print &Envelope")},
            {2, -1, QStringLiteral("&Load Data")},
            {2, 0, QStringLiteral("&Load Data")},
            {2, 4, QStringLiteral("-")},
            {2, 5, QStringLiteral("Select &Categories")},
            {2, 6, QStringLiteral("-")},
            {2, 7, QStringLiteral("&Open Data File")},
            {3, -1, QStringLiteral("&Help")},
            {3, 0, QStringLiteral("&Help Contents")},
            {3, 1, QStringLiteral("-")},
            {3, 4, about},
        };
        for (const Item &item : items) {
            if (item.minor < 0) {
                QMenu *menu = menuBar()->addMenu(item.caption);
                menu->menuAction()->setData(QPoint(item.major, -1));
                m_mnuAvail[item.major] = menu;
                continue;
            }
            QMenu *menu = m_mnuAvail.at(item.major);
            QAction *action = item.caption == QStringLiteral("-") ? menu->addSeparator()
                                                                  : menu->addAction(item.caption);
            action->setData(QPoint(item.major, item.minor));
            m_mnuItems[{item.major, item.minor}] = action;
        }
        connect(menuBar(), &QMenuBar::triggered, this, [this](QAction *action) {
            const QPoint index = action->data().toPoint();
            OnMenuClick(index.y(), index.x());
        });
    });
}

void FVBMDIOLBill::OnMenuClick(int nIndexMinor, int nIndexMajor)
{
    Trap([&] {
        if (m_isBusy || IsExplorerClickInHand())
            return;
        if (nIndexMinor != -1)
            SetMousePointerHourglass();
        const auto leave = qScopeGuard([this] { SetMousePointerDefault(); });
        if (nIndexMinor == -1)
            return;
        static const std::map<std::pair<int, int>, const char *> commands = {
            {{0, 0}, "Options"},     {{0, 2}, "Export"},        {{0, 4}, "Exit"},
            {{1, 0}, "PrintReport"}, {{1, 1}, "PrintEnvelope"}, {{2, 0}, "RefreshData"},
            {{2, 5}, "Categories"},  {{2, 7}, "FileOpen"},      {{3, 0}, "Help"},
            {{3, 4}, "About"},
        };
        const auto found = commands.find({nIndexMajor, nIndexMinor});
        if (found == commands.end()) {
            VBObj()->HandleAssert(this, VBHere().Name());
            return;
        }
        RunCommand(QString::fromLatin1(found->second), VBHere().Name());
    });
}

void FVBMDIOLBill::Toolbar_ButtonClick(QAction *button)
{
    if (!m_isToolbarClickDone || m_isBusy || IsExplorerClickInHand())
        return;
    Trap([&] {
        m_isToolbarClickDone = false;
        SetMousePointerHourglass();
        const auto leave = qScopeGuard([this] {
            m_isToolbarClickDone = true;
            SetMousePointerDefault();
        });
        RunCommand(button->objectName(), QStringLiteral("Toolbar_ButtonClick"));
    });
}

// The commands of the menus and the toolbar, by the toolbar's keys; the caller holds the busy
// state.
void FVBMDIOLBill::RunCommand(const QString &sCommand, const QString &sCaller)
{
    if (sCommand == QStringLiteral("Exit")) {
        // The window closes once the busy state is left, as after a load.
        m_isCloseRequested = true;
    } else if (sCommand == QStringLiteral("RefreshData")) {
        OutlookRefreshData(true, true, false);
    } else if (sCommand == QStringLiteral("Options")) {
        bool isCanceled = false;
        OptionsShow(VBVariant(qint32(1)), isCanceled);
    } else if (sCommand == QStringLiteral("Export")) {
        Export();
    } else if (sCommand == QStringLiteral("Categories")) {
        SelectCategories(true);
    } else if (sCommand == QStringLiteral("FileOpen")) {
        SelectDataSrcFile();
    } else if (sCommand == QStringLiteral("Help")) {
        if (m_app)
            VBHelpFile::ShowOrSay(*m_app->VBApp(), 0);
    } else if (sCommand == QStringLiteral("About")) {
        ShowAbout();
    } else if (sCommand == QStringLiteral("PrintReport")) {
        PrintReport();
    } else if (sCommand == QStringLiteral("PrintEnvelope")) {
        PrintEnvelope();
    } else {
        // "Outlook" and the placeholder have no command.
        VBObj()->HandleAssert(this, sCaller);
    }
}

bool FVBMDIOLBill::ShowAbout()
{
    FVBAbout about(this);
    about.LoadVBFormAppearance(m_appearance);
    const CVBAppRef app = m_app ? m_app->VBApp() : std::make_shared<CVBApp>();
    if (!about.LoadAppEx(m_appInfo, windowIcon(), app->StrSWVersionLabel,
                         app->StrCompanyContactInfo())) {
        VBObj()->HandleAssert(this, VBHere().Name());
        return false;
    }
    if (m_fileINI)
        about.ShowSettingsFile(m_fileINI->VBFileINI()->FileName);
    about.exec();
    return true;
}

// Options and the refreshes after it

void FVBMDIOLBill::OptionsShow(const VBVariant &vTabsItem, bool &bIsCanceled)
{
    Trap([&] {
        if (!m_engine)
            return;
        bIsCanceled = true;
        if (!m_propSheet)
            m_propSheet = new FVBPropSheetOLBill(this);
        FVBPropSheetOLBill &sheet = *m_propSheet;
        sheet.VBForm()->LoadVBFormAppearance(m_appearance);
        sheet.VBForm()->VBObj()->VBObjEventListener = m_objVBObjEventListener;
        if (m_fileINI)
            sheet.LoadVBFileINI(m_fileINI->VBFileINI());
        sheet.SetPrintOptions(m_printOptions);
        sheet.SetExport(m_export);
        // A sheet that cannot be filled counts as cancelled.
        if (!sheet.LoadVBQuorvelData(m_engine, m_settings) || !sheet.LoadVBPrintReport(m_report)) {
            sheet.UnloadByCode();
            delete m_propSheet;
            return;
        }
        sheet.SetTabsItem(vTabsItem);
        const qint32 dataSrcBefore =
            m_settings->VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToLong();
        sheet.exec();
        DefaultDataSrcFilesToDemo(dataSrcBefore);
        OnUnloadVBPropSheetOLBill(bIsCanceled);
    });
}

void FVBMDIOLBill::OnUnloadVBPropSheetOLBill(bool &bIsCanceled)
{
    Trap([&] {
        bIsCanceled = VBNeed(m_propSheet.data()).VBPropSheet()->IsCanceled;
        ApplyViewFont();
        ShowDataSource();
        UpdateDataSrcFileCommands();
        TaxPerCentsToGroups();
        ReportFileNamesToData();
        ClearRootIfNeeded();
    });
}

void FVBMDIOLBill::TaxPerCentsToGroups()
{
    Trap([&] {
        const VBCollectionRef &formats = VBNeed(m_load).VBPropsFormatColl;
        const auto rates = [&] {
            const CVBProps &group = VBNeed(VBNeed(formats)
                                               .Item(VBVariant(VBNodeKey::CategoryOrContact))
                                               .ToObjectAs<CVBProps>());
            return std::pair(group.VBPropValue(VBVariant(VBNodeKey::BillAccountTaxPerCentFees)),
                             group.VBPropValue(VBVariant(VBNodeKey::BillAccountTaxPerCentCosts)));
        };
        const auto before = rates();
        if (!VBNeed(m_engine).RefreshVBProps(*m_load)) {
            VBObj()->HandleAssert(this, VBHere().Name());
            return;
        }
        // Only the groups carry taxes, and they are made from the formats when a node is
        // grouped: the tree itself needs no new read.
        if (rates() != before && m_explorer)
            m_explorer->RegroupVBProps();
    });
}

void FVBMDIOLBill::ReportFileNamesToData()
{
    if (!m_report)
        return;
    const CVBPropsRef report = m_report->VBProps();
    m_settings->SetVBPropValue(
        VBVariant(VBNodeKey::FileNameRTFCover),
        report->VBPropValue(VBVariant(m_report->constVBPropKeyFileNameRTFCover())));
    const VBVariant reportFile =
        report->VBPropValue(VBVariant(m_report->constVBPropKeyIniFileName()));
    const VBVariant key(VBNodeKey::FileNameReport);
    if (reportFile.ToString() == m_settings->VBPropValue(key).ToString())
        return;
    m_settings->SetVBPropValue(key, reportFile);
    OutlookRefreshData(false, false, false);
}

void FVBMDIOLBill::ClearRootIfNeeded()
{
    if (!m_engine->IsRootClearNeeded(*m_load))
        return;
    m_engine->ClearRoot(*m_load);
    OutlookRefreshData(false, false, false);
}

void FVBMDIOLBill::Export()
{
    Trap([&] {
        if (!m_engine)
            return;
        if (!VBPropsCurrentViewInFocus()) {
            VBObj()->HandleAssert(this, VBHere().Name());
            return;
        }
        bool isCanceled = true;
        OptionsShow(VBVariant(FVBPropSheetOLBill::TabsItemExport()), isCanceled);
        if (isCanceled || !m_export)
            return;
        // The sheet may have changed what the view holds (its groups made again with new tax
        // rates): the node written is the one chosen now.
        const CVBPropsRef node = VBPropsCurrentViewInFocus();
        if (!node) {
            VBObj()->HandleAssert(this, VBHere().Name());
            return;
        }
        const VBVariant formatKey(VBNodeKey::ExpFmt);
        qint32 format = m_settings->VBPropValue(formatKey).ToLong();
        // Told before the user picks a file, not after.
        const QString refusal = m_export->ExportRefusal(node, format, m_load->VBPropsFormatColl);
        if (!refusal.isEmpty()) {
            VBMsgBox::Show(refusal, vbOKOnly | vbExclamation, m_appInfo.Title);
            return;
        }
        // The range of the data written, not of the date fields, which ask the next load.
        const QString dateRange = m_engine->DateRangeLoadedFormated(*m_load);
        const QString contact = m_engine->ContactInfo(node, true);
        CVBCommDlg dialog;
        dialog.SetCommonDialog(CommonDialogMain);
        dialog.SetVBFileINI(m_fileINI ? m_fileINI->VBFileINI() : nullptr);
        const QString fileName =
            dialog.ShowSave(m_export->FormatCaption(format), m_export->FileDefaultExtension(format),
                            VBSaveFolders::DocumentTitle(contact, node->Caption(), dateRange));
        if (fileName.isEmpty())
            return;
        SetMousePointerHourglass();
        format = m_settings->VBPropValue(formatKey).ToLong();
        m_lastErrText.clear();
        const bool isWritten = m_export->Export(
            node, fileName, m_export->IsFormatRecursive(format), m_report, format, contact,
            VBDate::Now(), dateRange, m_load->VBPropsFormatColl, m_engine->VBObjEventListener());
        SetMousePointerDefault();
        // Said when the command that runs the export ends: the file written, or why none was.
        if (isWritten)
            m_statusWhenDone =
                QStringLiteral("Exported to \"%1\"").arg(QDir::toNativeSeparators(fileName));
        else if (!m_lastErrText.isEmpty())
            m_statusWhenDone = m_lastErrText;
    });
}

// Category filter

void FVBMDIOLBill::SelectCategories(bool bIsLoadRecursive)
{
    Trap([&] {
        VBNeed(m_load);
        if (!m_categories)
            m_categories = new FVBOLCategories(this);
        FVBOLCategories &dialog = *m_categories;
        dialog.VBForm()->LoadVBFormAppearance(m_appearance);
        m_load->SetIsLoadRecursive(bIsLoadRecursive);
        if (dialog.LoadVBQuorvelData(m_engine, bIsLoadRecursive, m_load))
            dialog.exec();
        else
            VBObj()->HandleAssert(this, QStringLiteral("CommandCategories_Click"));
        LabelCategories->setText(m_engine->CategoriesUserSelected(*m_load));
        ShowNextLoadNotice();
    });
}

// Data-file selection

bool FVBMDIOLBill::SelectDataSrcFile()
{
    return Trap(false, [&] {
        CVBQuorvelData &engine = VBNeed(m_engine);
        const qint32 kind = m_settings->VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToLong();
        if (!engine.IsDataSrcFileRqd(kind))
            return true;
        const VBCollectionRef current = engine.FileNamesColl(m_settings);
        auto offered = std::make_shared<VBCollection>();
        CVBCollection().LoadFromCollToColl(current, offered, false);
        // A file is offered once, however its name is written.
        QSet<QString> files;
        const auto fileOf = [](const QString &sName) {
            const QFileInfo info(sName);
            return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(sName);
        };
        for (const VBVariant &name : *offered)
            files.insert(fileOf(name.ToString()));
        if (const VBCollectionRef found = engine.GetDataSrcDBFiles(*m_load))
            for (const VBVariant &name : *found)
                if (!files.contains(fileOf(name.ToString()))) {
                    files.insert(fileOf(name.ToString()));
                    offered->Add(name);
                }
        if (!m_rFVBList) {
            m_rFVBList = new FVBList(this);
            connect(m_rFVBList, &FVBList::OnAddToList, this, [this] { m_rFVBList_OnAddToList(); });
        }
        FVBList &picker = *m_rFVBList;
        picker.setWindowTitle(QStringLiteral("Select Data Files"));
        picker.SetAddButtonCaption(QStringLiteral("Browse..."));
        picker.VBForm()->LoadVBFormAppearance(m_appearance);
        picker.LoadMain(offered);
        picker.SetListSelections(current);
        picker.exec();
        if (!picker.IsOK)
            return true;
        const VBCollectionRef chosen = picker.GetListSelections();
        for (const VBVariant &name : *chosen)
            if (!IsDataSrcFileNameStorable(name.ToString()))
                return true;
        engine.SetFileNamesColl(m_settings, chosen);
        ClearRootIfNeeded();
        return true;
    });
}

QString FVBMDIOLBill::ShowOpenDataSrcFile()
{
    const qint32 kind = m_settings->VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToLong();
    // With no file chosen yet the dialog starts beside the demo data.
    QString initDir;
    if (DataSrcFileNames().isEmpty()) {
        const QStringList demo = DemoDataFiles(kind);
        for (const QString &file : demo) {
            QString folder = QFileInfo(file).absolutePath();
            while (!initDir.isEmpty() && initDir != folder && !folder.startsWith(initDir + u'/'))
                initDir = QFileInfo(initDir).path();
            if (initDir.isEmpty())
                initDir = folder;
        }
    }
    CVBCommDlg dialog;
    dialog.SetCommonDialog(CommonDialogMain);
    return dialog.ShowOpen(m_settings->VBPropCaption(VBVariant(VBNodeKey::DataSrc)),
                           m_engine->DataSrcFileExtension(kind), QString(), initDir, false);
}

QStringList FVBMDIOLBill::DataSrcFileNames() const
{
    QStringList names;
    const VBCollectionRef stored = m_engine->FileNamesColl(m_settings);
    if (stored)
        for (const VBVariant &name : *stored)
            names << name.ToString();
    return names;
}

// A source that reads files loads its demo data until the user chooses files of their own; the
// demo data of the source left behind gives way to that of the new one.
void FVBMDIOLBill::DefaultDataSrcFilesToDemo(qint32 nDataSrcBefore)
{
    const qint32 kind = m_settings->VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToLong();
    const QStringList stored = DataSrcFileNames();
    const QStringList demo = DemoDataFiles(kind);
    if (stored == demo || !(stored.isEmpty() || stored == DemoDataFiles(nDataSrcBefore)))
        return;
    auto names = std::make_shared<VBCollection>();
    for (const QString &file : demo)
        names->Append(VBVariant(file));
    m_engine->SetFileNamesColl(m_settings, names);
}

void FVBMDIOLBill::m_rFVBList_OnAddToList()
{
    Trap([&] {
        const QString fileName = ShowOpenDataSrcFile();
        if (m_rFVBList && IsDataSrcFileNameStorable(fileName))
            m_rFVBList->AddListItem(fileName, true, false);
    });
}

// The names are stored joined by ",": a name holding one would split at the next load.
bool FVBMDIOLBill::IsDataSrcFileNameStorable(const QString &sFileName)
{
    if (!sFileName.contains(QLatin1Char(',')))
        return true;
    VBMsgBox::Show(QStringLiteral("The data file \"%1\" cannot be chosen: its name holds a comma "
                                  "(\",\"), which separates the names of the data files. Rename "
                                  "the file or its folder.")
                       .arg(sFileName),
                   vbOKOnly | vbExclamation, m_appInfo.Title);
    return false;
}

// The explorer's views use the report's table font.
void FVBMDIOLBill::ApplyViewFont()
{
    if (m_explorer && m_report)
        m_explorer->SetFontForView(VBFontFromInfo(m_report->FontBody(), m_explorer->font()));
}
