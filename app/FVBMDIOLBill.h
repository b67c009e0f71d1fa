#pragma once

#include "CVBDateSpan.h"
#include "CVBFileINIVBProps.h"
#include "CVBForm.h"
#include "CVBFormAppearance.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelApp.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "FVBExplorVBProps.h"
#include "IVBAppServices.h"
#include "VBAppInfo.h"
#include "VBReportingObject.h"

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>

class FVBList;
class VBCommonDialogControl;
class VBImageList;
class FVBOLCategories;
class FVBPropSheetOLBill;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class VBDTPickerControl;

// The main window: an MDI frame with the Load/Stop button, the command toolbar, the date range,
// the category strip and the status bar. It owns the data engine, the load context with the data
// settings, the date span and the settings file for the whole run, and runs every command inside
// its busy state.
class FVBMDIOLBill : public QMainWindow, public VBReportingObject, private CVBObjEvents
{
    Q_OBJECT

public:
    explicit FVBMDIOLBill(const VBAppInfo &app = VBAppInfo::Running(), QWidget *parent = nullptr);
    ~FVBMDIOLBill() override;

    QString TypeName() const override { return QStringLiteral("FVBMDIOLBill"); }

    QString StrReady;
    QString StrRefreshData;
    QString StrRefreshDataToolTipText;
    QString StrCancel;
    QString StrCancelToolTipText;

    bool IsBusy() const { return m_isBusy; }
    const CVBQuorvelLoadDataRef &VBQuorvelLoadData() const { return m_load; }
    // The report definition; nothing when the program installed none.
    const std::shared_ptr<IVBPrintReport> &VBPrintReport() const { return m_report; }

    // The start-up steps, in the order the program calls them.
    bool LoadVBFileINIVBProps(const QString &sFileName);
    bool LoadVBQuorvelApp(const CVBQuorvelAppRef &rVBQuorvelApp);
    bool LoadVBQuorvelData(const std::shared_ptr<CVBQuorvelData> &rVBQuorvelData,
                           const QString &sIniFileName, const QString &sFileNameForRTFCoverDefault,
                           const CVBQuorvelAppRef &rVBQuorvelApp);

    // The explorer, the maximised child that shows the loaded tree; none before start-up ends.
    FVBExplorVBProps *Explorer() const { return m_explorer; }

    // The text of a status-bar panel by its key.
    QString StatusPanelText(const QString &sKey) const;

    // The print preview of the selected view node as a report or as an envelope.
    void PrintReport();
    void PrintEnvelope();

    QString Name() const { return QStringLiteral("FVBMDIOLBill"); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window reports through its form's reporter.
    std::shared_ptr<CVBObj> NewVBObj() const override { return m_vbForm->VBObj(); }

private:
    // CVBObjEvents of the root listener
    void OnDebugStop() override;
    void OnErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod) override;
    void OnStatusChange(const QString &sStatus) override;
    void OnStatusPerCentChange(qint16 nPerCent) override;
    void OnNotice(const VBObject *rObj, const QString &sMethod, const QString &sNotice) override;

    void BuildControls();
    void FitToolbarArea();
    void MDIForm_Load();
    void MDIForm_Unload();
    bool LoadVBApp(const CVBAppRef &rVBApp, const QString &sTitle);
    bool SaveVBFileINIVBProps();
    // One box that names each file exit could not write, why, and what it was to keep; from the
    // errors gathered while exit saved.
    void TellUnsavedAtExit(const QStringList &rFaults) const;
    QString ReportCoverFileName() const;
    void DateRangeSetVBQuorvelData();
    void LoadExplorer();
    // A child window in the MDI area whose Tab and Shift+Tab go on through the main window's
    // controls: the keyboard goes round the whole window, as through one window.
    QMdiSubWindow *AddChildWindow(QWidget *child, Qt::WindowFlags flags = {});
    // The explorer's frame shown maximised and active, as after start-up.
    void ShowExplorer();

    // Busy state, status bar and Load/Stop
    void SetMousePointerHourglass();
    void SetMousePointerDefault();
    void MenusEnable(bool bIsEnabled);
    void SetIsToolbarAreaEnabled(bool bIsEnabled);
    void Status(const QString &sStatus);
    void StatusPerCent(const QString &sPerCent);
    void StatusRefresh();
    // The notices gathered while a command ran, shown once in a list the user can copy.
    void ShowNotices();
    void DisplayStartOrCancelButton(bool bStart);
    void OutlookRefreshData(bool bIsLoad, bool bIsLoadRecursive, bool bIsRelationsOnlyLoaded);
    void ToolbarReload_ButtonClick(QAction *button);
    void UpdateClockPanels();

    // Menus and toolbar
    void MenusInit();
    void OnMenuClick(int nIndexMinor, int nIndexMajor);
    void Toolbar_ButtonClick(QAction *button);
    bool ShowAbout();
    void UpdateDataSrcFileCommands();
    void ShowDataSource();
    void RunCommand(const QString &sCommand, const QString &sCaller);

    // Commands
    void OptionsShow(const VBVariant &vTabsItem, bool &bIsCanceled);
    void OnUnloadVBPropSheetOLBill(bool &bIsCanceled);
    void ReportFileNamesToData();
    bool ShowFVBPrintPreview();
    void OnPrintPreviewUserSelectExit();
    // Activates the preview shown by the command that just ended, and gives it the keyboard.
    void BringPreviewToFront();
    void ClearRootIfNeeded();
    // The Options sheet's tax rates into the group formats; the view's groups made again when
    // they changed, so that the next preview, print and export carry them.
    void TaxPerCentsToGroups();
    // While the date fields or the category choice ask the next load for other data than the
    // loaded tree holds, the status bar's notice says so; hidden otherwise.
    void ShowNextLoadNotice();
    void Export();
    void SelectCategories(bool bIsLoadRecursive);
    bool SelectDataSrcFile();
    QString ShowOpenDataSrcFile();
    void DefaultDataSrcFilesToDemo(qint32 nDataSrcBefore);
    QStringList DataSrcFileNames() const;
    void m_rFVBList_OnAddToList();
    bool IsDataSrcFileNameStorable(const QString &sFileName);
    // The node of the current view that Export writes.
    CVBPropsRef VBPropsCurrentViewInFocus() const
    {
        return m_explorer ? m_explorer->VBPropsCurrentViewInFocus() : nullptr;
    }
    // While the explorer handles a click on a node, whose steps let events run, its views are
    // half made: a command that arrives then is refused, as while busy.
    bool IsExplorerClickInHand() const { return m_explorer && m_explorer->IsNodeClickInHand(); }
    void ApplyViewFont();

    // Date range and layout of the toolbar area
    void DateRangeToPickers();
    void OnDateRangeChange();
    // What a date field says of the text typed into it, in the status bar until the next date
    // read well takes it away.
    void ShowDateNotice(const QWidget *picker, const QString &sNotice);
    void PictureToolbar_Resize();
    void PictureCategories_Resize();

    VBAppInfo m_appInfo;
    std::shared_ptr<CVBForm> m_vbForm;
    CVBFormAppearanceRef m_appearance;
    CVBObjRef m_objVBObjEventListener;
    std::shared_ptr<CVBQuorvelData> m_engine;
    CVBQuorvelLoadDataRef m_load;
    CVBPropsRef m_settings;
    CVBDateSpan m_dateSpan;
    CVBFileINIVBPropsRef m_fileINI;
    CVBQuorvelAppRef m_app;
    std::shared_ptr<IVBPrintReport> m_report;
    std::shared_ptr<IVBExport> m_export;
    // The cover document's name when the settings hold none.
    QString m_fileNameForRTFCoverDefault;
    bool m_isBusy = false;
    // What the status bar says once the running command ends, in place of "Ready": how it
    // ended, when the user should read that.
    QString m_statusWhenDone;
    // The description of the last error the user was shown.
    QString m_lastErrText;
    // The command running has shown the preview.
    bool m_isPreviewToFront = false;
    // The control that had the keyboard when the preview came to the front: Back gives it back.
    QPointer<QWidget> m_focusBeforePreview;
    // One line each, in the order they came, each once.
    QStringList m_notices;
    bool m_isToolbarClickDone = true;
    // What start-up read, and so what exit may write back.
    bool m_isPlacementLoaded = false;
    bool m_isDataSettingsLoaded = false;
    bool m_isReportLoaded = false;
    // A close asked for while a command runs: the command is stopped and the window closes after.
    bool m_isCloseRequested = false;
    bool m_isUnloaded = false;
    // While exit saves: the errors met, told together once all was tried.
    std::optional<QStringList> m_exitFaults;

    QWidget *PictureToolbar = nullptr;
    QToolBar *ToolbarReload = nullptr;
    QToolBar *Toolbar = nullptr;
    QWidget *PictureDateFromTo = nullptr;
    VBDTPickerControl *DTPickerStart = nullptr;
    VBDTPickerControl *DTPickerEnd = nullptr;
    QWidget *PictureCategories = nullptr;
    QPushButton *CommandCategories = nullptr;
    QLabel *LabelCategories = nullptr;
    QLabel *LabelDataSource = nullptr;
    QWidget *PictureSplash = nullptr;
    QLabel *LabelSplashProductName = nullptr;
    QLabel *LabelSplashWarning = nullptr;
    QWidget *PictureSplashCompanyName = nullptr;
    QLabel *LabelSplashCompanyName = nullptr;
    QLabel *LabelSplashComments = nullptr;
    // The node images of the explorer's trees and the row pictures of its grid, by image key.
    VBImageList *ImageListMain = nullptr;
    VBImageList *ImageListMainSmall = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QPointer<FVBExplorVBProps> m_explorer;
    // Whether a long step of the explorer entered the busy state, which it then leaves.
    bool m_isLongStepOwned = false;
    // The print preview, made on the first print command, and the relays it calls back through.
    std::unique_ptr<IVBPrintPreview> m_preview;
    // A long rendering of the preview: whether it entered the busy state, and whether it showed
    // the hidden toolbar area for Stop.
    bool m_isReportStepOwned = false;
    bool m_isReportStepToolbarShown = false;
    // The print-options sheet, whose editor holds the cover document from start-up to exit.
    std::shared_ptr<IVBPrintOptions> m_printOptions;
    std::shared_ptr<CVBEvent> m_objVBEventFVBPrintPreviewOnUserSelectExit;
    std::shared_ptr<CVBEvent> m_objVBEventFVBPrintPreviewOnUserSelectHelpAbout;
    std::shared_ptr<CVBEvent> m_objVBEventFVBPrintPreviewOnChangeOrientation;
    QStatusBar *StatusBar = nullptr;
    QTimer *m_clock = nullptr;
    QPointer<FVBPropSheetOLBill> m_propSheet;
    QPointer<FVBOLCategories> m_categories;
    QPointer<FVBList> m_rFVBList;
    VBCommonDialogControl *CommonDialogMain = nullptr;
    std::map<QString, QLabel *> m_panels;
    std::map<int, QMenu *> m_mnuAvail;
    std::map<std::pair<int, int>, QAction *> m_mnuItems;
    bool m_isDateRangeLoading = false;
    // The date fields' notice shown, and the status text it covers.
    QString m_dateNotice;
    QString m_statusBeforeDateNotice;
};
