/*
 * Keeps a grid's cells row by row and answers a Qt view's requests for them by role. Texts fill a
 * full table, while pictures and colours sit in a per-row hash made when a cell first needs one.
 * SetRows, SetCols and MoveCol keep the invariant that each row has m_cols texts and m_columns has
 * m_cols entries. An edit of one cell reports through Changed; an edit of size, order or the whole
 * content ends in ShapeChanged, which resets the model, or leaves the reset pending while drawing
 * is off.
 */
#include "VBFlexGridModel.h"

#include <QLocale>
#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Longer than any number written out; a longer text is no number, and is not copied to be
// read as one.
constexpr qsizetype kNumberCharsMax = 100;

std::optional<double> ReadNumber(const QString &text)
{
    // The length is taken before trimming, so surrounding spaces count towards the limit.
    if (text.size() > kNumberCharsMax)
        return std::nullopt;
    bool ok = false;
    const QString t = text.trimmed();
    // The user's locale goes first and plain C notation is the fallback: under a German locale
    // "1,5" reads as 1.5 at once, but "1.234" reads as 1234 and never reaches the fallback. Empty
    // text fails both and gives no number.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// One row's sort key in one column: its number where the mode compares numbers, else its text.
struct Key
{
    std::optional<double> number;
    QString text;
};

// Generic order puts numbers, by value, before texts, so that it stays one order.
int CompareKeys(const Key &a, const Key &b, int nMode)
{
    const bool numeric = nMode == 3 || nMode == 4;
    // Mixing the two comparisons without this rule could form a circle: 9 is below 10 by value,
    // "10" is below "1a" by text, and "1a" is below "9" by text. std::stable_sort needs a
    // consistent order.
    if (!numeric && nMode <= 2 && a.number.has_value() != b.number.has_value())
        return a.number ? -1 : 1;
    if (numeric || (a.number && b.number)) {
        // In the numeric modes a text that is no number counts as 0, so it sorts between -1 and 1.
        // In generic order both values are present here.
        const double x = a.number.value_or(0);
        const double y = b.number.value_or(0);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const Qt::CaseSensitivity cs =
        nMode == 7 || nMode == 8 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return QString::compare(a.text, b.text, cs);
}

bool IsDescending(int nMode)
{
    return nMode == 2 || nMode == 4 || nMode == 6 || nMode == 8;
}

} // namespace

VBFlexGridModel::VBFlexGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

VBFlexGridModel::~VBFlexGridModel() = default;

Qt::Alignment VBFlexGridModel::AlignmentFor(int nAlignment)
{
    // Codes run down each column of a 3 by 3 square: code / 3 picks left, center or right, code %
    // 3 picks top, center or bottom. Code 7 gives right and 7 % 3 = 1, center. Any code outside 0
    // to 8 falls back to left and vertically centered.
    Qt::Alignment h = Qt::AlignLeft;
    if (nAlignment >= 3 && nAlignment <= 5)
        h = Qt::AlignHCenter;
    else if (nAlignment >= 6 && nAlignment <= 8)
        h = Qt::AlignRight;
    Qt::Alignment v = Qt::AlignVCenter;
    if (nAlignment >= 0 && nAlignment <= 8) {
        if (nAlignment % 3 == 0)
            v = Qt::AlignTop;
        else if (nAlignment % 3 == 2)
            v = Qt::AlignBottom;
    }
    return h | v;
}

QString VBFlexGridModel::ShownText(const QString &text)
{
    if (text.size() <= ShownCharsMax)
        return text;
    // A character outside the basic plane is not split in two.
    qsizetype cut = ShownCharsMax - 1;
    // With the limit of 4096 the cut falls after 4095 units; if the last of them opens a surrogate
    // pair, 4094 are kept, so the result with its ellipsis never exceeds the limit.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

int VBFlexGridModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : Rows();
}

int VBFlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant VBFlexGridModel::data(const QModelIndex &index, int role) const
{
    // The upper bounds are tested here because the lookups below use at(), which throws outside
    // the grid.
    if (!index.isValid() || index.row() >= Rows() || index.column() >= m_cols)
        return QVariant();
    const int row = index.row();
    const int col = index.column();
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    const Extra *extra = FindExtra(row, col);
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(Text(row, col));
    case Qt::DecorationRole:
        return extra && !extra->picture.isNull() ? QVariant(extra->picture) : QVariant();
    case PictureAlignmentRole:
        return extra ? extra->pictureAlignment : 9;
    case Qt::TextAlignmentRole: {
        const int a = m_columns.at(size_t(col)).alignment;
        // A general column puts numbers at the right and text at the left.
        if (a == 9)
            return QVariant::fromValue(ReadNumber(Text(row, col))
                                           ? Qt::AlignRight | Qt::AlignVCenter
                                           : Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(AlignmentFor(a));
    }
    case Qt::BackgroundRole:
        // A cell's own colour wins over the fixed-cell colour; with neither, the empty variant
        // leaves the choice to the view.
        if (extra && extra->back.isValid())
            return extra->back;
        return fixed && FixedBackColor.isValid() ? QVariant(FixedBackColor) : QVariant();
    case Qt::ForegroundRole:
        if (extra && extra->fore.isValid())
            return extra->fore;
        return fixed && FixedForeColor.isValid() ? QVariant(FixedForeColor) : QVariant();
    default:
        return QVariant();
    }
}

void VBFlexGridModel::SetRows(int nRows)
{
    nRows = std::max(nRows, 0);
    m_rows.resize(size_t(nRows));
    // Rows that were there already have the right width; only the newly added ones start without
    // texts.
    for (Row &r : m_rows)
        if (int(r.texts.size()) != m_cols)
            r.texts.resize(size_t(m_cols));
    // The fixed count shrinks with the grid but does not grow back when rows are added again. It
    // is settled before ShapeChanged, since views may query the model during the reset.
    m_fixedRows = std::min(m_fixedRows, nRows);
    ShapeChanged();
}

void VBFlexGridModel::SetCols(int nCols)
{
    nCols = std::max(nCols, 0);
    m_cols = nCols;
    m_columns.resize(size_t(nCols));
    for (Row &r : m_rows) {
        r.texts.resize(size_t(nCols));
        // Entries of dropped columns go too, otherwise widening the grid later would bring old
        // pictures and colours back onto empty cells.
        if (r.extras)
            r.extras->removeIf([nCols](auto it) { return it.key() >= nCols; });
    }
    m_fixedCols = std::min(m_fixedCols, nCols);
    ShapeChanged();
}

void VBFlexGridModel::SetFixedRows(int n)
{
    m_fixedRows = std::clamp(n, 0, Rows());
    ShapeChanged();
}

void VBFlexGridModel::SetFixedCols(int n)
{
    m_fixedCols = std::clamp(n, 0, m_cols);
    ShapeChanged();
}

QString VBFlexGridModel::Text(int row, int col) const
{
    return m_rows.at(size_t(row)).texts.at(size_t(col));
}

void VBFlexGridModel::SetText(int row, int col, const QString &text)
{
    m_rows.at(size_t(row)).texts.at(size_t(col)) = text;
    Changed(row, col);
}

void VBFlexGridModel::SetColAlignment(int col, int nAlignment)
{
    m_columns.at(size_t(col)).alignment = nAlignment;
    // Without rows there is no valid index to name, so nothing is emitted.
    if (m_redraw && Rows() > 0)
        emit dataChanged(index(0, col), index(Rows() - 1, col), {Qt::TextAlignmentRole});
}

// Gives null for a cell without extras and creates nothing, so reading stays free of allocation.
// The pointer holds only until the row's hash changes.
const VBFlexGridModel::Extra *VBFlexGridModel::FindExtra(int row, int col) const
{
    const Row &r = m_rows.at(size_t(row));
    if (!r.extras)
        return nullptr;
    const auto it = r.extras->constFind(col);
    return it == r.extras->cend() ? nullptr : &*it;
}

// Creates the hash and the cell's entry on demand, with defaults, so the setters can assign one
// member and leave the others alone. Use the reference at once: a later insertion into the hash
// can invalidate it.
VBFlexGridModel::Extra &VBFlexGridModel::ExtraAt(int row, int col)
{
    Row &r = m_rows.at(size_t(row));
    (void)r.texts.at(size_t(col)); // a cell outside the grid raises here
    if (!r.extras)
        r.extras = std::make_unique<QHash<int, Extra>>();
    return (*r.extras)[col];
}

QPixmap VBFlexGridModel::CellPicture(int row, int col) const
{
    const Extra *e = FindExtra(row, col);
    return e ? e->picture : QPixmap();
}

void VBFlexGridModel::SetCellPicture(int row, int col, const QPixmap &picture)
{
    ExtraAt(row, col).picture = picture;
    Changed(row, col);
}

int VBFlexGridModel::CellPictureAlignment(int row, int col) const
{
    const Extra *e = FindExtra(row, col);
    return e ? e->pictureAlignment : 9;
}

void VBFlexGridModel::SetCellPictureAlignment(int row, int col, int nAlignment)
{
    ExtraAt(row, col).pictureAlignment = nAlignment;
    Changed(row, col);
}

QColor VBFlexGridModel::CellBackColor(int row, int col) const
{
    const Extra *e = FindExtra(row, col);
    return e ? e->back : QColor();
}

void VBFlexGridModel::SetCellBackColor(int row, int col, const QColor &color)
{
    ExtraAt(row, col).back = color;
    Changed(row, col);
}

QColor VBFlexGridModel::CellForeColor(int row, int col) const
{
    const Extra *e = FindExtra(row, col);
    return e ? e->fore : QColor();
}

void VBFlexGridModel::SetCellForeColor(int row, int col, const QColor &color)
{
    ExtraAt(row, col).fore = color;
    Changed(row, col);
}

void VBFlexGridModel::ClearCells()
{
    for (Row &r : m_rows) {
        // Only texts and pictures are emptied; colours, picture alignments, row data and sizes
        // stay.
        std::fill(r.texts.begin(), r.texts.end(), QString());
        if (r.extras)
            for (Extra &e : *r.extras)
                e.picture = QPixmap();
    }
    ShapeChanged();
}

void VBFlexGridModel::SortRows(int first, int last, int firstCol, int lastCol, int nMode)
{
    if (nMode < 1 || nMode > 8 || first < 0 || last >= Rows() || first >= last)
        return;
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, m_cols - 1);
    if (firstCol > lastCol)
        return;
    const int count = last - first + 1;
    const int width = lastCol - firstCol + 1;
    const bool parse = nMode <= 4;
    // Keys are read once per cell, so numbers are not parsed again at each comparison. The array
    // is flat: with a width of 3, row 2 and column 1 of the range sit at 2 * 3 + 1 = 7.
    std::vector<Key> keys(static_cast<size_t>(count) * static_cast<size_t>(width));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < width; ++c) {
            Key &k = keys[size_t(i) * size_t(width) + size_t(c)];
            k.text = m_rows[size_t(first) + size_t(i)].texts[size_t(firstCol) + size_t(c)];
            if (parse)
                k.number = ReadNumber(k.text);
        }
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    const bool descending = IsDescending(nMode);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int c = 0; c < width; ++c) {
            const int r = CompareKeys(keys[size_t(a) * size_t(width) + size_t(c)],
                                      keys[size_t(b) * size_t(width) + size_t(c)], nMode);
            // Descending flips the test instead of reversing the sorted result, so rows with equal
            // keys keep their order in both directions.
            if (r != 0)
                return descending ? r > 0 : r < 0;
        }
        return false;
    });
    // Whole rows are moved out in sorted order and then back, because writing in place would
    // overwrite rows still to be read. Data, height and extras travel along.
    std::vector<Row> sorted;
    sorted.reserve(size_t(count));
    for (int i : order)
        sorted.push_back(std::move(m_rows[size_t(first) + size_t(i)]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
    ShapeChanged();
}

void VBFlexGridModel::MoveCol(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_cols || to >= m_cols || from == to)
        return;
    auto rotate = [from, to](auto &v) {
        // The range from "from" to "to" turns by one place: moving 1 to 3 turns A B C D into A C D
        // B, and moving 3 to 1 gives A D B C.
        if (from < to)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    rotate(m_columns);
    for (Row &r : m_rows) {
        rotate(r.texts);
        if (!r.extras)
            continue;
        // Extras are keyed by column, so the keys follow the same shift: for 1 to 3, key 1 becomes
        // 3, 2 becomes 1 and 3 becomes 2. A new hash keeps a renumbered entry from overwriting one
        // not yet visited.
        QHash<int, Extra> moved;
        for (auto it = r.extras->cbegin(); it != r.extras->cend(); ++it) {
            int c = it.key();
            if (c == from)
                c = to;
            else if (from < to && c > from && c <= to)
                --c;
            else if (from > to && c >= to && c < from)
                ++c;
            moved.insert(c, it.value());
        }
        *r.extras = std::move(moved);
    }
    ShapeChanged();
}

void VBFlexGridModel::SetRedraw(bool bRedraw)
{
    m_redraw = bRedraw;
    if (m_redraw && m_pending) {
        // Cleared before the signals go out, so a slot that calls back in does not start the same
        // reset again.
        m_pending = false;
        beginResetModel();
        endResetModel();
        emit LayoutRefreshed();
    }
}

void VBFlexGridModel::Changed(int row, int col)
{
    if (m_redraw) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
}

void VBFlexGridModel::ShapeChanged()
{
    // Marking first and then going through SetRedraw keeps the reset in one place. Three SetRows
    // calls while drawing is off thus cost one reset when it comes back on.
    m_pending = true;
    if (m_redraw)
        SetRedraw(true);
}
