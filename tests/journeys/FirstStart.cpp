#include "Journey.h"

#include "VBFlexGridControl.h"
#include "VBTreeViewControl.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>

namespace {

// The bill items the explorer's grid lists for the group chosen in the current view.
int ItemRows(FVBExplorVBProps &explorer)
{
    VBFlexGridControl *grid = explorer.MSFlexGridMain();
    return grid->Rows() - grid->FixedRows();
}

// First start: the splash gives way to the explorer, the date range runs from today for a week;
// a Load of the demo's months fills the tree with bill items that carry hours and fees.
TEST_F(Journey, J1_FirstStartLoadsBillableItems)
{
    FVBMDIOLBill &w = Start();
    Shot(QStringLiteral("started"));
    EXPECT_TRUE(Explorer().isVisible());
    auto *start = w.findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
    auto *end = w.findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"));
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->date(), QDate::currentDate());
    EXPECT_EQ(end->date(), QDate::currentDate().addDays(7));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("LabelDataSource"))->text(),
              QStringLiteral("Source: Microsoft Outlook"));

    // The default range, whatever today is, holds billable work of the demo: at least its
    // weekly call. Then the user types the demo's busiest months in.
    ClickButton(&w, QStringLiteral("RefreshData"));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }));
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Ready"));
    Shot(QStringLiteral("loaded-default-range"));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "All"}));
    Shot(QStringLiteral("default-range-items"));
    EXPECT_GE(ItemRows(Explorer()), 1);
    LoadDemoRange();
    Shot(QStringLiteral("loaded-demo-range"));

    VBTreeViewControl *tree = Explorer().TreeViewMain();
    ASSERT_TRUE(ClickNode(tree, {"Dana Whitfield", "Summary"}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "All"}));
    Shot(QStringLiteral("all-items"));
    VBFlexGridControl *grid = Explorer().MSFlexGridMain();
    EXPECT_GE(ItemRows(Explorer()), 30);
    for (const char *title : {"Hours", "Fees", "Costs", "Sub Total"})
        EXPECT_GE(GridColumn(grid, QString::fromLatin1(title)), 0) << title;
    Exit();

    // The file was new: its sections stand in the order exit wrote them, the explorer's last,
    // after the main window's own, the report's and the data settings.
    QFile ini(SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList sections;
    for (const QByteArray &line : ini.readAll().split('\n'))
        if (line.startsWith('['))
            sections << QString::fromUtf8(line.trimmed());
    ASSERT_GE(sections.size(), 3);
    EXPECT_EQ(sections.front(), QStringLiteral("[FVBMDIOLBill]"));
    EXPECT_EQ(sections.back(), QStringLiteral("[FVBExplorVBProps]"))
        << sections.join(u' ').toStdString();
}

} // namespace
