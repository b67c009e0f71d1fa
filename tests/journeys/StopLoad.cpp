#include "Journey.h"

#include "CVBQuorvelLoadData.h"
#include "TestData.h"
#include "VBTreeViewControl.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

namespace {

QAction *LoadStopButton(FVBMDIOLBill &w)
{
    auto *bar = w.findChild<QToolBar *>(QStringLiteral("ToolbarReload"));
    return bar ? bar->findChild<QAction *>(QStringLiteral("RefreshData")) : nullptr;
}

// Stop during a long load: the load winds down, the button shows Load again, the status bar
// says the load was cancelled, the explorer shows the empty root; the next Load reads everything.
TEST_F(Journey, J10_StopDuringALongLoad)
{
    const QString store = Folder() + QStringLiteral("/big-store");
    QProcess gen;
    gen.start(QStringLiteral("python3"),
              {CheckoutDir() + QStringLiteral("/scripts/gen-store"), QStringLiteral("--entries"),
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
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Load cancelled"));
    EXPECT_LE(Explorer().TreeViewMain()->NodeCount(), 1);
    Exit();
}

// The contact database of the fixtures that asks for a logon, chosen in the settings file as the
// data file of the contact manager; Cancel at its logon ends the load as Stop does: no notice
// names the file as damaged, the status bar says the load was cancelled, and nothing is read.
TEST_F(Journey, J24_CancelAtTheLogonEndsTheLoadQuietly)
{
    Start();
    Exit();
    QFile ini(SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    const QString team = CheckoutDir() + QStringLiteral("/tests/data/act/work/team.dbf");
    const std::pair<const char *, QString> settings[] = {{"OLDataSrc", QStringLiteral("3")},
                                                         {"OLDataSrcFile", team}};
    for (const auto &[key, value] : settings) {
        const QRegularExpression line(QStringLiteral("(?m)^%1=.*$").arg(QLatin1String(key)));
        ASSERT_TRUE(line.match(text).hasMatch()) << key << " is not in the settings file";
        text.replace(line, QLatin1String(key) + u'=' + value);
    }
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text.toUtf8());
    ini.close();

    FVBMDIOLBill &w = Start();
    bool isAsked = false;
    WhenModal([&](QWidget *logon) {
        isAsked = logon->windowTitle() == QStringLiteral("Logon");
        Shot(QStringLiteral("logon"));
        for (auto *button : logon->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Cancel"))
                Click(button);
    });
    LoadDemoRange();
    Shot(QStringLiteral("cancelled"));
    EXPECT_TRUE(isAsked) << "no logon was asked for";
    EXPECT_TRUE(AreModalsMet());
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Load cancelled"));
    EXPECT_EQ(LoadStopButton(w)->text(), QStringLiteral("Load"));
    EXPECT_LE(Explorer().TreeViewMain()->NodeCount(), 1);

    // Then the user loads two other databases: the load reads them both.
    const QStringList others = {CheckoutDir() + QStringLiteral("/tests/data/act/work/work.dbf"),
                                CheckoutDir() + QStringLiteral("/data/act/demo.dbf")};
    w.VBQuorvelLoadData()->VBQuorvelDataVBProps->SetVBPropValue(
        VBVariant(QStringLiteral("OLDataSrcFile")), VBVariant(others.join(u',')));
    // Their months: March 2004 and the demo's.
    LoadRange(QDate(2004, 3, 1), QDate(2026, 12, 31));
    Shot(QStringLiteral("two-others"));
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Ready"));
    const CVBPropsRef &root = w.VBQuorvelLoadData()->State().VBPropsRoot;
    ASSERT_TRUE(root);
    QStringList read;
    for (const CVBPropsRef &file : root->Children())
        if (file->Caption().endsWith(QStringLiteral(".dbf")) && !file->Children().empty())
            read << file->Caption();
    EXPECT_EQ(read, QStringList({QStringLiteral("work.dbf"), QStringLiteral("demo.dbf")}));
    Exit();
}

} // namespace
