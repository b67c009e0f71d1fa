// The popup menu of the grid's column titles.
#include "FVBExplorVBProps.h"

#include "CVBPropInfos.h"
#include "VBFlexGridControl.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>

// Builds the popup menu of the grid's column titles and carries out its entries on one column. A
// title click or the keyboard leads to PopupColumnMenu, which stores the header index in
// m_nListViewColHdr and pops the menu up; aboutToShow then sets ticks and enabled states from that
// column, and a chosen entry finds the column again through the same index. Sorting, merging,
// dates and titles go through m_objVBFlexGridVBProps, while the hide and print entries write to
// the column's own record. The menu must be built before a SetIsListViewColHdrMenu setter runs,
// since those use the actions and separators made here.
void FVBExplorVBProps::BuildColumnMenu()
{
    m_mnuListViewCol = new QMenu(QStringLiteral("&ListViewCol"), this);
    QMenu *menu = m_mnuListViewCol;
    // The setters below find a separator by its position in m_separators, so the order of these
    // calls matters: 0 follows the sort entries, 5 the date submenu. A separator added in between
    // shifts the later positions.
    auto separator = [&] {
        m_separators << menu->addSeparator();
    };
    m_mnuSortAscending = menu->addAction(QStringLiteral("Sort &Ascending"));
    m_mnuSortDescending = menu->addAction(QStringLiteral("Sort &Descending"));
    separator();
    m_mnuMerge = menu->addAction(QStringLiteral("&Merge Cells"));
    m_mnuUnMerge = menu->addAction(QStringLiteral("&Un-Merge Cells"));
    separator();
    m_mnuHideColumn = menu->addAction(QStringLiteral("&Hide Column"));
    m_mnuShowAll = menu->addAction(QStringLiteral("&Show All Columns"));
    separator();
    m_mnuShowInPrint = menu->addAction(QStringLiteral("Show Column in &Print"));
    m_mnuHideInPrint = menu->addAction(QStringLiteral("Hide Column in P&rint"));
    separator();
    m_mnuChangeTitle = menu->addAction(QStringLiteral("Change Column Title..."));
    separator();
    m_mnuDateFormat = menu->addMenu(QStringLiteral("Date Format"));
    m_mnuDate = m_mnuDateFormat->addAction(QStringLiteral("Date"));
    m_mnuDateAndTime = m_mnuDateFormat->addAction(QStringLiteral("Date and Time"));
    auto *dateGroup = new QActionGroup(this);
    // Optional exclusivity lets a click on the ticked format clear its tick. SetDateFormat then
    // returns at once because the format is unchanged, and the tick is back the next time the menu
    // shows.
    dateGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *a : {m_mnuDate, m_mnuDateAndTime}) {
        a->setCheckable(true);
        dateGroup->addAction(a);
    }
    separator();
    m_mnuCancel = menu->addAction(QStringLiteral("&Cancel"));
    // These pairs are in no action group, so a click on one does not untick its partner;
    // mnuListViewCol_Click puts both right before each showing.
    for (QAction *a : {m_mnuSortAscending, m_mnuSortDescending, m_mnuShowInPrint, m_mnuHideInPrint})
        a->setCheckable(true);

    // Connected to aboutToShow so that the ticks are worked out from the column's present state at
    // each showing and need no upkeep when that state changes elsewhere.
    connect(menu, &QMenu::aboutToShow, this, [this] { mnuListViewCol_Click(); });
    connect(m_mnuSortAscending, &QAction::triggered, this, [this] { SortByColumn(1); });
    connect(m_mnuSortDescending, &QAction::triggered, this, [this] { SortByColumn(2); });
    connect(m_mnuMerge, &QAction::triggered, this,
            [this] { m_objVBFlexGridVBProps.MergeCol(m_nListViewColHdr, true); });
    connect(m_mnuUnMerge, &QAction::triggered, this,
            [this] { m_objVBFlexGridVBProps.MergeCol(m_nListViewColHdr, false); });
    connect(m_mnuHideColumn, &QAction::triggered, this, [this] {
        if (const CVBPropInfoRef column = ColumnOfMenu())
            column->SetIsVisible(false);
    });
    connect(m_mnuShowInPrint, &QAction::triggered, this, [this] {
        if (const CVBPropInfoRef column = ColumnOfMenu())
            column->SetIsVisiblePrint(true);
    });
    connect(m_mnuHideInPrint, &QAction::triggered, this, [this] {
        if (const CVBPropInfoRef column = ColumnOfMenu())
            column->SetIsVisiblePrint(false);
    });
    connect(m_mnuChangeTitle, &QAction::triggered, this,
            &FVBExplorVBProps::mnuListViewColChangeHeading_Click);
    connect(m_mnuDateFormat->menuAction(), &QAction::triggered, this, [this] {
        const CVBPropInfoRef column = ColumnOfMenu();
        if (column && column->VarType() != 7)
            Assert(VBRoutine("mnuListViewColDateFormat_Click"));
    });
    connect(m_mnuDate, &QAction::triggered, this, [this] { SetDateFormat(0); });
    connect(m_mnuDateAndTime, &QAction::triggered, this, [this] { SetDateFormat(1); });
}

// Hides the group's separator together with its entries, so that no stray line is left in the
// menu.
void FVBExplorVBProps::SetIsListViewColHdrMenuSortToBeDisplayed(bool b)
{
    for (QAction *a : {m_mnuSortAscending, m_mnuSortDescending, m_separators.at(0)})
        a->setVisible(b);
}

void FVBExplorVBProps::SetIsListViewColHdrMenuMergeCellsToBeDisplayed(bool b)
{
    for (QAction *a : {m_mnuMerge, m_mnuUnMerge, m_separators.at(1)})
        a->setVisible(b);
}

void FVBExplorVBProps::SetIsListViewColHdrMenuShowHideColToBeDisplayed(bool b)
{
    for (QAction *a : {m_mnuHideColumn, m_mnuShowAll, m_separators.at(2)})
        a->setVisible(b);
}

void FVBExplorVBProps::SetIsListViewColHdrMenuShowHideColInPrintToBeDisplayed(bool b)
{
    for (QAction *a : {m_mnuShowInPrint, m_mnuHideInPrint, m_separators.at(3)})
        a->setVisible(b);
}

void FVBExplorVBProps::SetIsListViewColHdrMenuChangeTitleToBeDisplayed(bool b)
{
    for (QAction *a : {m_mnuChangeTitle, m_separators.at(4)})
        a->setVisible(b);
}

void FVBExplorVBProps::SetIsListViewColHdrMenuDateFormatToBeDisplayed(bool b)
{
    // A submenu is shown or hidden through its menuAction, the entry that stands for it in the
    // parent menu.
    for (QAction *a : {m_mnuDateFormat->menuAction(), m_separators.at(5)})
        a->setVisible(b);
}

// Looks the column up afresh at each call instead of keeping a reference between showing and
// choosing. The result is null while the grid has no column formats, so callers test it first.
CVBPropInfoRef FVBExplorVBProps::ColumnOfMenu() const
{
    return m_objVBFlexGridVBProps.VBPropInfosFormat()
               ? m_objVBFlexGridVBProps.VBPropInfoForHeader(m_nListViewColHdr)
               : nullptr;
}

void FVBExplorVBProps::m_objVBFlexGridVBProps_OnHeaderClick(qint32 nHeader, qint16 Button)
{
    if (Button == 2)
        PopupColumnMenu(nHeader, QCursor::pos());
}

void FVBExplorVBProps::PopupColumnMenu(qint32 nHeader, const QPoint &at)
{
    if (!IsListViewColHdrMenuToBeDisplayed || !m_objVBFlexGridVBProps.VBPropInfosFormat())
        return;
    // Must be set before popup, which emits aboutToShow and so reads the index. As popup returns
    // without waiting for a choice, the index also has to outlast this call for the entry's
    // handler.
    m_nListViewColHdr = nHeader;
    m_mnuListViewCol->popup(at);
}

bool FVBExplorVBProps::mnuListViewCol_Click()
{
    return Trap(VBRoutine("mnuListViewCol_Click"), false, [&] {
        const CVBPropInfoRef column = ColumnOfMenu();
        if (!column) {
            // Nothing to act on: the menu is withheld.
            QMetaObject::invokeMethod(m_mnuListViewCol, &QMenu::close, Qt::QueuedConnection);
            return false;
        }
        m_mnuListViewCol->setEnabled(IsListViewColHdrMenuToBeDisplayed);
        // Stays off until the date format below proves to be 0 or 1. With another value the method
        // ends early, with hiding disabled and both print entries unticked.
        m_mnuHideColumn->setEnabled(false);
        m_mnuShowInPrint->setChecked(false);
        m_mnuHideInPrint->setChecked(false);
        // Ticking by setChecked does not emit triggered, so showing the menu never starts a sort.
        switch (column->SortType()) {
        case 0:
            m_mnuSortAscending->setChecked(false);
            m_mnuSortDescending->setChecked(false);
            break;
        case 1:
            m_mnuSortAscending->setChecked(true);
            m_mnuSortDescending->setChecked(false);
            break;
        case 2:
            m_mnuSortAscending->setChecked(false);
            m_mnuSortDescending->setChecked(true);
            break;
        default:
            break;
        }
        m_mnuDateFormat->setEnabled(column->VarType() == 7);
        const qint32 dateFormat = column->DateFormat();
        if (dateFormat != 0 && dateFormat != 1) {
            Assert(VBRoutine("mnuListViewColDateFormat_Click"));
            return true;
        }
        m_mnuDate->setChecked(dateFormat == 0);
        m_mnuDateAndTime->setChecked(dateFormat == 1);
        m_mnuHideColumn->setEnabled(true);
        const bool isPrinted = column->IsVisiblePrint();
        m_mnuShowInPrint->setChecked(isPrinted);
        m_mnuHideInPrint->setChecked(!isPrinted);
        return true;
    });
}

void FVBExplorVBProps::SortByColumn(qint32 nSortType)
{
    if (!ColumnOfMenu())
        return;
    SetMousePointerHourglass();
    m_objVBFlexGridVBProps.Sort(m_nListViewColHdr, nSortType);
    SetMousePointerDefault();
}

void FVBExplorVBProps::SetDateFormat(qint32 nDateFormat)
{
    const CVBPropInfoRef column = ColumnOfMenu();
    if (!column || column->DateFormat() == nDateFormat)
        return;
    // Stored before the grid is filled again, so that the fill finds the new format on the column.
    column->SetDateFormat(nDateFormat);
    SetMousePointerHourglass();
    if (!m_objVBFlexGridVBProps.LoadVBProps(m_objVBFlexGridVBProps.VBProps(), m_timerListView, true,
                                            false))
        Assert(VBRoutine("mnuListViewColDateFormat_Click"));
    SetMousePointerDefault();
}

void FVBExplorVBProps::mnuListViewColChangeHeading_Click()
{
    Trap([&] {
        const CVBPropInfoRef column = ColumnOfMenu();
        if (!column)
            return;
        const QString answer = GetNewColTitle(column->Label(), column->LabelDefault);
        // GetNewColTitle gives the old title back for a cancelled or empty answer, so this one
        // comparison covers those cases as well as an unchanged title.
        if (answer == column->Label())
            return;
        // Passes the new title on by the column's key through the loaded root, when there is one;
        // the column at hand gets its title below in either case.
        if (m_objVBPropsRoot)
            m_objVBPropsRoot->VBPropInfos()->SetLabelForAllSameKeyed(
                column->Key, m_objVBPropsRoot->VBPropInfosColl(), answer);
        column->SetLabel(answer);
        m_objVBFlexGridVBProps.LoadVBPropsHeader(m_objVBFlexGridVBProps.VBProps(), false);
    });
}

QString FVBExplorVBProps::GetNewColTitle(const QString &sTitle, const QString &sTitleDefault)
{
    return Trap(sTitle, [&] {
        // With the preset words, a column titled Cost whose default is Price gives "Column
        // Title:", an empty line and "(Default:  'Price')", with Cost already in the input field.
        const QString prompt = StrColumnTitle + QStringLiteral(":\r\n\r\n(") + StrDefault +
                               QStringLiteral(":  '") + sTitleDefault + QStringLiteral("')");
        const QString caption = QApplication::applicationName();
        std::optional<QString> answer;
        // A set InputBox replaces Qt's dialog. Either way a cancel leaves answer without a value,
        // which differs from an empty text until the return treats both alike.
        if (InputBox) {
            answer = InputBox(caption, prompt, sTitle);
        } else {
            bool ok = false;
            const QString typed =
                QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, sTitle, &ok);
            if (ok)
                answer = typed;
        }
        return answer && !answer->isEmpty() ? *answer : sTitle;
    });
}
