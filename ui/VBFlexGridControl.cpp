/*
 * Shows one model in two table views: the grid itself draws the scrolled rows, and a child view,
 * the band, lies over its top margin and draws the fixed rows. Mouse events of both viewports pass
 * through eventFilter, which turns them into points of the whole grid for HandleMouse, while keys
 * arrive in keyPressEvent. Both paths end in SetCursorCell, which holds the cursor and the far end
 * of the selection, tells of changes by signals and has ShowSelection copy them to Qt's selection
 * model. Sizes are kept in twips by the model, and ApplyLayout gives them to both views in pixels,
 * so a size set in one view must be set in the other too.
 */
#include "VBFlexGridControl.h"

#include "VBFlexGridModel.h"
#include "VBFocusFrame.h"
#include "VBMouse.h"
#include "VBTwips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kEdgePixels = 3; // how near a border the pointer sizes a column or row

// Draws a cell's picture at the side its alignment names: the right for 6-8, else the left;
// wraps a cell's text only where its row has room for more than one line.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // With a line spacing of 16 pixels, a row 31 pixels high loses the wrap flag, while one of 32
    // keeps whatever the view's word wrap setting gave it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // toInt gives 0 when the model has no value for this role, so such a cell falls to the
        // left side.
        const int a = index.data(VBFlexGridModel::PictureAlignmentRole).toInt();
        if (a >= 6 && a <= 8)
            option->decorationPosition = QStyleOptionViewItem::Right;
        // A row of one line would show a wrapped text's first line only, often one word;
        // eliding keeps as much of the text as fits.
        if (option->rect.height() < 2 * option->fontMetrics.lineSpacing())
            option->features &= ~QStyleOptionViewItem::WrapText;
    }
};

// Run for both views so that titles and cells look and measure alike. The hidden headers still
// hold the column widths and row heights. The delegate is a child of its view and is destroyed
// with it.
void SetUpView(QTableView *view)
{
    view->setItemDelegate(new CellDelegate(view));
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    // Without a minimum of 0 the header would hold small sizes at the style's minimum, and a row
    // or column could not shrink to nothing.
    view->verticalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->setFrameShape(QFrame::NoFrame);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // Moves are then reported with no button down as well, which MouseMove and m_mouseCol rely on.
    view->viewport()->setMouseTracking(true);
}

} // namespace

// The model and the band are children of the grid, so Qt destroys them with it and the destructor
// has nothing to do.
VBFlexGridControl::VBFlexGridControl(QWidget *parent)
    : QTableView(parent)
    , m_model(new VBFlexGridModel(this))
    , m_band(new QTableView(this))
{
    m_band->setObjectName(QStringLiteral("FixedBand"));
    setModel(m_model);
    m_band->setModel(m_model);
    SetUpView(this);
    SetUpView(m_band);
    setSelectionMode(QAbstractItemView::ExtendedSelection); // shown by code, not by clicks
    m_band->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keys belong to the grid alone, so the band must not take the focus when it is clicked or
    // tabbed to.
    m_band->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    // Tab and Shift+Tab go on to the next and the previous control, as in the platform's grid;
    // the arrows move between the cells.
    setTabKeyNavigation(false);
    // The view scrolls where the grid's own moves say, never to follow the cursor cell.
    setAutoScroll(false);
    VBFocusFrame::Install(this);
    // The band's scroll bar is hidden but still sets its offset; following the grid's bar keeps
    // the titles above their columns.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_band->horizontalScrollBar(),
            &QScrollBar::setValue);
    // Connected before the first sizes are set below, so that any refresh the model signals from
    // then on reaches both views.
    connect(m_model, &VBFlexGridModel::LayoutRefreshed, this, &VBFlexGridControl::ApplyLayout);
    // The filter gets the mouse events before the views do and consumes them, so Qt's own
    // selecting by mouse does not compete with SetCursorCell.
    viewport()->installEventFilter(this);
    m_band->viewport()->installEventFilter(this);
    const QPalette pal = palette();
    m_model->FixedBackColor = pal.color(QPalette::Button);
    m_model->FixedForeColor = pal.color(QPalette::ButtonText);
    // This leaves one scrolled cell, 1,1. The cursor starts at 0,0, a fixed cell, until a call, a
    // click, a key or focus from the keyboard moves it.
    SetRows(2);
    SetCols(2);
    SetFixedRows(1);
    SetFixedCols(1);
}

VBFlexGridControl::~VBFlexGridControl() = default;

int VBFlexGridControl::Rows() const
{
    return m_model->Rows();
}

void VBFlexGridControl::SetRows(int n)
{
    m_model->SetRows(n);
    // Both ends of the selection are pulled into the rows that remain: with the cursor on row 7,
    // SetRows(4) puts it on row 3. With no rows left they stop at 0, which IsScrolledCell then
    // refuses.
    SetCursorCell(std::min(m_row, std::max(n - 1, 0)), m_col,
                  std::min(m_rowSel, std::max(n - 1, 0)), m_colSel);
}

int VBFlexGridControl::Cols() const
{
    return m_model->Cols();
}

void VBFlexGridControl::SetCols(int n)
{
    m_model->SetCols(n);
    SetCursorCell(m_row, std::min(m_col, std::max(n - 1, 0)), m_rowSel,
                  std::min(m_colSel, std::max(n - 1, 0)));
}

int VBFlexGridControl::FixedRows() const
{
    return m_model->FixedRows();
}

void VBFlexGridControl::SetFixedRows(int n)
{
    m_model->SetFixedRows(n);
}

int VBFlexGridControl::FixedCols() const
{
    return m_model->FixedCols();
}

void VBFlexGridControl::SetFixedCols(int n)
{
    m_model->SetFixedCols(n);
}

int VBFlexGridControl::TopRow() const
{
    // The fixed rows are hidden in this view, so the row at its top edge is a scrolled one; rowAt
    // gives -1 when there is no row at that place.
    const int row = rowAt(0);
    return row < 0 ? FixedRows() : row;
}

void VBFlexGridControl::SetTopRow(int row)
{
    // A row outside the scrolled rows is ignored. A row near the end rises only as far as the
    // scroll range allows.
    if (row >= FixedRows() && row < Rows())
        scrollTo(m_model->index(row, std::max(LeftCol(), 0)), QAbstractItemView::PositionAtTop);
}

int VBFlexGridControl::LeftCol() const
{
    const int col = columnAt(0);
    // Fixed columns are part of the scrolled view, so one may stand at the left edge: with one
    // fixed column and column 0 there, the answer is 1.
    return col < 0 ? FixedCols() : std::max(col, FixedCols());
}

void VBFlexGridControl::SetRow(int row)
{
    // The selection's row end moves along with the cursor while its column end stays. A caller who
    // wants a range must therefore set the row first and SetRowSel after it.
    SetCursorCell(row, m_col, row, m_colSel);
}

void VBFlexGridControl::SetCol(int col)
{
    SetCursorCell(m_row, col, m_rowSel, col);
}

void VBFlexGridControl::SetRowSel(int row)
{
    SetCursorCell(m_row, m_col, row, m_colSel);
}

void VBFlexGridControl::SetColSel(int col)
{
    SetCursorCell(m_row, m_col, m_rowSel, col);
}

// The one place where the cursor and the selection change. It does no range check, so the callers
// must pass cells that make sense. The new values are stored before the signals go out, so a
// handler reads the new state, and it gets RowColChange before SelChange. Moving the far end alone
// gives SelChange only.
void VBFlexGridControl::SetCursorCell(int row, int col, int rowSel, int colSel)
{
    const bool moved = row != m_row || col != m_col;
    const bool changed = moved || rowSel != m_rowSel || colSel != m_colSel;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    if (!changed)
        return;
    // With Redraw off the signals still go out; SetRedraw(true) shows the selection later.
    if (m_model->Redraw())
        ShowSelection();
    if (moved)
        emit RowColChange();
    emit SelChange();
}

bool VBFlexGridControl::IsScrolledCell(int row, int col) const
{
    return row >= FixedRows() && row < Rows() && col >= FixedCols() && col < Cols();
}

void VBFlexGridControl::PlaceCursorCellInView()
{
    // A grid without scrolled cells has nowhere to put the cursor, so it stays where it is.
    if (IsScrolledCell(m_row, m_col) || !IsScrolledCell(FixedRows(), FixedCols()))
        return;
    const int row = TopRow();
    const int col = LeftCol();
    SetCursorCell(row, col, row, col);
}

void VBFlexGridControl::ShowSelection()
{
    QItemSelectionModel *sel = selectionModel();
    // The view's current cell is the cursor cell, where the style draws the focus; none while
    // the cursor is on a fixed cell.
    const QModelIndex cursor =
        IsScrolledCell(m_row, m_col) ? m_model->index(m_row, m_col) : QModelIndex();
    // NoUpdate moves the current cell without touching the selected cells, which are set
    // separately below.
    if (sel->currentIndex() != cursor)
        sel->setCurrentIndex(cursor, QItemSelectionModel::NoUpdate);
    // Fixed cells are left out of the highlight: with one fixed row, a selection of rows 0 to 3 is
    // shown on rows 1 to 3.
    const int first = std::max(std::min(m_row, m_rowSel), FixedRows());
    const int last = std::max(m_row, m_rowSel);
    const int left = std::max(std::min(m_col, m_colSel), FixedCols());
    const int right = std::max(m_col, m_colSel);
    const bool shown = m_highLight == 1 || (m_highLight == 2 && hasFocus());
    // The cursor may lie beyond the model's cells, for instance if a refresh arrives before
    // SetRows has pulled it in; an index made from it would be invalid, so nothing is shown.
    if (!shown || first > last || left > right || last >= Rows() || right >= Cols()) {
        sel->clearSelection();
        return;
    }
    sel->select(QItemSelection(m_model->index(first, left), m_model->index(last, right)),
                QItemSelectionModel::ClearAndSelect);
}

int VBFlexGridControl::ColWidth(int col) const
{
    return m_model->ColWidth(col);
}

void VBFlexGridControl::SetColWidth(int col, int twips)
{
    m_model->SetColWidth(col, std::max(twips, 0));
    // The width is read back from the model, so both views get what was stored.
    const int px = VBTwips::ToPixels(m_model->ColWidth(col));
    setColumnWidth(col, px);
    m_band->setColumnWidth(col, px);
}

int VBFlexGridControl::DefaultRowPixels() const
{
    // The font's height plus 4 pixels, unless the minimum is larger: a font 16 pixels high gives
    // 20 while the minimum is 0.
    return std::max(fontMetrics().height() + 4, VBTwips::ToPixels(m_rowHeightMin));
}

int VBFlexGridControl::RowHeight(int row) const
{
    // A negative height from the model means the row has none of its own. The minimum is applied
    // on reading and not stored: a row set to 200 reads 300 under a minimum of 300, and 200 again
    // once the minimum is lowered.
    const int h = m_model->RowHeight(row);
    return h >= 0 ? std::max(h, m_rowHeightMin)
                  : static_cast<int>(VBTwips::FromPixels(DefaultRowPixels()));
}

void VBFlexGridControl::SetRowHeight(int row, int twips)
{
    m_model->SetRowHeight(row, std::max(twips, 0));
    const int px = VBTwips::ToPixels(RowHeight(row));
    setRowHeight(row, px);
    m_band->setRowHeight(row, px);
    // The row may be a fixed one, and then the band's height and the place where the scrolled rows
    // begin change with it.
    PlaceBand();
}

bool VBFlexGridControl::RowIsVisible(int row) const
{
    if (row < 0 || row >= Rows())
        return false;
    // Must come before the position test, because the fixed rows are hidden in this view and shown
    // by the band.
    if (row < FixedRows())
        return true;
    const int y = rowViewportPosition(row);
    // A row partly in view counts: 20 pixels high, it is visible at -10 and not at -20.
    return !isRowHidden(row) && y + rowHeight(row) > 0 && y < viewport()->height();
}

bool VBFlexGridControl::ColIsVisible(int col) const
{
    if (col < 0 || col >= Cols())
        return false;
    const int x = columnViewportPosition(col);
    return x + columnWidth(col) > 0 && x < viewport()->width();
}

void VBFlexGridControl::SetColAlignment(int col, int nAlignment)
{
    m_model->SetColAlignment(col, nAlignment);
}

int VBFlexGridControl::ColAlignment(int col) const
{
    return m_model->ColAlignment(col);
}

bool VBFlexGridControl::MergeCol(int col) const
{
    return m_model->MergeCol(col);
}

void VBFlexGridControl::SetMergeCol(int col, bool bMerge)
{
    m_model->SetMergeCol(col, bMerge);
    ApplySpans();
}

void VBFlexGridControl::SetColPosition(int col, int to)
{
    m_model->MoveCol(col, to);
}

qint32 VBFlexGridControl::RowData(int row) const
{
    return m_model->RowData(row);
}

void VBFlexGridControl::SetRowData(int row, qint32 data)
{
    m_model->SetRowData(row, data);
}

qint32 VBFlexGridControl::ColData(int col) const
{
    return m_model->ColData(col);
}

void VBFlexGridControl::SetColData(int col, qint32 data)
{
    m_model->SetColData(col, data);
}

QString VBFlexGridControl::TextMatrix(int row, int col) const
{
    return m_model->Text(row, col);
}

void VBFlexGridControl::SetTextMatrix(int row, int col, const QString &text)
{
    m_model->SetText(row, col, text);
}

QPixmap VBFlexGridControl::CellPicture() const
{
    return m_model->CellPicture(m_row, m_col);
}

void VBFlexGridControl::SetCellPicture(const QPixmap &picture)
{
    m_model->SetCellPicture(m_row, m_col, picture);
}

void VBFlexGridControl::SetCellPictureAlignment(int nAlignment)
{
    m_model->SetCellPictureAlignment(m_row, m_col, nAlignment);
}

QColor VBFlexGridControl::CellBackColor() const
{
    const QColor c = m_model->CellBackColor(m_row, m_col);
    // An invalid colour means the cell has none of its own, so the grid's colour is given.
    return c.isValid() ? c : BackColor();
}

void VBFlexGridControl::SetCellBackColor(const QColor &color)
{
    m_model->SetCellBackColor(m_row, m_col, color);
}

QColor VBFlexGridControl::CellForeColor() const
{
    const QColor c = m_model->CellForeColor(m_row, m_col);
    return c.isValid() ? c : ForeColor();
}

void VBFlexGridControl::SetCellForeColor(const QColor &color)
{
    m_model->SetCellForeColor(m_row, m_col, color);
}

bool VBFlexGridControl::Redraw() const
{
    return m_model->Redraw();
}

void VBFlexGridControl::SetRedraw(bool bRedraw)
{
    m_model->SetRedraw(bRedraw);
    setUpdatesEnabled(bRedraw);
    m_band->setUpdatesEnabled(bRedraw);
    // Catches up with the cursor moves made while drawing was off.
    if (bRedraw)
        ShowSelection();
}

void VBFlexGridControl::SetHighLight(int n)
{
    m_highLight = n;
    ShowSelection();
}

void VBFlexGridControl::SetRowHeightMin(int twips)
{
    m_rowHeightMin = std::max(twips, 0);
    ApplyLayout();
}

void VBFlexGridControl::SetAllowUserResizing(int n)
{
    m_allowUserResizing = n;
}

void VBFlexGridControl::SetMergeCells(int n)
{
    m_mergeCells = n;
    ApplySpans();
}

void VBFlexGridControl::SetSort(int nMode)
{
    int first = std::min(m_row, m_rowSel);
    int last = std::max(m_row, m_rowSel);
    if (first == last) {
        first = FixedRows();
        last = Rows() - 1;
    }
    // A range that reaches into the titles is cut to the scrolled rows: with one fixed row, rows 0
    // to 4 sort as 1 to 4.
    m_model->SortRows(std::max(first, FixedRows()), last, m_col, m_colSel, nMode);
}

void VBFlexGridControl::SetMousePointer(int n)
{
    m_mousePointer = n;
    for (QWidget *w : {viewport(), m_band->viewport()}) {
        if (n == 11)
            w->setCursor(Qt::WaitCursor);
        else if (n == 15)
            w->setCursor(Qt::SizeAllCursor);
        else
            w->unsetCursor();
    }
}

QColor VBFlexGridControl::BackColor() const
{
    return palette().color(QPalette::Base);
}

QColor VBFlexGridControl::ForeColor() const
{
    return palette().color(QPalette::Text);
}

QColor VBFlexGridControl::BackColorSel() const
{
    return palette().color(QPalette::Highlight);
}

QColor VBFlexGridControl::ForeColorSel() const
{
    return palette().color(QPalette::HighlightedText);
}

void VBFlexGridControl::Clear()
{
    m_model->ClearCells();
}

void VBFlexGridControl::ApplyLayout()
{
    const int fixedRows = FixedRows();
    const int defaultPx = DefaultRowPixels();
    for (QTableView *view : {static_cast<QTableView *>(this), m_band}) {
        // Setting the default also resizes the rows that are not hidden, so the rows with a height
        // of their own must be set after it.
        view->verticalHeader()->setDefaultSectionSize(defaultPx);
        for (int c = 0; c < Cols(); ++c)
            view->setColumnWidth(c, VBTwips::ToPixels(m_model->ColWidth(c)));
    }
    for (int r = 0; r < Rows(); ++r) {
        if (m_model->RowHeight(r) < 0)
            continue;
        const int px = VBTwips::ToPixels(RowHeight(r));
        setRowHeight(r, px);
        m_band->setRowHeight(r, px);
    }
    // The band draws these rows. It holds the scrolled rows too, but is only as high as the fixed
    // ones, which cuts the others off.
    for (int r = 0; r < fixedRows; ++r)
        setRowHidden(r, true);
    ApplySpans();
    PlaceBand();
    if (m_model->Redraw())
        ShowSelection();
}

void VBFlexGridControl::ApplySpans()
{
    // Old spans have to go first, since texts, row order or the merge settings may have changed
    // since they were set.
    clearSpans();
    if (m_mergeCells == 0)
        return;
    for (int c = 0; c < Cols(); ++c) {
        if (!m_model->MergeCol(c))
            continue;
        int start = FixedRows();
        // Runs one step past the last row so that a run reaching the end is closed too. With one
        // fixed row and the texts A A B B B in rows 1 to 5, r = 3 spans rows 1 and 2, and r = 6
        // spans rows 3 to 5. Equal empty texts form a run as well, and a run of one row needs no
        // span.
        for (int r = start + 1; r <= Rows(); ++r) {
            if (r < Rows() && m_model->Text(r, c) == m_model->Text(start, c))
                continue;
            if (r - start > 1)
                setSpan(start, c, r - start, 1);
            start = r;
        }
    }
}

int VBFlexGridControl::BandHeight() const
{
    int h = 0;
    // Each row is turned into pixels before adding, as the views do it, so that rounding cannot
    // part the sum from the rows drawn.
    for (int r = 0; r < FixedRows(); ++r)
        h += VBTwips::ToPixels(RowHeight(r));
    return h;
}

void VBFlexGridControl::PlaceBand()
{
    const int h = BandHeight();
    // The margin pushes the grid's viewport down, so the scrolled rows start right below the band
    // instead of under it.
    setViewportMargins(0, h, 0, 0);
    m_band->setGeometry(0, 0, viewport()->width(), h);
    m_band->setVisible(h > 0);
    // The connected signal reports changes of the value only, so the band's offset is also set
    // here.
    m_band->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

QRect VBFlexGridControl::CursorCellRect() const
{
    // The viewport's place in the grid. visualRect counts from the viewport's corner, so under a
    // band of 20 pixels a cell at its top is moved down by 20, then cut to the part in view.
    const QRect cells = viewport()->geometry();
    QRect cell;
    if (IsScrolledCell(m_row, m_col))
        cell = visualRect(m_model->index(m_row, m_col)).translated(cells.topLeft()) & cells;
    else if (m_row >= 0 && m_row < FixedRows() && m_col >= 0 && m_col < Cols())
        cell = m_band->visualRect(m_model->index(m_row, m_col))
                   .translated(m_band->viewport()->mapTo(this, QPoint())) &
               m_band->geometry();
    return cell.isEmpty() ? QRect(cells.topLeft(), QSize(1, 1)) : cell;
}

QVariant VBFlexGridControl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle)
        return CursorCellRect();
    return QTableView::inputMethodQuery(query);
}

void VBFlexGridControl::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The band is in no layout, so it must be given the viewport's new width by hand.
    PlaceBand();
}

void VBFlexGridControl::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Rows without a height of their own take it from the font, so both views have to be laid out
    // again.
    if (event->type() == QEvent::FontChange) {
        m_band->setFont(font());
        ApplyLayout();
    }
}

void VBFlexGridControl::focusInEvent(QFocusEvent *event)
{
    // A grid reached by the keyboard shows where the keys will act; a click chooses its cell.
    if (event->reason() != Qt::MouseFocusReason)
        PlaceCursorCellInView();
    QTableView::focusInEvent(event);
    emit GotFocus();
}

void VBFlexGridControl::keyPressEvent(QKeyEvent *event)
{
    const int firstRow = FixedRows();
    const int firstCol = FixedCols();
    const bool isShift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool isCtrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool isMove = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                        event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                        event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
                        event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    // Other keys, and a grid without scrolled cells, are left to Qt. Past this point at least one
    // scrolled cell exists, which the clamps below need: std::clamp requires a lower bound no
    // greater than the upper.
    if (!isMove || !IsScrolledCell(firstRow, firstCol)) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
    // The first key on a grid whose cursor is on a fixed cell only shows the cursor.
    if (!IsScrolledCell(m_row, m_col)) {
        PlaceCursorCellInView();
        return;
    }
    // With Shift the far end moves and the cursor stays: from cursor row 3 and far end 5,
    // Shift+Down gives rows 3 to 6.
    int row = isShift ? m_rowSel : m_row;
    int col = isShift ? m_colSel : m_col;
    const int top = std::max(rowAt(0), firstRow);
    const int bottom = rowAt(viewport()->height() - 1);
    // One row less than the view holds, so a row of the old page stays in sight: rows 5 to 14 in
    // view give 9. When the rows end above the bottom edge, rowAt gives -1 and the last row counts
    // instead. A page is at least 1, so the key still moves in a very low grid.
    const int page = std::max(1, (bottom < 0 ? Rows() - 1 : bottom) - top);
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_PageUp:
        row -= page;
        break;
    case Qt::Key_PageDown:
        row += page;
        break;
    case Qt::Key_Home:
        col = firstCol;
        if (isCtrl)
            row = firstRow;
        break;
    default: // End
        col = Cols() - 1;
        if (isCtrl)
            row = Rows() - 1;
        break;
    }
    row = std::clamp(row, firstRow, Rows() - 1);
    col = std::clamp(col, firstCol, Cols() - 1);
    if (isShift)
        SetCursorCell(m_row, m_col, row, col);
    else
        SetCursorCell(row, col, row, col);
    // Automatic scrolling is off, so the cell reached must be brought into view here.
    scrollTo(m_model->index(row, col));
}

void VBFlexGridControl::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    emit LostFocus();
}

int VBFlexGridControl::RowAtPoint(int y) const
{
    const int band = BandHeight();
    if (y < 0)
        return -1;
    // With a band of 20 pixels, y = 19 is looked up in the band and y = 25 is point 5 of the
    // scrolled rows.
    if (y < band)
        return m_band->rowAt(y);
    return rowAt(y - band);
}

int VBFlexGridControl::ColAtPoint(int x) const
{
    // Both views scroll sideways together and start at the grid's left edge, so one lookup serves
    // titles and cells.
    return x < 0 ? -1 : columnAt(x);
}

bool VBFlexGridControl::eventFilter(QObject *watched, QEvent *event)
{
    const bool inBand = watched == m_band->viewport();
    if (!inBand && watched != viewport())
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        QPoint at = me->position().toPoint();
        // The band starts at the grid's top and needs no shift, while the scrolled viewport begins
        // below it.
        if (!inBand)
            at.ry() += BandHeight();
        return HandleMouse(me, at, inBand);
    }
    default:
        return QTableView::eventFilter(watched, event);
    }
}

bool VBFlexGridControl::HandleMouse(QMouseEvent *event, QPoint at, bool inBand)
{
    const int shift = VBMouse::Shift(event->modifiers());
    const double x = VBTwips::FromPixels(at.x());
    const double y = VBTwips::FromPixels(at.y());
    const int row = RowAtPoint(at.y());
    const int col = ColAtPoint(at.x());
    // Stored before any signal, so a handler that asks MouseCol gets the column of its own event.
    m_mouseCol = col;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int button = VBMouse::Button(event->button());
        // The band takes no focus itself, so a press on it hands the focus to the grid. The mouse
        // reason keeps focusInEvent from placing the cursor, which the press does below.
        setFocus(Qt::MouseFocusReason);
        // Sent before the cursor moves: a handler still reads the old Row and Col.
        emit MouseDown(button, shift, x, y);
        if (inBand && button == 1 && m_allowUserResizing != 0) {
            // A border of a title cell sizes its column or row.
            const int viewX = at.x();
            // Looking a little to the left finds the column that ends at the border even when the
            // press is just past it. Between wide columns with a border at 100, presses from 97 to
            // 102 size the left column.
            const int c = columnAt(viewX - kEdgePixels);
            const int right = c >= 0 ? columnViewportPosition(c) + columnWidth(c) : -100;
            if ((m_allowUserResizing & 1) && c >= 0 && std::abs(viewX - right) <= kEdgePixels) {
                m_resizeCol = c;
                m_resizeFrom = viewX;
                // The starting size and point are kept, so each move works from them and rounding
                // does not add up during the drag.
                m_resizeSize = columnWidth(c);
                return true;
            }
            const int r = m_band->rowAt(at.y() - kEdgePixels);
            const int bottom =
                r >= 0 ? m_band->rowViewportPosition(r) + m_band->rowHeight(r) : -100;
            if ((m_allowUserResizing & 2) && r >= 0 && std::abs(at.y() - bottom) <= kEdgePixels) {
                m_resizeRow = r;
                m_resizeFrom = at.y();
                m_resizeSize = m_band->rowHeight(r);
                return true;
            }
        }
        if (row < 0 || col < 0)
            return true;
        // A title selects its whole column, with any button: with 10 rows and one fixed, a press
        // above column 2 puts the cursor on 1,2 and the far end on 9,2. A cell fixed both ways
        // matches no branch and leaves the cursor alone.
        if (row < FixedRows() && col >= FixedCols() && m_allowBigSelection && Rows() > FixedRows())
            SetCursorCell(FixedRows(), col, Rows() - 1, col);
        else if (col < FixedCols() && row >= FixedRows() && m_allowBigSelection &&
                 Cols() > FixedCols())
            SetCursorCell(row, FixedCols(), row, Cols() - 1);
        else if (row >= FixedRows() && col >= FixedCols()) {
            if (shift & 1)
                SetCursorCell(m_row, m_col, row, col);
            else
                SetCursorCell(row, col, row, col);
            m_selecting = button == 1;
        }
        return true;
    }
    case QEvent::MouseMove: {
        const int button = VBMouse::Button(event->buttons());
        if (m_resizeCol >= 0) {
            // A column of 60 pixels caught at 100 becomes 90 when dragged to 130, and 0 when
            // dragged to 20. MouseMove is not sent while sizing.
            SetColWidth(m_resizeCol, static_cast<int>(VBTwips::FromPixels(
                                         std::max(0, m_resizeSize + at.x() - m_resizeFrom))));
            return true;
        }
        if (m_resizeRow >= 0) {
            SetRowHeight(m_resizeRow, static_cast<int>(VBTwips::FromPixels(
                                          std::max(0, m_resizeSize + at.y() - m_resizeFrom))));
            return true;
        }
        // Over the titles, or off the cells, the selection keeps its last end. Here the selection
        // changes before MouseMove goes out, unlike in a press.
        if (m_selecting && row >= FixedRows() && col >= FixedCols())
            SetCursorCell(m_row, m_col, row, col);
        emit MouseMove(button, shift, x, y);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const int button = VBMouse::Button(event->button());
        // Read before the sizing state is cleared, because a release that ends a sizing must not
        // count as a click.
        const bool wasSizing = m_resizeCol >= 0 || m_resizeRow >= 0;
        m_resizeCol = -1;
        m_resizeRow = -1;
        m_selecting = false;
        emit MouseUp(button, shift, x, y);
        if (m_inDoubleClick)
            m_inDoubleClick = false;
        else if (!wasSizing)
            emit Click();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends this event in place of the second press, so no second MouseDown goes out and
        // the cursor stays where the first press put it. The flag makes the release that follows
        // send MouseUp without another Click.
        m_inDoubleClick = true;
        emit DblClick();
        return true;
    default:
        return false;
    }
}
