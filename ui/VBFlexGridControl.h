#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QTableView>

class VBFlexGridModel;

// The flex grid: a table of text cells with fixed (title) rows and columns, a number per row and
// per column, widths and heights in twips, pictures and colours per cell, merging of equal
// neighbouring cells, sorting of rows and moving of columns, and the mouse, focus and selection
// events of the platform's grid. The cells live in a model of their own (VBFlexGridModel);
// the fixed rows stay in view as a band above the scrolled rows. Rows and columns count from 0.
class VBFlexGridControl : public QTableView
{
    Q_OBJECT

public:
    explicit VBFlexGridControl(QWidget *parent = nullptr);
    ~VBFlexGridControl() override;

    VBFlexGridModel *Model() const { return m_model; }

    int Rows() const;
    void SetRows(int n);
    int Cols() const;
    void SetCols(int n);
    int FixedRows() const;
    void SetFixedRows(int n);
    int FixedCols() const;
    void SetFixedCols(int n);
    // The first scrolled row and column in view.
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;

    // The cursor cell and the other end of the selection.
    int Row() const { return m_row; }
    void SetRow(int row);
    int Col() const { return m_col; }
    void SetCol(int col);
    int RowSel() const { return m_rowSel; }
    void SetRowSel(int row);
    int ColSel() const { return m_colSel; }
    void SetColSel(int col);

    // Twips.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    // Alignment codes: 0-2 left top/center/bottom, 3-5 center, 6-8 right, 9 general.
    void SetColAlignment(int col, int nAlignment);
    int ColAlignment(int col) const;
    // The fixed cells of a column align as its other cells.
    int FixedAlignment(int col) const { return ColAlignment(col); }
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool bMerge);
    // Moves column col to position to.
    void SetColPosition(int col, int to);
    qint32 RowData(int row) const;
    void SetRowData(int row, qint32 data);
    qint32 ColData(int col) const;
    void SetColData(int col, qint32 data);

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString &text);
    // On the cursor cell.
    QPixmap CellPicture() const;
    void SetCellPicture(const QPixmap &picture);
    void SetCellPictureAlignment(int nAlignment);
    QColor CellBackColor() const;
    void SetCellBackColor(const QColor &color);
    QColor CellForeColor() const;
    void SetCellForeColor(const QColor &color);

    bool Redraw() const;
    void SetRedraw(bool bRedraw);
    // 0 never, 1 always, 2 while the grid has the focus.
    int HighLight() const { return m_highLight; }
    void SetHighLight(int n);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool b) { setWordWrap(b); }
    int RowHeightMin() const { return m_rowHeightMin; }
    void SetRowHeightMin(int twips);
    // 0 free, 1 by row, 2 by column.
    int SelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(int n) { m_selectionMode = n; }
    // A click on a fixed cell selects its whole column or row.
    bool AllowBigSelection() const { return m_allowBigSelection; }
    void SetAllowBigSelection(bool b) { m_allowBigSelection = b; }
    // 0 none, 1 columns, 2 rows, 3 both.
    int AllowUserResizing() const { return m_allowUserResizing; }
    void SetAllowUserResizing(int n);
    // 0 never, 1 free.
    int MergeCells() const { return m_mergeCells; }
    void SetMergeCells(int n);
    // Orders the rows Row..RowSel, or every scrolled row when that range is one row, by the
    // columns Col..ColSel (VBFlexGridModel::SortRows modes).
    void SetSort(int nMode);
    // 0 default, 11 wait, 15 size-all.
    int MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int n);
    int DragMode() const { return m_dragMode; }
    void SetDragMode(int n) { m_dragMode = n; }
    int OLEDropMode() const { return m_oleDropMode; }
    void SetOLEDropMode(int n) { m_oleDropMode = n; }

    QColor BackColor() const;
    QColor ForeColor() const;
    QColor BackColorSel() const;
    QColor ForeColorSel() const;
    // The column under the pointer at the last mouse event; -1 where there is none.
    int MouseCol() const { return m_mouseCol; }
    QString Tag;
    // Empties every cell's text and picture.
    void Clear();

    // The view of the fixed rows, above the scrolled rows (its viewport takes their mouse).
    QTableView *FixedBand() const { return m_band; }
    // The platform's grid finds no cell by typing: only the grid's own keys move the cursor.
    void keyboardSearch(const QString &) override {}
    // Where the keys act: the cursor cell as far as it is in view (the menu key opens its menus
    // there), else the top-left corner of the cells in view; in the grid's coordinates.
    QRect CursorCellRect() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // Button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x and y in twips from
    // the grid's top-left corner.
    void MouseDown(int Button, int Shift, double x, double y);
    void MouseUp(int Button, int Shift, double x, double y);
    void MouseMove(int Button, int Shift, double x, double y);
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void SelChange();
    void RowColChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // The arrows, Page Up and Down, Home and End move the cursor cell over the scrolled cells;
    // with Shift they move the other end of the selection.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyLayout();
    void ApplySpans();
    void PlaceBand();
    int BandHeight() const;
    int DefaultRowPixels() const;
    // Grid point (pixels from the top-left corner) to a cell, -1 where there is none.
    int RowAtPoint(int y) const;
    int ColAtPoint(int x) const;
    // A mouse event on either viewport, at a point of the grid.
    bool HandleMouse(QMouseEvent *event, QPoint at, bool inBand);
    void SetCursorCell(int row, int col, int rowSel, int colSel);
    bool IsScrolledCell(int row, int col) const;
    // Puts the cursor cell on the first scrolled cell in view, unless it is on a scrolled cell.
    void PlaceCursorCellInView();
    void ShowSelection();

    VBFlexGridModel *m_model;
    QTableView *m_band; // the fixed rows, over the top of the scrolled rows
    int m_row = 0, m_col = 0, m_rowSel = 0, m_colSel = 0;
    int m_highLight = 1;
    int m_rowHeightMin = 0;
    int m_selectionMode = 0;
    bool m_allowBigSelection = true;
    int m_allowUserResizing = 0;
    int m_mergeCells = 0;
    int m_mousePointer = 0;
    int m_dragMode = 0;
    int m_oleDropMode = 0;
    int m_mouseCol = -1;
    bool m_inDoubleClick = false;
    bool m_selecting = false;
    int m_resizeCol = -1; // a column or title row being sized by the user
    int m_resizeRow = -1;
    int m_resizeFrom = 0; // pixels: where the drag started and the size then
    int m_resizeSize = 0;
};
