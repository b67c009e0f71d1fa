#include "Journey.h"

#include "VBTreeViewControl.h"

#include <QAction>
#include <QProcess>
#include <QTimer>
#include <QToolBar>

namespace {

QAction *LoadStopButton(FVBMDIOLBill &w)
{
    auto *bar = w.findChild<QToolBar *>(QStringLiteral("ToolbarReload"));
    return bar ? bar->findChild<QAction *>(QStringLiteral("RefreshData")) : nullptr;
}

// Stop during a long load: the load winds down, the button shows Load again, the explorer the
// empty root; the next Load reads everything.
TEST_F(Journey, J10_StopDuringALongLoad)
{
    const QString store = Folder() + QStringLiteral("/big-store");
    QProcess gen;
    gen.start(QStringLiteral("python3"),
              {SourceDir() + QStringLiteral("/scripts/gen-store"), QStringLiteral("--entries"),
               QStringLiteral("40000"), store});
    ASSERT_TRUE(gen.waitForFinished(120000) && gen.exitCode() == 0)
        << gen.readAllStandardError().toStdString();
    SetStore(store);

    FVBMDIOLBill &w = Start();
    QAction *button = LoadStopButton(w);
    ASSERT_TRUE(button);
    // While the load runs, the user waits for progress and clicks Stop.
    bool isStopClicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (isStopClicked || button->text() != QStringLiteral("Stop") ||
            w.StatusPanelText(QStringLiteral("PerCent")).isEmpty())
            return;
        isStopClicked = true;
        Shot(QStringLiteral("loading"));
        ClickButton(&w, QStringLiteral("RefreshData"));
        Shot(QStringLiteral("stop-clicked"));
    });
    watch.start(20);
    LoadRange(QDate(2026, 9, 1), QDate(2026, 12, 31));
    watch.stop();
    Shot(QStringLiteral("stopped"));
    EXPECT_TRUE(isStopClicked);
    EXPECT_EQ(button->text(), QStringLiteral("Load"));
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Ready"));
    EXPECT_LE(Explorer().TreeViewMain()->NodeCount(), 1);
    Exit();
}

} // namespace
