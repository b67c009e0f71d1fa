/*
 * Runs start-up as numbered steps inside one error trap, so that an error in a step ends in a
 * message and an empty result. A data set-up that only returns false is milder: the user is told
 * and start-up goes on.
 */
#include "SubMain.h"

#include "CVBQuorvelApp.h"
#include "CVBQuorvelData.h"
#include "VBMsgBox.h"
#include "VBTrapCore.h"

std::unique_ptr<FVBMDIOLBill> Main(const VBAppInfo &app,
                                   const std::function<void(int nStep)> &onStepDone)
{
    const auto done = [&](int nStep) {
        // An empty std::function throws when called, so the default callback is skipped. A
        // callback that throws fails the step just done, as it runs inside the trap.
        if (onStepDone)
            onStepDone(nStep);
    };
    // Both live outside the trap, so the error handler and the clean-up below can reach what was
    // made before the error.
    CVBQuorvelAppRef quorvelApp;
    std::unique_ptr<FVBMDIOLBill> window;
    const bool isStarted = VBTrapReport(
        [&](const VBErr &err) {
            // Null when creating the application object itself failed.
            if (quorvelApp)
                quorvelApp->VBObj()->HandleErr(&err, nullptr, VBHere().Name());
        },
        false,
        [&] {
            quorvelApp = std::make_shared<CVBQuorvelApp>();
            done(1);
            const QString iniFileName = quorvelApp->VBApp()->IniFileNameForAppDirectory(app);
            done(2);
            const QString coverFileName = quorvelApp->FileNameForRFTCover(&app);
            done(3);
            window = std::make_unique<FVBMDIOLBill>(app);
            done(4);
            window->LoadVBFileINIVBProps(iniFileName);
            done(5);
            window->show();
            // The window is visible but takes no input until its data is bound; an error before
            // step 9 can leave it disabled.
            window->setEnabled(false);
            window->setCursor(Qt::WaitCursor);
            done(6);
            window->LoadVBQuorvelApp(quorvelApp);
            done(7);
            auto engine = std::make_shared<CVBQuorvelData>();
            if (!window->LoadVBQuorvelData(engine, iniFileName, coverFileName, quorvelApp))
                VBMsgBox::Show(QStringLiteral("%1 could not set up all of its data and options "
                                              "at start. It opened with those it could set up; "
                                              "the others have their defaults.")
                                   .arg(app.Title),
                               vbOKOnly, app.Title);
            done(8);
            window->setEnabled(true);
            window->unsetCursor();
            done(9);
            return true;
        });
    if (isStarted)
        return window;
    VBMsgBox::Show(
        QStringLiteral("%1 could not start: its main window could not be set up. It ended.")
            .arg(app.Title),
        vbOKOnly, app.Title);
    // Null when the error came before step 4, for instance in naming the cover document.
    if (window)
        window->close();
    return nullptr;
}
