#include "FocusLook.h"
#include "UiTestSupport.h"
#include "VBFlexGridControl.h"
#include "VBFlexGridModel.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A grid of one title row, an image column and one column of texts, each row numbered.
struct Grid
{
    explicit Grid(const QStringList &texts, int cols = 2)
    {
        grid.resize(400, 300);
        grid.SetCols(cols);
        grid.SetRows(1 + int(texts.size()));
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        for (int i = 0; i < texts.size(); ++i) {
            grid.SetTextMatrix(i + 1, 1, texts.at(i));
            grid.SetRowData(i + 1, 100 + i);
        }
    }
    QStringList Column(int col) const
    {
        QStringList out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }
    QList<qint32> RowData() const
    {
        QList<qint32> out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            out << grid.RowData(r);
        return out;
    }
    VBFlexGridControl grid;
};

TEST(VBFlexGridControlTest, SortModesOrderWholeRows)
{
    const QStringList texts = {"b", "10", "A", "9.5", "", "a2"};
    struct Case
    {
        const char *name;
        int mode;
        QStringList expected;
    };
    // Generic: numbers by value before texts, case ignored. Numeric: a text that is no number
    // counts as 0.
    const Case cases[] = {
        {"none", 0, texts},
        {"generic ascending", 1, {"9.5", "10", "", "A", "a2", "b"}},
        {"generic descending", 2, {"b", "a2", "A", "", "10", "9.5"}},
        {"numeric ascending", 3, {"b", "A", "", "a2", "9.5", "10"}},
        {"numeric descending", 4, {"10", "9.5", "b", "A", "", "a2"}},
        {"text with case ascending", 7, {"", "10", "9.5", "A", "a2", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(texts);
        g.grid.SetRow(2);
        g.grid.SetCol(1);
        g.grid.SetSort(c.mode);
        EXPECT_EQ(g.Column(1), c.expected);
        // Each row took its number along.
        for (int r = 1; r < g.grid.Rows(); ++r)
            EXPECT_EQ(texts.at(g.grid.RowData(r) - 100), g.grid.TextMatrix(r, 1));
    }
}

TEST(VBFlexGridControlTest, ASortCoversTheSelectedRowsOrEveryScrolledRow)
{
    Grid g({"d", "c", "b", "a"});
    g.grid.SetCol(1);
    g.grid.SetRow(2);
    g.grid.SetRowSel(3); // "c" and "b" alone
    g.grid.SetSort(1);
    EXPECT_EQ(g.Column(1), QStringList({"d", "b", "c", "a"}));
    g.grid.SetRow(1); // one row selected: every scrolled row, the title row never
    g.grid.SetSort(1);
    EXPECT_EQ(g.Column(1), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(g.grid.RowData(1), 103);
}

TEST(VBFlexGridControlTest, PicturesAndColoursTravelWithTheirRow)
{
    Grid g({"b", "a"});
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    g.grid.SetRow(1);
    g.grid.SetCol(0);
    g.grid.SetCellPicture(picture);
    g.grid.SetCol(1);
    g.grid.SetCellBackColor(Qt::yellow);
    g.grid.SetSort(1);
    g.grid.SetRow(2);
    EXPECT_EQ(g.grid.CellBackColor(), QColor(Qt::yellow));
    g.grid.SetCol(0);
    EXPECT_EQ(g.grid.CellPicture().size(), QSize(8, 8));
    g.grid.SetRow(1);
    EXPECT_TRUE(g.grid.CellPicture().isNull());
    EXPECT_EQ(g.grid.CellBackColor(), g.grid.BackColor());
}

TEST(VBFlexGridControlTest, MovingAColumnTakesItsWidthTextsAndNumber)
{
    Grid g({"x", "y"}, 4);
    for (int c = 1; c < 4; ++c) {
        g.grid.SetColWidth(c, 1000 * c);
        g.grid.SetColData(c, c);
        g.grid.SetTextMatrix(0, c, QStringLiteral("T%1").arg(c));
    }
    g.grid.SetColPosition(1, 3);
    EXPECT_EQ(g.grid.TextMatrix(0, 3), "T1");
    EXPECT_EQ(g.grid.TextMatrix(1, 3), "x");
    EXPECT_EQ(g.grid.ColWidth(3), 1000);
    EXPECT_EQ(g.grid.ColData(3), 1);
    EXPECT_EQ(g.grid.TextMatrix(0, 1), "T2");
    EXPECT_EQ(g.grid.ColData(2), 3);
    g.grid.SetColPosition(3, 1);
    EXPECT_EQ(g.grid.TextMatrix(0, 1), "T1");
    EXPECT_EQ(g.grid.ColData(3), 3);
}

TEST(VBFlexGridControlTest, FixedRowsStayInViewAboveScrolledRows)
{
    QStringList texts;
    for (int i = 0; i < 200; ++i)
        texts << QString::number(i);
    Grid g(texts);
    g.grid.SetRows(202);
    g.grid.SetFixedRows(2);
    g.grid.SetRowHeight(0, 600);
    g.grid.show();
    g.grid.SetTopRow(100);
    EXPECT_EQ(g.grid.TopRow(), 100);
    EXPECT_TRUE(g.grid.RowIsVisible(0));
    EXPECT_TRUE(g.grid.RowIsVisible(1));
    EXPECT_FALSE(g.grid.RowIsVisible(3));
    EXPECT_TRUE(g.grid.RowIsVisible(100));
    // The band shows the title rows where the grid starts; the scrolled rows begin below it.
    const QTableView *band = g.grid.FixedBand();
    EXPECT_EQ(band->rowAt(2), 0);
    EXPECT_EQ(g.grid.viewport()->y(),
              VBTwips::ToPixels(600) + VBTwips::ToPixels(g.grid.RowHeight(1)));
    EXPECT_EQ(g.grid.RowHeight(0), 600);
}

TEST(VBFlexGridControlTest, MouseEventsComeInTheGridsOrderWithTwipsFromItsCorner)
{
    Grid g({"a", "b", "c"});
    g.grid.SetColWidth(0, 300);
    g.grid.SetColWidth(1, 1500);
    g.grid.show();
    QStringList events;
    QPoint last;
    QObject::connect(&g.grid, &VBFlexGridControl::MouseDown,
                     [&](int button, int shift, double x, double y) {
                         events << QStringLiteral("down %1 %2").arg(button).arg(shift);
                         last = QPoint(VBTwips::ToPixels(x), VBTwips::ToPixels(y));
                     });
    QObject::connect(&g.grid, &VBFlexGridControl::MouseUp, [&](int button, int, double, double) {
        events << QStringLiteral("up %1").arg(button);
    });
    QObject::connect(&g.grid, &VBFlexGridControl::Click, [&] { events << "click"; });
    QObject::connect(&g.grid, &VBFlexGridControl::DblClick, [&] { events << "dblclick"; });

    // A data cell: its point counts from the grid's top, the title band included.
    const int bandHeight = g.grid.viewport()->y();
    const QPoint inRow2(VBTwips::ToPixels(300) + 5, g.grid.rowViewportPosition(2) + 3);
    // The events a double-click brings: press, release, double-click, release.
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, inRow2);
    QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, inRow2);
    QTest::mouseRelease(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, inRow2);
    EXPECT_EQ(events, QStringList({"down 1 0", "up 1", "click", "dblclick", "up 1"}));
    EXPECT_EQ(last, inRow2 + QPoint(0, bandHeight));
    EXPECT_EQ(g.grid.Row(), 2);
    EXPECT_EQ(g.grid.Col(), 1);

    // A title cell, with the right button: it selects its column and reports where it was.
    events.clear();
    QTest::mouseClick(g.grid.FixedBand()->viewport(), Qt::RightButton, Qt::ControlModifier,
                      QPoint(VBTwips::ToPixels(300) + 5, 3));
    EXPECT_EQ(events, QStringList({"down 2 2", "up 2", "click"}));
    EXPECT_EQ(g.grid.MouseCol(), 1);
    EXPECT_EQ(last.y(), 3);
    EXPECT_EQ(g.grid.Row(), 1);
    EXPECT_EQ(g.grid.RowSel(), 3);
}

TEST(VBFlexGridControlTest, ALeftDragOnATitleBorderSizesTheColumn)
{
    Grid g({"a"});
    g.grid.SetColWidth(0, 300);
    g.grid.SetColWidth(1, 1500);
    g.grid.SetAllowUserResizing(1);
    g.grid.show();
    QWidget *band = g.grid.FixedBand()->viewport();
    const int border = VBTwips::ToPixels(300) + VBTwips::ToPixels(1500);
    QTest::mousePress(band, Qt::LeftButton, Qt::NoModifier, QPoint(border, 3));
    QMouseEvent move(QEvent::MouseMove, QPointF(border + 40, 3),
                     band->mapToGlobal(QPointF(border + 40, 3)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(band, &move);
    QTest::mouseRelease(band, Qt::LeftButton, Qt::NoModifier, QPoint(border + 40, 3));
    EXPECT_NEAR(g.grid.ColWidth(1), 1500 + VBTwips::FromPixels(40), 2 * TwipTolerance());
    EXPECT_EQ(g.grid.columnWidth(1), VBTwips::ToPixels(g.grid.ColWidth(1)));
}

TEST(VBFlexGridControlTest, MergedColumnsSpanEqualNeighboursOnlyInFreeMode)
{
    Grid g({"a", "a", "a", "b", "a"});
    g.grid.SetMergeCol(1, true);
    EXPECT_EQ(g.grid.rowSpan(1, 1), 1);
    g.grid.SetMergeCells(1);
    EXPECT_EQ(g.grid.rowSpan(1, 1), 3);
    EXPECT_EQ(g.grid.rowSpan(4, 1), 1);
    EXPECT_EQ(g.grid.rowSpan(5, 1), 1);
    g.grid.SetMergeCells(0);
    EXPECT_EQ(g.grid.rowSpan(1, 1), 1);
}

TEST(VBFlexGridControlTest, WhileDrawingIsOffTheViewsHearNothing)
{
    Grid g({"a"});
    int resets = 0;
    QObject::connect(g.grid.Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    g.grid.SetRedraw(false);
    g.grid.SetRows(1000);
    for (int r = 1; r < 1000; ++r)
        g.grid.SetTextMatrix(r, 1, QString::number(r));
    g.grid.SetCols(5);
    EXPECT_EQ(resets, 0);
    g.grid.SetRedraw(true);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(g.grid.model()->rowCount(), 1000);
    EXPECT_EQ(g.grid.model()->data(g.grid.model()->index(999, 1)).toString(), "999");
}

// A grid of 30 numbered rows and two columns of texts between two fields, in an active window,
// as the keyboard meets it in a form.
struct GridInForm
{
    GridInForm()
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->SetCols(3);
        grid->SetRows(31);
        for (int r = 1; r < grid->Rows(); ++r)
            for (int c = 1; c < grid->Cols(); ++c)
                grid->SetTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        form.resize(300, 260);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.setAttribute(Qt::WA_KeyboardFocusChange);
    }
    QWidget form;
    QLineEdit *before = new QLineEdit(&form);
    VBFlexGridControl *grid = new VBFlexGridControl(&form);
    QLineEdit *after = new QLineEdit(&form);
};

// Tab and Shift+Tab move on from the grid to the next and the previous control; the keyboard is
// never kept in the grid.
TEST(VBFlexGridControlTest, TabAndShiftTabMoveOnFromTheGrid)
{
    GridInForm f;
    f.grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f.grid->hasFocus());
    QTest::keyClick(f.grid, Qt::Key_Tab);
    EXPECT_TRUE(f.after->hasFocus()) << "Tab kept in the grid";
    QTest::keyClick(f.after, Qt::Key_Backtab);
    EXPECT_TRUE(f.grid->hasFocus());
    QTest::keyClick(f.grid, Qt::Key_Backtab);
    EXPECT_TRUE(f.before->hasFocus()) << "Shift+Tab kept in the grid";
}

// Reached by the keyboard, the grid shows where its keys act: the cursor, on a fixed cell after
// a fill, goes to the first scrolled cell in view, which the view draws as its current and
// selected cell inside the frame of the focus. The arrows, Home, End and Page keys then move
// it (with Shift the other end of the selection), never onto a fixed cell; typing moves nothing.
TEST(VBFlexGridControlTest, AGridReachedByTheKeyboardShowsItsCursorCellAndItsKeysMoveIt)
{
    GridInForm f;
    VBFlexGridControl &grid = *f.grid;
    grid.SetRow(0);
    grid.SetCol(0);
    grid.SetTopRow(10);
    const int top = grid.TopRow();
    ASSERT_GT(top, grid.FixedRows()) << "the grid did not scroll";
    f.before->setFocus(Qt::TabFocusReason);
    const QImage without = grid.grab().toImage();
    QTest::keyClick(f.before, Qt::Key_Tab);
    ASSERT_TRUE(grid.hasFocus());
    EXPECT_EQ(grid.Row(), top);
    EXPECT_EQ(grid.Col(), 1);
    const QModelIndex cursor = grid.model()->index(top, 1);
    EXPECT_EQ(grid.currentIndex(), cursor);
    EXPECT_TRUE(grid.selectionModel()->isSelected(cursor));
    const QImage with = grid.grab().toImage();
    EXPECT_GE(FocusPixels(without, with), 2 * (grid.width() + grid.height()));
    const QRect cell = grid.visualRect(cursor).translated(grid.viewport()->pos());
    // The style shades the selection a little.
    const QColor shown = with.pixel(cell.right() - 3, cell.center().y());
    const QColor highlight = grid.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_LE(std::abs(shown.red() - highlight.red()) +
                  std::abs(shown.green() - highlight.green()) +
                  std::abs(shown.blue() - highlight.blue()),
              12)
        << shown.name().toStdString() << " for " << highlight.name().toStdString();

    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row, col, rowSel, colSel; // -1: the cursor's row
    };
    const Case cases[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, top + 1, 1, top + 1, 1},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, top + 1, 1, top + 2, 1},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, top + 1, 1, top + 2, 2},
        {"Right", Qt::Key_Right, Qt::NoModifier, top + 1, 2, top + 1, 2},
        {"Right at the last column", Qt::Key_Right, Qt::NoModifier, top + 1, 2, top + 1, 2},
        {"Home", Qt::Key_Home, Qt::NoModifier, top + 1, 1, top + 1, 1},
        {"Left at the fixed column", Qt::Key_Left, Qt::NoModifier, top + 1, 1, top + 1, 1},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1, 1, 1, 1},
        {"Up at the titles", Qt::Key_Up, Qt::NoModifier, 1, 1, 1, 1},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 30, 2, 30, 2},
        {"Down at the last row", Qt::Key_Down, Qt::NoModifier, 30, 2, 30, 2},
        {"a letter, which finds nothing", Qt::Key_R, Qt::NoModifier, 30, 2, 30, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(&grid, c.key, c.modifiers);
        EXPECT_EQ(grid.Row(), c.row);
        EXPECT_EQ(grid.Col(), c.col);
        EXPECT_EQ(grid.RowSel(), c.rowSel);
        EXPECT_EQ(grid.ColSel(), c.colSel);
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(c.row, c.col));
        EXPECT_TRUE(grid.RowIsVisible(c.rowSel)) << "the moved end is out of view";
    }
    // A page up moves by the rows in view, and stays in view.
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_LT(grid.Row(), 29);
    EXPECT_GT(grid.Row(), 1);
    EXPECT_TRUE(grid.RowIsVisible(grid.Row()));

    // A cell chosen keeps the cursor when the focus goes and comes back.
    const QModelIndex chosen = grid.model()->index(grid.TopRow() + 1, 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.visualRect(chosen).center());
    QTest::keyClick(&grid, Qt::Key_Tab);
    QTest::keyClick(f.after, Qt::Key_Backtab);
    ASSERT_TRUE(grid.hasFocus());
    EXPECT_EQ(grid.currentIndex(), chosen);
    EXPECT_EQ(grid.Row(), chosen.row());
}

} // namespace

// With word wrap on, a row of one line elides its text at the cell's end, where wrapping would
// show the first line's words and leave the rest of the cell empty; a taller row still wraps.
TEST(VBFlexGridControlTest, WrappedTextFillsAOneLineRowAndWrapsInATallOne)
{
    const QString text = QStringLiteral("Chamber of commerce breakfast");
    struct Case
    {
        const char *name;
        int lines; // the row's height in lines
    };
    for (const Case &c : {Case{"one line", 1}, Case{"three lines", 3}}) {
        SCOPED_TRACE(c.name);
        Grid g({text});
        g.grid.SetWordWrap(true);
        const QFontMetrics fm = g.grid.fontMetrics();
        g.grid.SetColWidth(0, 100);
        g.grid.SetColWidth(1, qRound(VBTwips::FromPixels(fm.horizontalAdvance(text) * 2 / 3)));
        g.grid.SetRowHeight(1, qRound(VBTwips::FromPixels(fm.lineSpacing() * c.lines + 4)));
        // The text as painted in a cell of no focus: a grid that takes the focus shows its
        // cursor cell in the selection's colours, inside the frame of the focus.
        g.grid.setFocusPolicy(Qt::NoFocus);
        g.grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.grid));
        const QTableView &view = g.grid;
        const QRect cell = view.visualRect(g.grid.model()->index(1, 1));
        const QImage shot = view.viewport()->grab(cell).toImage();
        const QRgb paper = shot.pixel(shot.width() - 1, shot.height() - 1);
        int rightmost = -1;
        QSet<int> inkedLines;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width() - 1; ++x) {
                if (qGray(shot.pixel(x, y)) < qGray(paper) - 96) {
                    rightmost = std::max(rightmost, x);
                    inkedLines.insert(y / fm.lineSpacing());
                }
            }
        }
        if (c.lines == 1) {
            // Elided, the text reaches the cell's end but for less than two characters.
            EXPECT_GT(rightmost, shot.width() - 2 * fm.averageCharWidth() - 8);
        } else {
            EXPECT_GT(inkedLines.size(), 1);
        }
    }
}
