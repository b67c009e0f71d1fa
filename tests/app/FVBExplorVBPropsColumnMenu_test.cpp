/*
 * Drives the menu that a click on a grid column title opens in FVBExplorVBProps, with the popup
 * really shown on screen. A fixture loads a tree of two items, emits the header-click signal
 * itself and finds menu actions by their text. A command acts on the column for which the menu was
 * last opened, so a test right-clicks a title or presses a menu key before triggering one. Results
 * are read back from the column records, from the grid's cell texts and from the statuses and
 * asserts that a recorder collects.
 */
#include "CVBPropInfos.h"
#include "FVBExplorVBProps.h"
#include "ReportRecorder.h"
#include "TestSupport.h"
#include "VBFlexGridControl.h"
#include "VBKeyboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An explorer showing a root whose two items have a name and a date, titles "Name" and "When".
struct Explorer
{
    Explorer()
    {
        // The expected texts "9/1/2026" and "9:30:00 AM" depend on US regional settings, so these
        // are pinned before any date is put into the grid.
        PinUSRegional();
        root->VBPropInfosInit(QStringLiteral("Root"), registry);
        root->VBPropAdd(QStringLiteral("Name"), VBVariant(QStringLiteral("root")));
        // The later day is added first, so the items start in descending order in both columns and
        // an ascending sort has to move "day 1" up.
        for (int day : {2, 1}) {
            auto item = std::make_shared<CVBProps>();
            item->VBPropInfosInit(QStringLiteral("Item"), registry);
            item->VBPropAdd(QStringLiteral("Name"), VBVariant(QStringLiteral("day %1").arg(day)));
            item->VBPropAdd(QStringLiteral("When"),
                            VBVariant(VBDate::FromParts(2026, 9, day, 9, 30)));
            root->AddChild(item);
        }
        // Set() reads the first child of the root, so this works only once the items have been
        // added.
        const CVBPropInfosRef &set = Set();
        for (const char *key : {"Name", "When"}) {
            const CVBPropInfoRef info = set->VBPropInfo(VBVariant(QString::fromLatin1(key)));
            info->SetIsVisibleAllowed(true);
            info->SetIsVisible(true);
            info->SetIsVisiblePrint(true);
            info->LabelDefault = QString::fromLatin1(key);
            // The empty label comes after LabelDefault, so the column shows its key as title.
            info->SetLabel(QString());
        }
        // 7 is Visual Basic's vbDate, matching the VBDate values the items hold in this column.
        set->VBPropInfo(VBVariant(QStringLiteral("When")))->SetVarType(7);
        // The root's own type has a "Name" column too, which a new title reaches.
        root->VBPropInfos()->VBPropInfo(VBVariant(QStringLiteral("Name")))->LabelDefault =
            QStringLiteral("Name");
        x.IsListViewColHdrMenuToBeDisplayed = true;
        x.SetIsListViewColHdrMenuSortToBeDisplayed(true);
        x.SetIsListViewColHdrMenuChangeTitleToBeDisplayed(true);
        x.SetIsListViewColHdrMenuShowHideColInPrintToBeDisplayed(true);
        x.SetIsListViewColHdrMenuDateFormatToBeDisplayed(true);
        x.resize(800, 600);
        x.show();
        x.LoadVBProps(root);
    }
    // The destructor body runs before the members are destroyed, so the popup is closed while the
    // explorer still exists.
    ~Explorer() { x.ColumnMenu()->close(); }
    const CVBPropInfosRef &Set() const { return root->Children().front()->VBPropInfos(); }
    CVBPropInfoRef Column(const char *key) const
    {
        return Set()->VBPropInfo(VBVariant(QString::fromLatin1(key)));
    }
    int GridColumn(const char *key) { return x.FlexGridVBProps().GetColForVBPropInfoKey(key); }
    // A right-button click on a column title, as the grid binder reports it.
    void RightClick(const char *key, qint16 button = 2)
    {
        // A popup left open by an earlier step is closed first, so a later isVisible() tells
        // whether this click opened the menu.
        x.ColumnMenu()->close();
        emit x.FlexGridVBProps().OnHeaderClick(GridColumn(key), button);
    }
    // Finds an action by its exact text, the mnemonic ampersand included. The search is recursive,
    // so actions parented to a submenu are found too. It gives null when nothing matches, and
    // callers use the result at once, so the text must agree with the menu to the letter.
    QAction *Item(const QString &text) const
    {
        const QList<QAction *> all = x.ColumnMenu()->findChildren<QAction *>();
        for (QAction *a : all)
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Packs the menu's state into one string, so that a case can be compared in a single
    // expectation. An unsorted text column that is printed gives "001010-": no sort, "Date"
    // checked, "Show Column in &Print" checked, "Date Format" disabled.
    QString Marks() const
    {
        QString out;
        for (const char *text : {"Sort &Ascending", "Sort &Descending", "Date", "Date and Time",
                                 "Show Column in &Print", "Hide Column in P&rint"})
            out += Item(text)->isChecked() ? '1' : '0';
        out += Item("Date Format")->isEnabled() ? 'D' : '-';
        return out;
    }

    // The declaration order matters: the recorder is built from x.VBObj(), so it must follow x,
    // and it is then also destroyed before x.
    VBCollectionRef registry = std::make_shared<VBCollection>();
    CVBPropsRef root = std::make_shared<CVBProps>();
    FVBExplorVBProps x;
    ReportRecorder log{x.VBObj()};
};

// The cases that must not open the menu come first: button 1, then a right-click with the menu
// switched off. Only after that does the table compare the marks.
TEST(ExplorerColumnMenuTest, TheMenuOpensOnARightClickAndShowsTheColumnsState)
{
    Explorer e;
    QMenu *menu = e.x.ColumnMenu();
    e.RightClick("Name", 1);
    EXPECT_FALSE(menu->isVisible());
    e.x.IsListViewColHdrMenuToBeDisplayed = false;
    e.RightClick("Name");
    EXPECT_FALSE(menu->isVisible());
    e.x.IsListViewColHdrMenuToBeDisplayed = true;

    struct Case
    {
        const char *name;
        const char *column;
        qint32 sortType, dateFormat;
        bool printed;
        // Checked: ascending, descending, date, date and time, print, no print; then whether
        // "Date Format" is enabled.
        const char *marks;
    };
    // Sort type 1 checks ascending and 2 descending; date format 0 checks "Date" and 1 "Date and
    // Time". The last row therefore reads 00, 01, 10 and D.
    const Case cases[] = {
        {"text, not sorted", "Name", 0, 0, true, "001010-"},
        {"text, ascending, not printed", "Name", 1, 0, false, "101001-"},
        {"date, descending", "When", 2, 0, true, "011010D"},
        {"date and time", "When", 0, 1, true, "000110D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each column keeps its own sort type, so both are cleared; otherwise "Name" would still
        // hold the 1 of the second row while the third sorts by "When".
        for (const char *key : {"Name", "When"})
            e.Column(key)->SetSortType(0);
        // The state is written straight to the column record, without any menu command, so the
        // marks show that the menu picks it up when it opens.
        e.Column(c.column)->SetSortType(c.sortType);
        e.Column(c.column)->SetDateFormat(c.dateFormat);
        e.Column(c.column)->SetIsVisiblePrint(c.printed);
        e.RightClick(c.column);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(e.Marks(), c.marks);
    }
    // Hidden groups: merge and show/hide stay hidden; "&Cancel" always shows.
    EXPECT_FALSE(e.Item("&Merge Cells")->isVisible());
    EXPECT_FALSE(e.Item("&Show All Columns")->isVisible());
    EXPECT_TRUE(e.Item("&Cancel")->isVisible());
    EXPECT_TRUE(e.log.asserts.isEmpty());

    // An empty grid has no columns to act on.
    menu->close();
    // This signal is emitted directly and not through RightClick(), which looks up a column by key
    // and closes the menu; hence the close() above and the literal column 1.
    e.x.Clear();
    emit e.x.FlexGridVBProps().OnHeaderClick(1, 2);
    EXPECT_FALSE(menu->isVisible());
}

TEST(ExplorerColumnMenuTest, SortAndDateFormatCommandsActOnTheClickedColumn)
{
    Explorer e;
    e.RightClick("Name");
    e.Item("Sort &Descending")->trigger();
    const int name = e.GridColumn("Name");
    const int when = e.GridColumn("When");
    VBFlexGridControl *grid = e.x.MSFlexGridMain();
    // Row 0 holds the titles, so row 1 is the first item.
    EXPECT_EQ(grid->TextMatrix(1, name), "day 2");
    EXPECT_EQ(e.Column("Name")->SortType(), 2);
    e.RightClick("When");
    e.Item("Sort &Ascending")->trigger();
    // Sorting by "When" is checked in the "Name" column, which shows that whole rows move. The
    // earlier sort column goes back to 0, so one column at a time carries the sort.
    EXPECT_EQ(grid->TextMatrix(1, name), "day 1");
    EXPECT_EQ(e.Column("Name")->SortType(), 0);
    EXPECT_EQ(e.Column("When")->SortType(), 1);

    EXPECT_EQ(grid->TextMatrix(1, when), "9/1/2026");
    // Statuses from the sorts above must not count towards the refill check.
    e.log.Clear();
    e.Item("Date")->trigger(); // already the format: no refill
    EXPECT_FALSE(e.log.statuses.contains("Updating View..."));
    // The menu still acts on "When" from the last right-click. Only the display changes: the 9:30
    // was in the value all along.
    e.Item("Date and Time")->trigger();
    EXPECT_EQ(e.Column("When")->DateFormat(), 1);
    EXPECT_EQ(grid->TextMatrix(1, when), "9/1/2026 9:30:00 AM");
    EXPECT_TRUE(e.log.statuses.contains("Updating View..."));

    // Print visibility.
    e.RightClick("When");
    e.Item("Hide Column in P&rint")->trigger();
    EXPECT_FALSE(e.Column("When")->IsVisiblePrint());
    e.Item("Show Column in &Print")->trigger();
    EXPECT_TRUE(e.Column("When")->IsVisiblePrint());
}

TEST(ExplorerColumnMenuTest, AnEmptyOrUnchangedAnswerKeepsTheTitle)
{
    Explorer e;
    QString answer;
    bool cancelled = false;
    // Stands in for the prompt and answers at once. No value means Cancel, while an empty string
    // means OK on an empty box. The captures are by reference, so each case can change the answer.
    e.x.InputBox = [&](const QString &, const QString &, const QString &) {
        return cancelled ? std::nullopt : std::optional<QString>(answer);
    };
    const int name = e.GridColumn("Name");
    VBFlexGridControl *grid = e.x.MSFlexGridMain();
    struct Case
    {
        const char *name;
        bool cancelled;
        const char *answer;
        const char *title;
    };
    // The rows build on each other: "Subject" from the first must survive the next two, and the
    // last replaces it.
    const Case cases[] = {
        {"new title", false, "Subject", "Subject"},
        {"cancelled", true, "ignored", "Subject"},
        {"empty", false, "", "Subject"},
        // Blanks only: the column's rule gives its default title.
        {"blanks", false, "   ", "Name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cancelled = c.cancelled;
        answer = QString::fromLatin1(c.answer);
        e.RightClick("Name");
        e.Item("Change Column Title...")->trigger();
        EXPECT_EQ(e.Column("Name")->Label(), c.title);
        EXPECT_EQ(grid->TextMatrix(0, name), c.title);
        // The root has a type of its own, so this shows that the title also reaches the column
        // with the same key there.
        EXPECT_EQ(e.root->VBPropInfos()->Label(VBVariant(QStringLiteral("Name"))), c.title);
    }
    // The same title again does not rebuild the titles.
    grid->SetTextMatrix(0, name, "marker");
    // The "blanks" case left "Name" as the title, so this answer changes nothing; a rebuild would
    // write "Name" over the marker.
    answer = QStringLiteral("Name");
    e.RightClick("Name");
    e.Item("Change Column Title...")->trigger();
    EXPECT_EQ(grid->TextMatrix(0, name), "marker");
}

// The keyboard opens the menu the pointer opens on a title: Shift+F10 and the Menu key (as the
// platform sends it) with the focus in the grid give the menu of the cursor cell's column,
// placed on that cell.
TEST(ExplorerColumnMenuTest, TheMenuKeysOpenTheMenuOfTheCursorCellsColumnOnIt)
{
    VBKeyboard::Install();
    Explorer e;
    QMenu *menu = e.x.ColumnMenu();
    VBFlexGridControl *grid = e.x.MSFlexGridMain();
    e.x.activateWindow();
    // A widget has keyboard focus only in the active window, so activation is awaited before the
    // focus is set and checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e.x));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    // Sends the context menu event with the Keyboard reason, at the centre of the rectangle the
    // grid reports for its input cursor. The grid must therefore report the cursor cell there.
    const auto menuKey = [&] {
        const QPoint at = grid->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, at, grid->mapToGlobal(at));
        QApplication::sendEvent(grid, &key);
    };
    const auto shiftF10 = [&] {
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    };
    struct Case
    {
        const char *name;
        const char *column;
        int row; // from the first scrolled row
        std::function<void()> press;
    };
    const Case cases[] = {
        {"Shift+F10 on a date", "When", 1, shiftF10},
        {"Shift+F10 on a text", "Name", 0, shiftF10},
        {"Menu key on a date", "When", 0, menuKey},
        {"Menu key on a text", "Name", 1, menuKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menu->close();
        // The row is counted past the fixed title rows, and the cursor is moved before the key
        // press because the menu takes its column and place from it.
        grid->SetRow(grid->FixedRows() + c.row);
        grid->SetCol(e.GridColumn(c.column));
        c.press();
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(e.Item("Date Format")->isEnabled(), QLatin1String(c.column) == "When");
        // visualRect() is in viewport coordinates, so the cell is mapped to the screen through the
        // viewport and not through the grid, whose origin can differ by the frame.
        const QRect cell = grid->visualRect(grid->model()->index(grid->Row(), grid->Col()));
        EXPECT_TRUE(
            QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()).contains(menu->pos()))
            << "the menu is not on the cell";
        EXPECT_TRUE(grid->screen()->availableGeometry().contains(menu->geometry()));
    }
    // Sort from the keyboard's menu sorts by the cursor cell's column.
    e.Item("Sort &Descending")->trigger();
    // The last case left the cursor in "Name", so that is the column sorted.
    EXPECT_EQ(e.Column("Name")->SortType(), 2);
    menu->close();
    // The switch that stops the right-click must stop both keyboard routes as well.
    e.x.IsListViewColHdrMenuToBeDisplayed = false;
    shiftF10();
    EXPECT_FALSE(menu->isVisible());
    menuKey();
    EXPECT_FALSE(menu->isVisible());
}

} // namespace
