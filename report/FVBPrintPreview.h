#pragma once

#include "CVBEvent.h"
#include "CVBFileINI.h"
#include "CVBForm.h"
#include "CVBPrintReport.h"
#include "CVBVSPrinterVBProps.h"
#include "VBReportingObject.h"

#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class FVBPrintPreviewSave;
class QAction;
class QGroupBox;
class QLabel;
class QMenuBar;
class QToolBar;
class VBCommonDialogControl;
class VBPrintView;
class VBWidgetPlacement;

// The print preview: shows the document the renderer builds in its engine, prints it with a
// choice of printer, saves it as HTML or as the engine's page file, opens such a file, shows the
// print options and renders again after they are applied, toggles the orientation, pages and
// zooms. "Close" only hides it; the next preview renders anew into the same engine.
class FVBPrintPreview : public QWidget, public VBReportingObject
{
    Q_OBJECT

public:
    explicit FVBPrintPreview(QWidget *parent = nullptr);
    ~FVBPrintPreview() override;

    QString TypeName() const override { return QStringLiteral("FVBPrintPreview"); }

    // The host's callbacks; none means no callback.
    std::shared_ptr<CVBEvent> VBEventOnUserSelectExit;
    std::shared_ptr<CVBEvent> VBEventOnUserSelectHelpAbout;
    std::shared_ptr<CVBEvent> VBEventOnChangeOrientation;
    // Shows the print-options sheet modally over the definition; true when its changes were
    // applied. Without one the Options command is not available.
    std::function<bool(CVBPrintReport &)> ShowOptions;
    // Runs the save dialog modally (its exec by default).
    std::function<void(FVBPrintPreviewSave &)> RunSaveDialog;
    // The host's Stop, lent to a rendering that takes long: BeginLongStep offers Stop,
    // EndLongStep takes it back, IsLongStepStopped tells whether Stop was clicked since.
    std::function<void()> BeginLongStep;
    std::function<void()> EndLongStep;
    std::function<bool()> IsLongStepStopped;
    // How long a rendering runs before it shows its per cent and takes Stop.
    int LongStepAfterMs = 300;

    void Clear();
    bool LoadVBPropsReport(const CVBPrintReportRef &rVBPrintReport, const CVBPropsRef &rVBProps);
    CVBVSPrinterVBProps &VBVSPrinter() { return *m_renderer; }
    // Also keeps the folders the saves of the preview last went to.
    void SetVBFileINI(const std::shared_ptr<CVBFileINI> &rVBFileINI);
    bool IsPortrait() const { return m_isPortrait; }
    void SetIsPortrait(bool bIsPortrait);
    void SetIsGUIOptionsSelectionDisplayed(bool bIsDisplayed);
    void SetGUIStrExitVerbose(const QString &sStr);
    void SetGUIStrExit(const QString &sStr);
    CVBForm &VBForm() { return m_form; }
    bool LoadDoc(const QString &sFileName);

    // A command of the toolbars and menus, by its key.
    void OnUserSelect(const QString &sKey);
    void HelpAbout();

    // The controls, for the host and tests.
    QAction *Button(const QString &sKey) const;
    QAction *MenuEntry(const QString &sName) const;
    QString StatusPanelText(const QString &sKey) const;
    VBPrintView *VSPrinterMain() const { return m_view; }
    QGroupBox *FrameZoom() const { return m_frameZoom; }
    QGroupBox *FramePage() const { return m_framePage; }
    QToolBar *Toolbar() const { return m_toolbar; }
    VBCommonDialogControl *CommonDialogPrint() const { return m_commonDialog; }

protected:
    std::shared_ptr<CVBObj> NewVBObj() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void UpdateCaptionAndStatus();
    void Save();
    // Says in the status bar that the file was written (sDone "Printed to", "Saved to"), or why
    // the last command failed; nothing when it was cancelled.
    void SayWritten(const QString &sDone, const QString &sFile);
    void PictureToolbar_Resize();
    void Fire(const std::shared_ptr<CVBEvent> &event);
    // What a rendering tells as it goes: the per cent, and the host's Stop once it runs long.
    CVBVSPrinterVBProps::Progress RenderingProgress();

    std::unique_ptr<CVBVSPrinterVBProps> m_renderer;
    CVBForm m_form;
    std::unique_ptr<VBWidgetPlacement> m_placement;
    std::shared_ptr<CVBFileINI> m_fileINI;
    CVBPrintReportRef m_report;
    CVBPropsRef m_root;
    bool m_isPortrait = true;
    // The engine's last failure during a command that writes a file.
    QString m_engineFault;

    QMenuBar *m_menuBar = nullptr;
    QWidget *m_pictureToolbar = nullptr;
    QToolBar *m_toolbar = nullptr;
    QGroupBox *m_frameZoom = nullptr;
    QGroupBox *m_framePage = nullptr;
    VBPrintView *m_view = nullptr;
    VBCommonDialogControl *m_commonDialog = nullptr;
    std::map<QString, QAction *> m_buttons;
    std::map<QString, QAction *> m_menus;
    std::map<QString, QLabel *> m_panels;
};
