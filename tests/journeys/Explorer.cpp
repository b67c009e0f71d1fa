#include "Journey.h"

#include "VBFlexGridControl.h"
#include "VBTreeViewControl.h"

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

} // namespace
