#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <memory>
#include <vector>

// The cells of the flex grid: a table of texts with a number per row and per column, widths
// and heights in twips, and pictures and colours on the few cells that have them. Rows keep
// everything they carry when a sort reorders them. While drawing is off, changes tell no view;
// turning drawing on again refreshes the views once.
class VBFlexGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit VBFlexGridModel(QObject *parent = nullptr);
    ~VBFlexGridModel() override;

    // Alignment codes: 0-2 left top/center/bottom, 3-5 center, 6-8 right, 9 general.
    static Qt::Alignment AlignmentFor(int nAlignment);
    // The role under which a cell gives its picture's alignment code.
    static constexpr int PictureAlignmentRole = Qt::UserRole + 1;
    // The most of a cell's text that is shown and measured: more than any cell shows at any
    // width, and little enough that a damaged field of megabytes costs nothing to draw. A longer
    // text is shown cut, ending in an ellipsis; TextMatrix keeps it whole.
    static constexpr qsizetype ShownCharsMax = 4096;
    // The text a cell shows for its text.
    static QString ShownText(const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int Rows() const { return static_cast<int>(m_rows.size()); }
    int Cols() const { return m_cols; }
    void SetRows(int nRows);
    void SetCols(int nCols);
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    void SetFixedRows(int n);
    void SetFixedCols(int n);

    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString &text);
    qint32 RowData(int row) const { return m_rows.at(size_t(row)).data; }
    void SetRowData(int row, qint32 data) { m_rows.at(size_t(row)).data = data; }
    qint32 ColData(int col) const { return m_columns.at(size_t(col)).data; }
    void SetColData(int col, qint32 data) { m_columns.at(size_t(col)).data = data; }
    int ColWidth(int col) const { return m_columns.at(size_t(col)).width; }
    void SetColWidth(int col, int twips) { m_columns.at(size_t(col)).width = twips; }
    // -1: the grid's default height.
    int RowHeight(int row) const { return m_rows.at(size_t(row)).height; }
    void SetRowHeight(int row, int twips) { m_rows.at(size_t(row)).height = twips; }
    int ColAlignment(int col) const { return m_columns.at(size_t(col)).alignment; }
    void SetColAlignment(int col, int nAlignment);
    bool MergeCol(int col) const { return m_columns.at(size_t(col)).merge; }
    void SetMergeCol(int col, bool bMerge) { m_columns.at(size_t(col)).merge = bMerge; }

    QPixmap CellPicture(int row, int col) const;
    void SetCellPicture(int row, int col, const QPixmap &picture);
    int CellPictureAlignment(int row, int col) const;
    void SetCellPictureAlignment(int row, int col, int nAlignment);
    QColor CellBackColor(int row, int col) const; // invalid: the grid's colour
    void SetCellBackColor(int row, int col, const QColor &color);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor &color);

    // Empties every cell's text and picture.
    void ClearCells();
    // Orders rows first..last (inclusive) by the texts of columns firstCol..lastCol, the first
    // column deciding first; equal rows keep their order. Modes: 1 generic ascending (numbers
    // by value before texts),
    // 2 generic descending, 3 numeric ascending, 4 numeric descending, 5/6 text without regard
    // to case, 7/8 text with case; anything else leaves the rows as they are.
    void SortRows(int first, int last, int firstCol, int lastCol, int nMode);
    // Moves column from to position to; the columns between shift by one.
    void MoveCol(int from, int to);

    // While off, changes reach no view; on again refreshes the views when anything changed.
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool bRedraw);
    // The colours of the fixed cells.
    QColor FixedBackColor;
    QColor FixedForeColor;

signals:
    // The table's shape changed: views re-read widths, heights and hidden rows.
    void LayoutRefreshed();

private:
    struct Extra
    {
        QPixmap picture;
        int pictureAlignment = 9;
        QColor back;
        QColor fore;
    };
    struct Column
    {
        int width = 960;
        int alignment = 9;
        bool merge = false;
        qint32 data = 0;
    };
    struct Row
    {
        std::vector<QString> texts;
        qint32 data = 0;
        int height = -1;
        std::unique_ptr<QHash<int, Extra>> extras; // by column; none on most rows
    };
    const Extra *FindExtra(int row, int col) const;
    Extra &ExtraAt(int row, int col);
    void Changed(int row, int col);
    void ShapeChanged();

    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_redraw = true;
    bool m_pending = false;
};
