/*
 * Runs the main window in tests with its print, preview and export services replaced by fakes that
 * record their calls and answer as a test sets them. SetUp installs factories for the fakes, the
 * program started by Start calls them when it needs a service, and the fixture keeps a handle to
 * the one made last. A test therefore sets flags first, starts the program, drives its widgets,
 * and then reads the recorded calls and values. The factories are process-wide, so TearDown takes
 * them out again.
 */
#pragma once

#include "BVBDataSources.h"
#include "BVBVersionInfo.h"
#include "CVBQuorvelData.h"
#include "FVBMDIOLBill.h"
#include "IVBAppServices.h"
#include "SubMain.h"
#include "TestSupport.h"
#include "VBAppInfo.h"
#include "VBDoEvents.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The file's line numbers (from 1) whose text is exactly `line`.
inline QList<int> LinesOf(const QByteArray &bytes, const QString &line)
{
    // Text "a\r\nb\r\na" searched for "a" gives 1 and 3. Only CR LF parts lines: text with a bare
    // LF stays one line and does not match. A closing CR LF leaves an empty last entry, which
    // counts when an empty line is looked for.
    QList<int> numbers;
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i) == line)
            numbers << i + 1;
    }
    return numbers;
}

// Distinct nodes of a type below a node (summaries hold the same items again).
inline int CountOfType(const CVBPropsRef &node, const QString &type)
{
    QSet<const CVBProps *> seen;
    // A std::function, captured by reference, because the lambda has to call itself by name.
    std::function<void(const CVBPropsRef &)> walk = [&](const CVBPropsRef &n) {
        for (const CVBPropsRef &child : n->Children()) {
            if (child->TypeNameObjRuntime() == type)
                seen.insert(child.get());
            // Goes down even into a child seen before: the set keeps the count right, at the price
            // of walking shared branches again. The walk ends only where children run out, so no
            // node may lie below itself. The starting node is not counted.
            walk(child);
        }
    };
    walk(node);
    return int(seen.size());
}

// A report definition that records what the window asks of it.
class FakePrintReport : public IVBPrintReport
{
public:
    FakePrintReport()
    {
        // Both keys must be in the bag from the start, as IniFileLoadOrSave looks the cover key up
        // and writes through the result. m_bag already exists here, since member initializers run
        // before the constructor body.
        m_bag->VBPropAdd(constVBPropKeyIniFileName());
        m_bag->VBPropAdd(constVBPropKeyFileNameRTFCover());
    }
    const CVBObjRef &VBObj() const override { return m_obj; }
    CVBPropsRef VBProps() const override { return m_bag; }
    QString constVBPropKeyIniFileName() const override { return QStringLiteral("RPIniFileName"); }
    QString constVBPropKeyFileNameRTFCover() const override
    {
        return QStringLiteral("RPFileNameRTFCover");
    }
    void SetFileDefaults(const QString &sExtension, const QString &sDescription) override
    {
        calls << QStringLiteral("SetFileDefaults(%1,%2)").arg(sExtension, sDescription);
    }
    void SetCollVBPropsFormat(const VBCollectionRef &rColl) override
    {
        calls << QStringLiteral("SetCollVBPropsFormat");
        formats = rColl;
    }
    bool IniFileLoadOrSave(bool bIsLoad, const QString &sFileName,
                           const QString &sFileNameForRFTCoverDefault,
                           const QString &sReportIniFileNameDefault) override
    {
        calls << QStringLiteral("IniFileLoadOrSave(%1,%2,%3,%4)")
                     .arg(bIsLoad ? "load" : "save", sFileName, sFileNameForRFTCoverDefault,
                          sReportIniFileNameDefault);
        // The default is stored for a save as well as a load, and also when isLoadDone makes the
        // call answer false.
        m_bag->VBPropInfo(VBVariant(constVBPropKeyFileNameRTFCover()))->ValueDefault =
            VBVariant(sFileNameForRFTCoverDefault);
        return isLoadDone;
    }
    void SetFilesBeside(const QString &, const QString &) override {}
    bool IniFileSaveToCurrent() override
    {
        calls << QStringLiteral("IniFileSaveToCurrent");
        return true;
    }
    VBFontInfo FontBody() const override { return fontBody; }
    void SetTextFooterLeft(const QString &sText) override { footerLeft = sText; }
    void SetTextFooterRight(const QString &sText) override { footerRight = sText; }
    void SetIsReportVsEnvelopeToBePrinted(bool bIsReport) override { isReport = bIsReport; }
    void SetContactInfo(const QString &sContactInfo) override { contactInfo = sContactInfo; }
    bool LoadMoreData(const QString &sContactInfo, const VBDate &dDate,
                      const QString &sDateRangeFormated) override
    {
        // Shares contactInfo with SetContactInfo, so a test sees the text of whichever call came
        // last.
        contactInfo = sContactInfo;
        date = dDate;
        dateRange = sDateRangeFormated;
        return true;
    }
    void SetFileNameHTMLOutput(const QString &sFileName) override { htmlOutput = sFileName; }
    bool IsPortrait() const override { return isPortrait; }
    void SetIsPortrait(bool bIsPortrait) override { isPortrait = bIsPortrait; }

    bool isLoadDone = true;
    // What the print commands set.
    QString footerLeft = QStringLiteral("left");
    QString footerRight = QStringLiteral("right");
    bool isReport = false;
    QString contactInfo;
    VBDate date;
    QString dateRange;
    // Not empty at the start, so a test can see whether a command cleared or replaced the name.
    QString htmlOutput = QStringLiteral("stale.html");
    bool isPortrait = true;
    VBFontInfo fontBody;
    QStringList calls;
    VBCollectionRef formats;

private:
    CVBObjRef m_obj = std::make_shared<CVBObj>();
    CVBPropsRef m_bag = std::make_shared<CVBProps>();
};

// A preview that records what the main window hands it, and fires its relays on demand.
class FakePrintPreview : public IVBPrintPreview
{
public:
    // Null once the widget has been deleted, because a QPointer clears itself.
    QWidget *Window() const override { return window.data(); }
    const CVBObjRef &VBObj() const override { return m_obj; }
    bool LoadVBFormAppearance(const CVBFormAppearanceRef &) override
    {
        calls << QStringLiteral("LoadVBFormAppearance");
        return true;
    }
    void SetGUIStrExit(const QString &sStr) override { exitText = sStr; }
    void SetGUIStrExitVerbose(const QString &sStr) override { exitTextVerbose = sStr; }
    void SetIsGUIOptionsSelectionDisplayed(bool b) override { isOptionsShown = b; }
    void SetVBFileINI(const CVBFileINIRef &r) override { fileINI = r; }
    void SetEvents(const std::shared_ptr<CVBEvent> &rExit, const std::shared_ptr<CVBEvent> &rAbout,
                   const std::shared_ptr<CVBEvent> &rOrientation) override
    {
        onExit = rExit;
        onAbout = rAbout;
        onOrientation = rOrientation;
    }
    QString HeaderFooterDate() const override { return QStringLiteral("[Date]"); }
    QString HeaderFooterPageNum() const override { return QStringLiteral("[Page]"); }
    bool IsPortrait() const override { return isPortrait; }
    bool LoadVBPropsReport(IVBPrintReport &rVBPrintReport, const CVBPropsRef &rVBProps) override
    {
        node = rVBProps;
        // The cast to a reference throws std::bad_cast for any other report class, so this preview
        // works only with a FakePrintReport.
        auto &report = dynamic_cast<FakePrintReport &>(rVBPrintReport);
        // Records the report's mode as it is at this moment, so the mode has to be set before the
        // call. A null node in report mode gives "LoadVBPropsReport(report,none)".
        calls << QStringLiteral("LoadVBPropsReport(%1,%2)")
                     .arg(report.isReport ? "report" : "envelope",
                          rVBProps ? rVBProps->Caption() : QStringLiteral("none"));
        // Long only when the test has set duringLongRendering and the host has lent its callbacks.
        // endLongStep is called without a check, so SetLongStep needs it whenever it gets a begin
        // callback.
        if (duringLongRendering && beginLongStep) {
            beginLongStep();
            duringLongRendering();
            // Stop is asked for after the test's action, which may have pressed it, and while the
            // step is still open. The result is kept so that endLongStep runs on both ways out.
            // Without a stop callback the rendering counts as not stopped.
            const bool isStopped = isLongStepStopped && isLongStepStopped();
            endLongStep();
            if (isStopped)
                return false;
        }
        return isRendered;
    }
    void SetLongStep(const std::function<void()> &fnBegin, const std::function<void()> &fnEnd,
                     const std::function<bool()> &fnIsStopped) override
    {
        beginLongStep = fnBegin;
        endLongStep = fnEnd;
        isLongStepStopped = fnIsStopped;
    }

    static void Fire(const std::shared_ptr<CVBEvent> &event)
    {
        // Needed for the call only; its value is not passed on to the test.
        bool isCanceled = false;
        Thing window;
        if (event)
            event->FireCallback(&window, isCanceled);
    }

    // The main window hands it to its MDI area, which owns it from then on.
    QPointer<QWidget> window = new QWidget;
    QStringList calls;
    QString exitText, exitTextVerbose;
    bool isOptionsShown = false;
    CVBFileINIRef fileINI;
    std::shared_ptr<CVBEvent> onExit, onAbout, onOrientation;
    bool isPortrait = true;
    bool isRendered = true;
    // The host's Stop as lent to a long rendering, and what happens while one runs: a rendering
    // with it is long.
    std::function<void()> beginLongStep, endLongStep;
    std::function<bool()> isLongStepStopped;
    std::function<void()> duringLongRendering;
    // The node of the last rendering.
    CVBPropsRef node;

private:
    CVBObjRef m_obj = std::make_shared<CVBObj>();
};

// An export that records the setting it is asked to describe.
class FakeExport : public IVBExport
{
public:
    const CVBObjRef &VBObj() const override { return m_obj; }
    bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey) override
    {
        calls << QStringLiteral("VBPropInfosSetDefault(%1)").arg(sKey);
        // A null node gives false whatever isDone says; the call is recorded either way.
        return rVBProps && isDone;
    }
    QString FormatCaption(qint32 nFormat) const override { return QString::number(nFormat); }
    QString FileDefaultExtension(qint32) const override { return QStringLiteral("txt"); }
    bool IsFormatRecursive(qint32) const override { return false; }
    QString ExportRefusal(const CVBPropsRef &, qint32, const VBCollectionRef &) override
    {
        return refusal;
    }
    bool Export(const CVBPropsRef &rVBProps, const QString &sFileName, bool,
                const std::shared_ptr<IVBPrintReport> &, qint32 nFormat, const QString &,
                const VBDate &, const QString &sDateRangeFormated, const VBCollectionRef &,
                const CVBObjRef &) override
    {
        // Writes no file and succeeds regardless of isDone, which only steers
        // VBPropInfosSetDefault. Format 2 to a.txt is recorded as "Export(a.txt,2)".
        calls << QStringLiteral("Export(%1,%2)").arg(sFileName).arg(nFormat);
        node = rVBProps;
        dateRange = sDateRangeFormated;
        return true;
    }

    bool isDone = true;
    QString refusal;
    QStringList calls;
    // What the last export was handed.
    CVBPropsRef node;
    QString dateRange;

private:
    CVBObjRef m_obj = std::make_shared<CVBObj>();
};

// The program started the way it starts for a user, from an executable "tool" in a folder of
// its own, with boxes answered as scripted.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        InitVersionInfo();
        app.Path = dir.path();
        app.EXEName = QStringLiteral("tool");
        app.Title = QStringLiteral("Quorvel");
        app.Major = 1;
        app.Minor = 0;
        app.Revision = 5;
        // The lambda runs when the program asks for a report, not here, so a test can still change
        // isReportLoadDone until then. The shared pointer keeps the report readable after the
        // program lets go of it.
        IVBAppServices::InstallPrintReport([this](const IVBAppServices::FontNameChooser &) {
            report = std::make_shared<FakePrintReport>();
            report->isLoadDone = isReportLoadDone;
            return report;
        });
        IVBAppServices::InstallPrintPreview([this] {
            auto made = std::make_unique<FakePrintPreview>();
            // The plain address is taken before the return hands ownership to the caller. A later
            // preview overwrites it, and nothing resets it when the preview is destroyed.
            preview = made.get();
            return made;
        });
        IVBAppServices::InstallExport([this] {
            exporter = std::make_shared<FakeExport>();
            exporter->isDone = isExportDone;
            return exporter;
        });
    }
    void TearDown() override
    {
        // The installed lambdas hold this fixture's address, so they must go before it is
        // destroyed. The hook, the data source factory and the print options are cleared too,
        // though SetUp does not set them, in case a test did.
        VBDoEvents::SetHook(nullptr);
        CVBQuorvelData::SetDataSrcFactory(nullptr);
        IVBAppServices::InstallPrintReport(nullptr);
        IVBAppServices::InstallExport(nullptr);
        IVBAppServices::InstallPrintPreview(nullptr);
        IVBAppServices::InstallPrintOptions(nullptr);
        // The environment belongs to the process, so a store left here would reach the next test.
        qunsetenv("QUORVEL_STORE");
    }

    // Runs `action` on the modal window the next command opens, once it is shown.
    static void WhenModal(std::function<void(QWidget *)> action)
    {
        // Call this before the command that opens the window, as that command blocks. The zero
        // timer fires once events are processed, normally in the modal window's own loop. The
        // action is copied because the caller's may be gone by then, and it gets null if no modal
        // window is open.
        QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
    }

    std::unique_ptr<FVBMDIOLBill> Start(const std::function<void(int)> &onStepDone = {})
    {
        return Main(app, onStepDone);
    }
    // The program on a calendar store, with the range of the next Load set.
    std::unique_ptr<FVBMDIOLBill> StartOnStore(const QByteArray &store, QDate start, QDate end)
    {
        // The store and the data sources have to be in place before Start runs the program. Start
        // may give null, so the range is set only on a real window and the caller must check the
        // result.
        qputenv("QUORVEL_STORE", store);
        InstallDataSources();
        auto w = Start();
        if (w)
            SetDateRange(*w, start, end);
        return w;
    }
    // The name follows app.EXEName, so the two have to change together.
    QString IniFile() const { return dir.filePath(QStringLiteral("tool.ini")); }
    QByteArray IniBytes() const
    {
        QFile f(IniFile());
        // A file that is missing or cannot be opened gives the same empty result as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QAction *LoadButton(FVBMDIOLBill &w)
    {
        return w.findChild<QAction *>(QStringLiteral("RefreshData"));
    }
    // A mouse click, so that a disabled button would not take it.
    static void ClickLoadButton(FVBMDIOLBill &w)
    {
        auto *bar = w.findChild<QToolBar *>(QStringLiteral("ToolbarReload"));
        QTest::mouseClick(bar->widgetForAction(LoadButton(w)), Qt::LeftButton);
    }
    static void SetDateRange(FVBMDIOLBill &w, QDate start, QDate end)
    {
        auto *startPicker = w.findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
        auto *endPicker = w.findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"));
        // Each picker only allows its side of the other, so the order depends on the move.
        if (start > endPicker->date()) {
            // From September - December 2026 to January - February 2027 the new start lies past
            // the old end, so the end has to move first to make room.
            endPicker->setDate(end);
            startPicker->setDate(start);
        } else {
            // From September - December to June of the same year the new end lies before the old
            // start, so the start moves first. Either order expects start not to be after end.
            startPicker->setDate(start);
            endPicker->setDate(end);
        }
    }
    // The window shown and active over 01-Sep-26 - 31-Dec-26, as the date-typing tests begin:
    // its start field, or null when the window did not become active.
    static QDateEdit *ShownOverSeptemberToDecember(FVBMDIOLBill &w)
    {
        SetDateRange(w, QDate(2026, 9, 1), QDate(2026, 12, 31));
        w.show();
        w.activateWindow();
        // Waits for a limited time, then gives up. Typed keys need an active window, so callers
        // have to check for null before using the field.
        if (!QTest::qWaitForWindowActive(&w))
            return nullptr;
        return w.findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
    }
    VBVariant Setting(FVBMDIOLBill &w, const char *key) const
    {
        // Reads the value the running window holds now, not what the ini file says; for the file
        // use IniBytes.
        return w.VBQuorvelLoadData()->VBQuorvelDataVBProps->VBPropValue(
            VBVariant(QString::fromLatin1(key)));
    }

    // Deleted with its contents when the fixture goes. Declared first, it is destroyed after the
    // other members.
    QTemporaryDir dir;
    VBAppInfo app;
    ScriptedMsgBox boxes;
    // The services of the window made last, and how they answer.
    std::shared_ptr<FakePrintReport> report;
    std::shared_ptr<FakeExport> exporter;
    FakePrintPreview *preview = nullptr; // owned by the window
    // Copied into a fake when it is made, so set these two before that. Afterwards change the flag
    // on report or exporter itself.
    bool isReportLoadDone = true;
    bool isExportDone = true;
};
