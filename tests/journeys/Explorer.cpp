#include "Journey.h"

#include "CVBPropInfos.h"
#include "VBFlexGridControl.h"
#include "VBTreeViewControl.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTreeWidget>

namespace {

class ExplorerJourney : public Journey
{
protected:
    // A folder in the loaded tree, then the first group of its categories in the current view.
    void ChooseFolderAndGroup()
    {
        ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(),
                              {"Dana Whitfield", "Personal Folders", "Summary"}));
        Shot(QStringLiteral("folder"));
        QTreeWidget *view = Explorer().TreeViewCurrentView();
        ASSERT_TRUE(ClickNode(view, {"Summary", "Category"}));
        QTreeWidgetItem *categories = view->currentItem();
        ASSERT_GT(categories->childCount(), 0);
        m_group = categories->child(0)->text(0);
        ASSERT_TRUE(ClickNode(view, {"Summary", "Category", m_group}));
        Shot(QStringLiteral("group"));
    }
    VBFlexGridControl *Grid() const { return Explorer().MSFlexGridMain(); }
    // The numbers of a column, top to bottom.
    QList<double> Column(int nCol) const
    {
        QList<double> values;
        for (int r = Grid()->FixedRows(); r < Grid()->Rows(); ++r)
            values << QLocale(QLocale::English).toDouble(Grid()->TextMatrix(r, nCol));
        return values;
    }

    QString m_group;
};

// Sorting through the column menu and a column's width both outlast the run.
TEST_F(ExplorerJourney, J2_SortAndWidthsOutlastTheRun)
{
    Start();
    LoadDemoRange();
    ChooseFolderAndGroup();
    const int hours = GridColumn(Grid(), QStringLiteral("Hours"));
    const int subject = GridColumn(Grid(), QStringLiteral("Subject"));
    ASSERT_GE(hours, 0);
    ASSERT_GE(subject, 0);
    ASSERT_GE(Grid()->Rows() - Grid()->FixedRows(), 3);

    ClickTitle(Grid(), hours, Qt::RightButton);
    ChoosePopupEntry(QStringLiteral("Sort &Descending"));
    Shot(QStringLiteral("sorted"));
    QList<double> sorted = Column(hours);
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(Column(hours), sorted);
    EXPECT_GT(sorted.front(), sorted.back()) << "a column of one value shows no order";

    const int widthBefore = Grid()->ColWidth(subject);
    DragTitleBorder(Grid(), subject, 80);
    Shot(QStringLiteral("widened"));
    const int width = Grid()->ColWidth(subject);
    EXPECT_GT(width, widthBefore);
    // The grid hands its widths to the columns when it loses the focus, as when the user
    // moves on to the tree.
    Click(Explorer().TreeViewMain()->viewport(), QPoint(5, 5));

    Exit();
    Start();
    LoadDemoRange();
    ChooseFolderAndGroup();
    Shot(QStringLiteral("again"));
    EXPECT_EQ(Column(hours), sorted);
    EXPECT_NEAR(Grid()->ColWidth(subject), width, 15) << "twips";
    Exit();
}

// The keyboard through the explorer's views: Tab takes it from the loaded tree to the current
// view and on to the grid, which shows its current cell; the arrows move that cell;
// Tab goes on to the next control and Shift+Tab back, the grid keeping its cell.
TEST_F(ExplorerJourney, J52_TheGridShowsItsCellAndTabMovesOn)
{
    Start();
    LoadDemoRange();
    VBTreeViewControl *main = Explorer().TreeViewMain();
    Window().activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return Window().isActiveWindow(); }));
    // A click gives the tree the keyboard; from there on, the keys alone.
    ASSERT_TRUE(ClickNode(main, {"Dana Whitfield", "Personal Folders"}));
    ASSERT_TRUE(main->hasFocus());
    ASSERT_EQ(Grid()->Rows() - Grid()->FixedRows(), 5) << "Personal Folders' rows are not shown";
    // Keys through the X server, to the control that has the keyboard.
    const auto keys = [&](const QString &sKey, QWidget *to) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), sKey}), 0);
        const bool isThere = WaitUntil([&] { return to->hasFocus(); }, 5000);
        Shot(sKey);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(isThere) << sKey.toStdString() << " left the keyboard on "
                             << (focus ? focus->objectName().toStdString() : "nothing");
    };
    keys(QStringLiteral("Tab"), Explorer().TreeViewCurrentView());
    keys(QStringLiteral("Tab"), Grid());
    const auto cursor = [&] {
        return Grid()->model()->index(Grid()->Row(), Grid()->Col());
    };
    const QModelIndex first = Grid()->model()->index(Grid()->FixedRows(), Grid()->FixedCols());
    EXPECT_EQ(cursor(), first) << "no cell shown";
    EXPECT_EQ(Grid()->currentIndex(), first);
    EXPECT_TRUE(Grid()->selectionModel()->isSelected(first));
    keys(QStringLiteral("Down"), Grid());
    const QModelIndex second = Grid()->model()->index(first.row() + 1, first.column());
    EXPECT_EQ(cursor(), second);
    EXPECT_EQ(Grid()->currentIndex(), second);
    // The grid is the window's last control: Tab goes round to the start date, above the
    // explorer, and Shift+Tab back.
    keys(QStringLiteral("Tab"), Window().findChild<QWidget *>(QStringLiteral("DTPickerStart")));
    keys(QStringLiteral("shift+Tab"), Grid());
    EXPECT_EQ(cursor(), second);
    keys(QStringLiteral("shift+Tab"), Explorer().TreeViewCurrentView());
    Exit();
}

// The keyboard opens the grid's column menu as a right click on a title does: the Menu key and
// Shift+F10, through the X server, open the menu of the cursor cell's column on that cell, and
// its entries answer their letters.
TEST_F(ExplorerJourney, J53_TheMenuKeysOpenTheGridsColumnMenu)
{
    Start();
    LoadDemoRange();
    Window().activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return Window().isActiveWindow(); }));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Personal Folders"}));
    QMenu *menu = Explorer().ColumnMenu();
    // Each key waits for what the one before it did: a key sent before a menu has taken the
    // keyboard goes to the window under it.
    const auto keys = [&](const QString &sKeys) {
        for (const QString &key : sKeys.split(u' '))
            EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}),
                      0);
    };
    keys(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return Explorer().TreeViewCurrentView()->hasFocus(); }, 5000));
    keys(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return Grid()->hasFocus(); }, 5000));
    const int row = Grid()->Row() + 1;
    keys(QStringLiteral("Down"));
    ASSERT_TRUE(WaitUntil([&] { return Grid()->Row() == row; }, 5000))
        << "the cursor cell did not move";
    const int col = Grid()->Col();
    const CVBPropInfoRef column = Explorer().FlexGridVBProps().VBPropInfoForHeader(col);
    ASSERT_TRUE(column);
    for (const QString &key : {QStringLiteral("Menu"), QStringLiteral("shift+F10")}) {
        SCOPED_TRACE(key.toStdString());
        keys(key);
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == menu; }, 5000))
            << "no menu";
        Shot(key);
        const QRect cell = Grid()->CursorCellRect();
        EXPECT_TRUE(QRect(Grid()->mapToGlobal(cell.topLeft()), cell.size()).contains(menu->pos()))
            << "the menu is not on the cursor cell";
        EXPECT_TRUE(WorkArea().contains(menu->geometry())) << "the menu leaves the screen";
        keys(QStringLiteral("Escape"));
        EXPECT_TRUE(WaitUntil([&] { return !menu->isVisible() && Grid()->hasFocus(); }, 5000));
    }
    keys(QStringLiteral("Menu"));
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == menu; }, 5000));
    keys(QStringLiteral("d"));
    EXPECT_TRUE(WaitUntil([&] { return !menu->isVisible(); }, 5000));
    Shot(QStringLiteral("sorted"));
    EXPECT_EQ(column->SortType(), 2) << "Sort Descending did not reach the cursor cell's column";
    Exit();
}

} // namespace
