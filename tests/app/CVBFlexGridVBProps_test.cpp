#include "CVBFlexGridVBProps.h"
#include "CVBPropInfos.h"
#include "ReportRecorder.h"
#include "TestSupport.h"
#include "VBCurrency.h"
#include "VBFlexGridControl.h"
#include "VBFlexGridModel.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace {

VBVariant Money(const char *text)
{
    VBCurrency c;
    VBCurrency::FromDecimalText(QString::fromLatin1(text), &c);
    return VBVariant(c);
}

// A parent whose children carry a name, an amount (currency) and a count, with the columns
// shown in that order, and a grid to show them in.
struct Fixture
{
    Fixture()
    {
        PinUSRegional();
        grid.resize(600, 300);
        binder.SetFlexGrid(&grid);
        QPixmap up(9, 9), down(9, 9);
        up.fill(Qt::green);
        down.fill(Qt::red);
        binder.PictureSortAscending = up;
        binder.PictureSortDescending = down;
        parent->VBPropInfosInit(QStringLiteral("Group"), registry);
    }
    CVBPropsRef Add(const QString &name, const char *amount, qint32 count, bool visible = true)
    {
        auto child = std::make_shared<CVBProps>();
        child->VBPropInfosInit(QStringLiteral("Item"), registry);
        child->VBPropAdd(QStringLiteral("Name"), VBVariant(name));
        child->VBPropAdd(QStringLiteral("Amount"), Money(amount));
        child->VBPropAdd(QStringLiteral("Count"), VBVariant(count));
        child->IsVisible = visible;
        const CVBPropInfosRef &set = child->VBPropInfos();
        if (set->VBPropInfosCount() == 3 && !set->VBPropInfo(VBVariant(qint16(1)))->IsVisible()) {
            const qint16 types[] = {8, 6, 3};
            for (qint16 i = 1; i <= 3; ++i) {
                const CVBPropInfoRef info = set->VBPropInfo(VBVariant(i));
                info->SetIsVisibleAllowed(true);
                info->SetIsVisible(true);
                info->SetVarType(types[i - 1]);
                info->SetLabel(info->Key);
            }
        }
        parent->AddChild(child);
        return child;
    }
    const CVBPropInfosRef &Set() const { return parent->Children().front()->VBPropInfos(); }
    CVBPropInfoRef Column(const char *key) const
    {
        return Set()->VBPropInfo(VBVariant(QString::fromLatin1(key)));
    }
    QStringList Names() const
    {
        QStringList out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, 1);
        return out;
    }
    QStringList ChildNames() const
    {
        QStringList out;
        for (const CVBPropsRef &c : parent->Children())
            out << c->VBPropValue(VBVariant(QStringLiteral("Name"))).ToString();
        return out;
    }
    bool Load() { return binder.LoadVBProps(parent, &timer, true, false); }

    VBCollectionRef registry = std::make_shared<VBCollection>();
    CVBPropsRef parent = std::make_shared<CVBProps>();
    VBFlexGridControl grid;
    CVBFlexGridVBProps binder;
    QTimer timer;
    ReportRecorder log{binder.VBObj()};
};

TEST(CVBFlexGridVBPropsTest, RowsShowVisibleChildrenUnderTitlesAndTheSummary)
{
    Fixture f;
    f.Add("b", "10", 2);
    f.Add("hidden", "1", 1, false);
    f.Add("a", "9.5", 3);
    f.Column("Count")->SetJustify(3);
    auto summary = std::make_shared<CVBProps>();
    summary->VBPropInfosInit(QStringLiteral("Item"), f.registry);
    summary->VBPropAdd(QStringLiteral("Name"), VBVariant(QStringLiteral("All")));
    summary->VBPropAdd(QStringLiteral("Amount"), Money("19.5"));
    summary->VBPropAdd(QStringLiteral("Count"), VBVariant(qint32(5)));
    f.parent->SetVBPropsCollRelatedVBPropsSummary(summary);
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.grid.FixedRows(), 2);
    EXPECT_EQ(f.grid.FixedCols(), 1);
    EXPECT_EQ(f.grid.Cols(), 4);
    const QStringList titles = {"", "Name", "Amount", "Count"};
    const QStringList sums = {"", "All", "$19.50", "5"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(f.grid.TextMatrix(0, c), titles.at(c));
        EXPECT_EQ(f.grid.TextMatrix(1, c), sums.at(c));
    }
    EXPECT_EQ(f.Names(), QStringList({"b", "a"}));
    EXPECT_EQ(f.grid.TextMatrix(2, 2), "$10.00");
    EXPECT_EQ(f.binder.ItemCount(false), 2);
    EXPECT_EQ(f.grid.RowData(3), f.parent->Children().at(2)->IDRuntime());
    EXPECT_EQ(f.grid.ColData(2), f.Column("Amount")->IDRuntime());
    EXPECT_EQ(f.grid.ColAlignment(3), 1); // left-center for a justification it does not know
    EXPECT_EQ(f.grid.RowHeight(0), 500);
    EXPECT_TRUE(f.timer.isActive());
    EXPECT_EQ(f.timer.interval(), 2000);

    f.binder.ClearData();
    EXPECT_EQ(f.binder.VBProps(), nullptr);
    EXPECT_EQ(f.binder.ItemCount(false), 0);
    EXPECT_EQ(f.grid.Rows(), 1);
    EXPECT_EQ(f.grid.FixedRows(), 0);
}

// Amounts sort by value, not by their text; the order goes back into the parent, invisible
// children last, and the next load shows it again, with the arrow.
TEST(CVBFlexGridVBPropsTest, SortingACurrencyColumnWritesTheOrderBackAndSurvivesAReload)
{
    Fixture f;
    f.Add("ten", "10", 1);
    f.Add("hidden", "1", 1, false);
    f.Add("nine and a half", "9.5", 1);
    f.Add("three quarters", "0.75", 1);
    ASSERT_TRUE(f.Load());
    const int cols = f.grid.Cols();
    ASSERT_TRUE(f.binder.Sort(2, 1));
    const QStringList ascending = {"three quarters", "nine and a half", "ten"};
    EXPECT_EQ(f.Names(), ascending);
    EXPECT_EQ(f.grid.Cols(), cols);
    EXPECT_EQ(f.ChildNames(), ascending + QStringList{"hidden"});
    EXPECT_EQ(f.Column("Amount")->SortType(), 1);
    EXPECT_EQ(f.Column("Name")->SortType(), 0);
    EXPECT_EQ(f.Set()->KeyForSortProp(), "Amount");

    // Descending, then a reload of the children in another order: the stored sort comes back.
    ASSERT_TRUE(f.binder.Sort(2, 2));
    std::vector<CVBPropsRef> children = f.parent->Children();
    std::reverse(children.begin(), children.end());
    auto coll = std::make_shared<VBCollection>();
    for (const CVBPropsRef &c : children)
        coll->Add(VBVariant(c));
    f.parent->SetCollRelatedVBProps(coll);
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.Names(), QStringList({"ten", "nine and a half", "three quarters"}));
    f.grid.SetRow(0);
    f.grid.SetCol(2);
    ASSERT_FALSE(f.grid.CellPicture().isNull());
    EXPECT_EQ(f.grid.CellPicture().cacheKey(), f.binder.PictureSortDescending.cacheKey());
    f.grid.SetCol(1);
    EXPECT_TRUE(f.grid.CellPicture().isNull());
}

// A sort while some rows are selected orders every row, as it writes the whole order back.
TEST(CVBFlexGridVBPropsTest, ASortWithRowsSelectedOrdersEveryRow)
{
    Fixture f;
    for (const char *name : {"d", "c", "b", "a"})
        f.Add(QString::fromLatin1(name), "1", 1);
    ASSERT_TRUE(f.Load());
    f.grid.SetRow(1);
    f.grid.SetRowSel(2); // "d" and "c"
    ASSERT_TRUE(f.binder.Sort(1, 1));
    EXPECT_EQ(f.Names(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(f.ChildNames(), QStringList({"a", "b", "c", "d"}));
    // The selection is as it was.
    EXPECT_EQ(f.grid.Row(), 1);
    EXPECT_EQ(f.grid.RowSel(), 2);
}

TEST(CVBFlexGridVBPropsTest, WidthsAreWrittenBackOnFocusLossWithinTheColumnsLimits)
{
    Fixture f;
    f.Add("a", "1", 1);
    ASSERT_TRUE(f.Load());
    f.grid.show();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTest::qWait(20);
    ASSERT_FALSE(f.binder.IsFocused());
    f.grid.SetColWidth(1, 25000);
    f.grid.SetColWidth(2, 10);
    f.grid.SetColWidth(3, 2000);
    f.grid.SetRowHeight(0, 900);
    // A tick without the focus writes nothing.
    f.timer.setInterval(1);
    QTest::qWait(20);
    EXPECT_EQ(f.Column("Name")->WidthTwips(), 1440);
    QApplication::setActiveWindow(&f.grid);
    f.grid.setFocus();
    ASSERT_TRUE(f.binder.IsFocused());
    other.setFocus();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(f.binder.IsFocused());
    EXPECT_EQ(f.Column("Name")->WidthTwips(), 20000);
    EXPECT_EQ(f.Column("Amount")->WidthTwips(), 20);
    EXPECT_EQ(f.Column("Count")->WidthTwips(), 2000);
    EXPECT_EQ(f.Set()->HeaderHeightTwips, 900);
}

// Designed widths grow with a font that writes wider than the design's, so that money shows
// whole; a width the user set is shown as set, and both are written back as they were while the
// user leaves them, a designed width as the design's.
TEST(CVBFlexGridVBPropsTest, DesignedWidthsFollowTheFontAndTheUsersWidthsStay)
{
    Fixture f;
    f.Add("a", "13257.50", 1);
    f.Column("Amount")->SetWidthTwipsDefault(1000);
    f.Column("Count")->SetWidthTwips(1200);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    f.binder.SetFont(font);
    ASSERT_TRUE(f.Load());
    f.grid.show();
    QWidget other;
    other.show();
    const auto writeBack = [&] {
        QApplication::setActiveWindow(&f.grid);
        f.grid.setFocus();
        other.setFocus();
        QApplication::setActiveWindow(&other);
    };

    const QString money = f.grid.TextMatrix(1, 2);
    const int margins =
        2 * (f.grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &f.grid) + 1) + 1;
    EXPECT_GE(f.grid.columnWidth(2), QFontMetrics(font).horizontalAdvance(money) + margins)
        << money.toStdString();
    EXPECT_EQ(f.grid.ColWidth(3), 1200);
    writeBack();
    EXPECT_EQ(f.Column("Amount")->WidthTwips(), 1000);
    EXPECT_EQ(f.Column("Count")->WidthTwips(), 1200);

    f.grid.SetColWidth(2, 3000);
    writeBack();
    EXPECT_EQ(f.Column("Amount")->WidthTwips(), 3000);
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.grid.ColWidth(2), 3000);
}

// A font chosen while the grid shows a group: the designed columns take their widths anew and
// show their amounts whole, still written back as designed; a width the user set stays.
TEST(CVBFlexGridVBPropsTest, AFontChosenLaterRefitsTheDesignedWidths)
{
    Fixture f;
    f.Add("a", "13257.50", 1);
    f.Column("Amount")->SetWidthTwipsDefault(600);
    f.Column("Count")->SetWidthTwips(1200);
    ASSERT_TRUE(f.Load());
    f.grid.show();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(16);
    f.binder.SetFont(font);
    const QString money = f.grid.TextMatrix(1, 2);
    const int margins =
        2 * (f.grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &f.grid) + 1) + 1;
    EXPECT_GE(f.grid.columnWidth(2), QFontMetrics(font).horizontalAdvance(money) + margins)
        << money.toStdString();
    EXPECT_EQ(f.grid.ColWidth(3), 1200);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&f.grid);
    f.grid.setFocus();
    other.setFocus();
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(f.Column("Amount")->WidthTwips(), 600);
    EXPECT_EQ(f.Column("Count")->WidthTwips(), 1200);
}

TEST(CVBFlexGridVBPropsTest, TitleClicksAndRowDoubleClicksReachTheOwner)
{
    Fixture f;
    f.Add("a", "1", 1);
    f.Add("b", "2", 2);
    ASSERT_TRUE(f.Load());
    f.grid.SetColWidth(0, 300);
    f.grid.show();
    QStringList heard;
    QObject::connect(&f.binder, &CVBFlexGridVBProps::OnHeaderClick, [&](qint32 col, qint16 button) {
        heard << QStringLiteral("header %1 %2").arg(col).arg(button);
    });
    QObject::connect(&f.binder, &CVBFlexGridVBProps::OnVBPropsDblClick,
                     [&](const QString &key) { heard << "dblclick " + key; });
    QWidget *band = f.grid.FixedBand()->viewport();
    const int x2 = f.grid.columnViewportPosition(2) + 4;
    QTest::mouseClick(band, Qt::RightButton, Qt::NoModifier, QPoint(x2, 3));
    QTest::mouseClick(band, Qt::LeftButton, Qt::NoModifier, QPoint(2, 3)); // the image column
    QWidget *rows = f.grid.viewport();
    const QPoint row2(2, f.grid.rowViewportPosition(2) + 2);
    QTest::mouseClick(rows, Qt::RightButton, Qt::NoModifier, row2);
    QTest::mouseDClick(rows, Qt::RightButton, Qt::NoModifier, row2);
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, row2);
    QTest::mouseDClick(rows, Qt::LeftButton, Qt::NoModifier, row2);
    EXPECT_EQ(heard,
              QStringList({"header 2 2", "dblclick " + f.parent->Children().at(1)->KeyRuntime()}));
}

TEST(CVBFlexGridVBPropsTest, ColumnLookUpsAndSortsOutsideTheUsualRoad)
{
    Fixture f;
    f.Add("b", "1", 10);
    f.Add("hidden", "1", 1, false);
    f.Add("a", "2", 9);
    f.Add("c", "3", 100);
    f.Column("Count")->SetJustify(1);
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.binder.GetColForVBPropInfoKey("Count"), 3);
    EXPECT_EQ(f.binder.GetColForVBPropInfoKey("count"), -1);
    EXPECT_EQ(f.binder.VBPropInfoForHeader(0), nullptr);
    EXPECT_FALSE(f.binder.Sort(0, 1));
    EXPECT_EQ(f.log.asserts, QStringList({"VBPropInfoForCol", "VBPropInfoForCol"}));

    // Type 3 on a number column: numeric descending; the arrow cell keeps its picture.
    ASSERT_TRUE(f.binder.Sort(3, 1));
    EXPECT_EQ(f.Names(), QStringList({"a", "b", "c"}));
    // A right-aligned title takes its arrow at the left.
    EXPECT_EQ(f.grid.Model()->CellPictureAlignment(0, 3), 1);
    const qint64 arrow = f.grid.Model()->CellPicture(0, 3).cacheKey();
    EXPECT_EQ(arrow, f.binder.PictureSortAscending.cacheKey());
    ASSERT_TRUE(f.binder.Sort(3, 3));
    EXPECT_EQ(f.Names(), QStringList({"c", "b", "a"}));
    EXPECT_EQ(f.grid.Model()->CellPicture(0, 3).cacheKey(), arrow);
    ASSERT_TRUE(f.binder.Sort(1, 1));
    EXPECT_EQ(f.grid.Model()->CellPictureAlignment(0, 1), 7);
    EXPECT_TRUE(f.grid.Model()->CellPicture(0, 3).isNull());

    // Type 0: the order stays, no column is sorted, and the children follow the grid, the
    // invisible one behind.
    ASSERT_TRUE(f.binder.Sort(1, 0));
    EXPECT_EQ(f.Names(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(f.ChildNames(), QStringList({"a", "b", "c", "hidden"}));
    EXPECT_EQ(f.Set()->KeyForSortProp(), QString());
    EXPECT_TRUE(f.grid.Model()->CellPicture(0, 1).isNull());

    // Without both arrows the rows are sorted and no title is touched.
    f.binder.PictureSortDescending = QPixmap();
    ASSERT_TRUE(f.binder.Sort(1, 2));
    EXPECT_EQ(f.Names(), QStringList({"c", "b", "a"}));
    EXPECT_TRUE(f.grid.Model()->CellPicture(0, 1).isNull());
}

TEST(CVBFlexGridVBPropsTest, MergingIsOneModeForTheWholeGrid)
{
    Fixture f;
    for (const char *name : {"same", "same"})
        f.Add(QString::fromLatin1(name), "1", 1);
    ASSERT_TRUE(f.Load());
    const int first = f.grid.FixedRows();
    f.binder.MergeCol(1, true);
    f.binder.MergeCol(2, false);
    EXPECT_EQ(f.grid.rowSpan(first, 1), 1);
    f.binder.MergeCol(3, true);
    EXPECT_EQ(f.grid.rowSpan(first, 1), 2);
    EXPECT_EQ(f.grid.rowSpan(first, 3), 2);
    EXPECT_EQ(f.grid.rowSpan(first, 2), 1);
    // A load starts unmerged.
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.grid.rowSpan(first, 1), 1);
}

TEST(CVBFlexGridVBPropsTest, ColumnsMoveByDraggingTitlesOnlyWhenAllowed)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        Fixture f;
        f.Add("a", "1", 1);
        ASSERT_TRUE(f.Load());
        f.binder.IsColDragDropEnabled = allowed;
        f.grid.show();
        QWidget *band = f.grid.FixedBand()->viewport();
        const QPoint from(f.grid.columnViewportPosition(1) + 4, 3);
        const QPoint to(f.grid.columnViewportPosition(3) + 4, 3);
        QTest::mousePress(band, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(band, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(f.grid.TextMatrix(0, 3), allowed ? "Name" : "Count");
        EXPECT_EQ(f.grid.ColData(3), (allowed ? f.Column("Name") : f.Column("Count"))->IDRuntime());
        EXPECT_EQ(f.grid.Tag, QString());
    }
}

// The selection coloured by the binder: the cells between the cursor and the selection's end,
// whichever way round, and the cursor back where it was.
TEST(CVBFlexGridVBPropsTest, ASelectionPaintedInCodeColoursExactlyItsCells)
{
    Fixture f;
    for (const char *name : {"a", "b", "c"})
        f.Add(QString::fromLatin1(name), "1", 1);
    f.binder.IsHighlightDoneInCode = true;
    ASSERT_TRUE(f.Load());
    VBFlexGridControl &g = f.grid;
    g.SetRow(3);
    g.SetCol(3);
    g.SetRowSel(2);
    g.SetColSel(2);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 2);
    QStringList painted;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QString line;
        for (int c = g.FixedCols(); c < g.Cols(); ++c)
            line += g.Model()->CellBackColor(r, c) == g.BackColorSel() ? 'x' : '.';
        painted << line;
    }
    EXPECT_EQ(painted, QStringList({"...", ".xx", ".xx"}));
}

} // namespace

// A damaged field of megabytes is shown and measured only as far as a cell can show it, and
// the user is told once; the grid keeps the whole text for whoever reads it.
TEST(CVBFlexGridVBPropsTest, AnOversizedFieldIsShownCutAndToldOnce)
{
    constexpr qsizetype most = VBFlexGridModel::ShownCharsMax;
    const QString huge = QStringLiteral("Start ") + QString(1024 * 1024, u'w');
    Fixture f;
    f.Add(QString(most, u'e'), "1", 1);
    f.Add(huge, "2", 2);
    f.Add(QString(most + 1, u'o'), "3", 3);
    ASSERT_TRUE(f.Load());

    const struct
    {
        int row;
        qsizetype whole;
        qsizetype shown;
        bool isCut;
    } rows[] = {{1, most, most, false}, {2, huge.size(), most, true}, {3, most + 1, most, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(f.grid.TextMatrix(row.row, 1).size(), row.whole);
        const QString shown =
            f.grid.model()->index(row.row, 1).data(Qt::DisplayRole).toString();
        EXPECT_EQ(shown.size(), row.shown);
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), row.isCut);
        EXPECT_TRUE(f.grid.TextMatrix(row.row, 1).startsWith(shown.chopped(row.isCut ? 1 : 0)));
    }
    // What the view measures for a cell is what it shows.
    QStyleOptionViewItem option;
    option.initFrom(&f.grid);
    EXPECT_LT(f.grid.itemDelegate()->sizeHint(option, f.grid.model()->index(2, 1)).width(),
              QFontMetrics(f.grid.font()).horizontalAdvance(QString(most + 2, u'w')));

    ASSERT_EQ(f.log.noticeTexts.size(), 1) << f.log.noticeTexts.join(u'\n').toStdString();
    EXPECT_EQ(f.log.noticeTexts.front(),
              QStringLiteral("Fields (\"Name\") of 2 items are longer than 4096 characters; the "
                             "list shows their beginning."));
    // Shown again, the same items are not told of again.
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.log.noticeTexts.size(), 1);
}
