/*
 * Shows the children of a property bag as rows of a flex grid, and carries sort order, column
 * widths and header height back to the column set. LoadVBProps drives the work: it builds the
 * header, fills the rows, keeps the bag, fits the widths, sorts and starts the timer. Columns are
 * tied to their infos by the runtime ID in ColData, and rows to their children by the one in
 * RowData. m_designedWidths holds the widths set by code, which tells them from widths the user
 * dragged. Mouse-down stores the cell and button that the click handlers read later.
 */
#include "CVBFlexGridVBProps.h"

#include "CVBPropInfos.h"
#include "VBCollection.h"
#include "VBDate.h"
#include "VBError.h"
#include "VBFlexGridControl.h"
#include "VBFlexGridModel.h"
#include "VBFormat.h"
#include "VBImageList.h"
#include "VBTwips.h"

#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// These numbers go to the grid's alignment and sort setters as they stand, so they have to agree
// with the values the control itself understands.
constexpr int kAlignLeftCenter = 1;
constexpr int kAlignCenterCenter = 4;
constexpr int kAlignRightCenter = 7;
constexpr int kSortNone = 0;
constexpr int kSortGenericAscending = 1;
constexpr int kSortGenericDescending = 2;
constexpr int kSortNumericAscending = 3;
constexpr int kSortNumericDescending = 4;

int AlignmentForJustify(qint32 nJustify)
{
    // Justify 1 means right and 2 means centre; 0 and any unknown value fall back to left.
    switch (nJustify) {
    case 1:
        return kAlignRightCenter;
    case 2:
        return kAlignCenterCenter;
    default:
        return kAlignLeftCenter;
    }
}

// The width a column shows: a width the user set as set; its designed width grown with the
// grid's font where that writes wider than the design's (never shrunk), and for dates at least
// as wide as the widest date of the column's format, since the regional date here may be
// longer than the one the design measured.
int ShownWidth(const CVBPropInfo &info, const VBFlexGridControl &grid)
{
    const int width = info.WidthTwips();
    // Equality with the default is the only sign of an untouched column, so a user's width that
    // happens to equal the default is still treated as designed and grows with the font.
    if (width != info.WidthTwipsDefault())
        return width;
    // A font whose average character is 1.25 times the design's turns a column of 1200 twips into
    // 1500; a ratio of 0.8 is held at 1.0 and leaves it at 1200.
    const double scale = VBTwips::AverageCharTwips(grid.font()) / VBTwips::DesignCharTwips;
    int shown = qRound(width * std::max(1.0, scale));
    if (info.VarType() == vbDate) {
        const QFontMetrics fm(grid.font());
        int widest = 0;
        // One day in each month is enough to meet the longest month name. Day 28 exists in every
        // month, and with 23:58 it gives two digits to the day, hour and minute.
        for (int month = 1; month <= 12; ++month)
            widest = std::max(widest, fm.horizontalAdvance(VBFormat::Format(
                                          VBVariant(VBDate::FromParts(2028, month, 28, 23, 58)),
                                          info.FormatString)));
        // The cell's text margins and its grid line.
        const int margins =
            2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
        shown = std::max(shown, int(std::ceil(VBTwips::FromPixels(widest + margins))));
    }
    return shown;
}

// Numbers, money and dates break or lose their end where a column is too narrow for them.
bool IsShownWhole(qint16 nVarType)
{
    switch (nVarType) {
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbDate:
        return true;
    default:
        return false;
    }
}

// The width (twips) a title's longest word needs: a title breaks between its words only.
int LongestWordWidth(const VBFlexGridControl &grid, const QString &sTitle)
{
    const QFontMetrics fm(grid.font());
    int widest = 0;
    for (const QString &word : sTitle.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    // An empty or blank title yields 0, which leaves the caller's maximum as it was. For a title
    // of two words only the wider one counts, since the other can go on the next line.
    if (widest == 0)
        return 0;
    const int margins =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    return int(std::ceil(VBTwips::FromPixels(widest + margins + 1)));
}

// The width (twips) the column's widest text needs in the grid's font, its cell margins and
// grid line included. Texts as long as the longest but two are measured, each once: a large
// group repeats the same amounts and dates.
int WidestTextWidth(const VBFlexGridControl &grid, int nCol)
{
    QSet<QString> texts;
    qsizetype longest = 0;
    for (int r = 0; r < grid.Rows(); ++r) {
        // Only row 0 is left out. A summary in row 1 is measured like the data, so a total wider
        // than the single amounts still fits.
        if (r == 0 && grid.FixedRows() > 0)
            continue; // the title row breaks between words
        const QString text = grid.TextMatrix(r, nCol);
        // The number of characters is only a guide to the width, as a slightly shorter text may
        // have wider letters. With a longest text of 10 characters, those of 8 and 9 are kept and
        // one of 7 is passed over. The longest is still growing during this pass, so short texts
        // met early get in; the loop below tests them again against the final value.
        if (text.size() + 2 < longest)
            continue;
        longest = std::max(longest, text.size());
        texts.insert(text);
    }
    const QFontMetrics fm(grid.font());
    int widest = 0;
    for (const QString &text : std::as_const(texts))
        if (text.size() + 2 >= longest)
            widest = std::max(widest, fm.horizontalAdvance(VBFlexGridModel::ShownText(text)));
    if (widest == 0)
        return 0;
    const int margins =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    // One pixel more, for the rounding of twips to pixels.
    return int(std::ceil(VBTwips::FromPixels(widest + margins + 1)));
}

QPixmap PictureOf(const VBImageList &images, const QString &key)
{
    // QIcon may return a smaller picture than the size asked for, so callers take the width from
    // the pixmap.
    return images.Image(key).pixmap(16, 16);
}

// The number a currency or date cell sorts by: what the text reads as, else 0.
QString SortNumberText(const QString &text, qint16 nVarType, const VBDate &now)
{
    if (nVarType == 7) {
        VBDate date;
        // Minutes from one fixed moment put dates in order as plain numbers. Text that does not
        // read as a date becomes 0 and sorts level with that moment.
        return VBFormat::ParseDate(text, &date) ? QString::number(now.MinutesUntil(date))
                                                : QStringLiteral("0");
    }
    double value = 0;
    // Seventeen significant digits carry a double through text without loss, so amounts that
    // differ slightly do not become equal. Text that is no number sorts among the zero amounts.
    return VBFormat::ParseNumber(text, &value) ? QString::number(value, 'g', 17)
                                               : QStringLiteral("0");
}

// The row (or column) under a point in twips from the grid's corner: the fixed ones from the
// first, then the scrolled ones from the first in view, adding up the sizes of those on screen;
// a point on a boundary belongs to the next one. -1 where there is none.
template <class Visible, class Size>
qint32 HitIndex(double at, int fixed, int firstScrolled, int count, Visible isVisible, Size size)
{
    if (at < 0)
        return -1;
    double total = 0;
    // The running total is shared by both loops, so the scrolled part begins where the fixed part
    // ends. With one fixed row of 300 twips and row 5 first in view at 240, a point at 299 gives 0
    // and one at 300 gives 5, because 300 is not greater than 300 but 540 is. Hidden entries add
    // nothing.
    auto reaches = [&](int i) {
        if (!isVisible(i))
            return false;
        total += size(i);
        return total > at;
    };
    for (int i = 0; i < fixed; ++i)
        if (reaches(i))
            return i;
    for (int i = firstScrolled; i < count; ++i)
        if (reaches(i))
            return i;
    return -1;
}

} // namespace

CVBFlexGridVBProps::CVBFlexGridVBProps() = default;

CVBFlexGridVBProps::~CVBFlexGridVBProps() = default;

void CVBFlexGridVBProps::SetFlexGrid(VBFlexGridControl *rFlexGrid)
{
    // Cuts every connection from the former grid to this object, so setting the same grid again
    // does not make each handler run twice. Passing null just detaches.
    if (m_FlexGrid)
        disconnect(m_FlexGrid, nullptr, this, nullptr);
    m_FlexGrid = rFlexGrid;
    if (!rFlexGrid)
        return;
    connect(rFlexGrid, &VBFlexGridControl::MouseDown, this,
            &CVBFlexGridVBProps::m_FlexGrid_MouseDown);
    connect(rFlexGrid, &VBFlexGridControl::MouseUp, this, &CVBFlexGridVBProps::m_FlexGrid_MouseUp);
    connect(rFlexGrid, &VBFlexGridControl::Click, this, &CVBFlexGridVBProps::m_FlexGrid_Click);
    connect(rFlexGrid, &VBFlexGridControl::DblClick, this,
            &CVBFlexGridVBProps::m_FlexGrid_DblClick);
    connect(rFlexGrid, &VBFlexGridControl::GotFocus, this,
            &CVBFlexGridVBProps::m_FlexGrid_GotFocus);
    connect(rFlexGrid, &VBFlexGridControl::LostFocus, this,
            &CVBFlexGridVBProps::m_FlexGrid_LostFocus);
    connect(rFlexGrid, &VBFlexGridControl::SelChange, this, &CVBFlexGridVBProps::PaintSelection);
}

void CVBFlexGridVBProps::ClearData()
{
    Trap(VBRoutine("ClearAll"), [&] {
        // With the bag gone VBPropInfosFormat returns null, so a handler that fires while the grid
        // is being emptied finds no columns to read or store.
        m_VBProps.reset();
        // The timer came from the caller of LoadVBProps: it is only disconnected and forgotten
        // here, not deleted.
        if (m_Timer)
            disconnect(m_Timer, nullptr, this, nullptr);
        m_Timer = nullptr;
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        grid.Clear();
        // The fixed counts drop to 0 before the grid shrinks to a single cell, so at no step are
        // there more fixed rows or columns than there are in all.
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetRows(1);
        grid.SetCols(1);
    });
}

qint32 CVBFlexGridVBProps::ItemCount(bool bIsPivoted) const
{
    Q_UNUSED(bIsPivoted);
    // A cleared grid keeps one row and no fixed ones, which the subtraction below would count as
    // one item; a list without visible children therefore answers 0 here.
    if (!m_VBProps || m_VBProps->CollRelatedVBPropsCountIsVisible() == 0 || !m_FlexGrid)
        return 0;
    return m_FlexGrid->Rows() - m_FlexGrid->FixedRows();
}

CVBPropInfosRef CVBFlexGridVBProps::VBPropInfosFormat() const
{
    return Trap(CVBPropInfosRef(), [&]() -> CVBPropInfosRef {
        if (!m_VBProps)
            return nullptr;
        // The first child speaks for the whole list: its column set describes all the columns.
        // Items are numbered from 1, and the result is null without a bag or without children,
        // which callers have to test for.
        const CVBPropsRef first = m_VBProps->CollRelatedVBProps()->Count() > 0
                                      ? m_VBProps->CollRelatedVBPropsItem(VBVariant(qint32(1)))
                                      : nullptr;
        return first ? first->VBPropInfos() : nullptr;
    });
}

CVBPropInfoRef CVBFlexGridVBProps::VBPropInfoForHeader(qint32 nHeader) const
{
    return Trap(VBRoutine("VBPropInfoForCol"), CVBPropInfoRef(), [&]() -> CVBPropInfoRef {
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        // Positions outside the data columns are reported and give null; that covers the fixed
        // picture column and the -1 of a mouse position that met no column.
        if (nHeader < grid.FixedCols() || nHeader >= grid.Cols()) {
            VBObj()->HandleAssert(this, QStringLiteral("VBPropInfoForCol"));
            return nullptr;
        }
        const CVBPropInfosRef set = VBPropInfosFormat();
        return set ? set->VBPropInfoForIDRuntime(grid.ColData(nHeader)) : nullptr;
    });
}

qint32 CVBFlexGridVBProps::GetColForVBPropInfoKey(const QString &sKey) const
{
    return Trap(qint32(-1), [&]() -> qint32 {
        const CVBPropInfosRef set = VBPropInfosFormat();
        if (!set)
            return -1;
        const VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        // The search goes through the columns as the grid holds them now and compares keys by way
        // of ColData, so the result is a grid position and not a place in the column set.
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
            const CVBPropInfoRef info = set->VBPropInfoForIDRuntime(grid.ColData(c));
            if (info && info->Key == sKey)
                return c;
        }
        return -1;
    });
}

void CVBFlexGridVBProps::SetFont(const QFont &rStdFont)
{
    Trap(VBRoutine("Font"), [&] {
        // The font has to be in the grid first, because all the measuring in FitDesignedWidths
        // uses the grid's own font.
        VBNeed(m_FlexGrid.data()).setFont(rStdFont);
        FitDesignedWidths();
    });
}

void CVBFlexGridVBProps::FitDesignedWidths()
{
    Trap([&] {
        const CVBPropInfosRef set = VBPropInfosFormat();
        if (!set)
            return;
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
            const CVBPropInfoRef info = set->VBPropInfoForIDRuntime(grid.ColData(c));
            if (!info)
                continue;
            // A width the user gave a column stays as given.
            const auto designed = m_designedWidths.find(info->IDRuntime());
            // If 1500 was recorded and the column now stands at 1800, somebody dragged it and it
            // is passed over. Columns that were loaded with a user's width have no entry at all.
            if (designed == m_designedWidths.end() || *designed != grid.ColWidth(c))
                continue;
            int width = ShownWidth(*info, grid);
            // Only numbers and dates are measured row by row. Other texts may wrap in their cells,
            // so a long one does not stretch its column.
            if (IsShownWhole(info->VarType()))
                width = std::max(width, WidestTextWidth(grid, c));
            width = std::max(width, LongestWordWidth(grid, grid.TextMatrix(0, c)));
            // The width is read back from the grid for the record, since the next comparison is
            // made with what ColWidth returns and not with the value passed in.
            grid.SetColWidth(c, width);
            *designed = grid.ColWidth(c);
        }
        // The title row shows every line of the titles as they break in this font.
        if (grid.FixedRows() < 1)
            return;
        const QFontMetrics fm(grid.font());
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid);
        int tallest = 0;
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
            // Takes off the same margins and grid line that the width functions add: 100 pixels
            // with a margin of 2 leave 93 for the title. Columns too narrow to hold anything are
            // skipped.
            const int room = VBTwips::ToPixels(grid.ColWidth(c)) - 2 * (margin + 1) - 1;
            // The huge height lets the title wrap to as many lines as it needs; half of INT_MAX
            // keeps the rectangle's arithmetic from overflowing.
            if (room > 0 && !grid.TextMatrix(0, c).isEmpty())
                tallest = std::max(tallest, fm.boundingRect(QRect(0, 0, room, INT_MAX / 2),
                                                            Qt::TextWordWrap, grid.TextMatrix(0, c))
                                                .height());
        }
        const int height = int(std::ceil(VBTwips::FromPixels(tallest + 2)));
        // The title row only grows here, so a taller height taken from the column set stays.
        if (height > grid.RowHeight(0))
            grid.SetRowHeight(0, height);
    });
}

bool CVBFlexGridVBProps::LoadVBProps(const CVBPropsRef &rVBPropsIn, QTimer *rTimer,
                                     bool bIsClearFirst, bool bIsPivoted)
{
    // A reload passes the bag shown, which clearing forgets.
    const CVBPropsRef rVBProps = rVBPropsIn;
    bool result = false;
    Trap([&] {
        // The timer rests while the grid is rebuilt and is started again only at the end of a load
        // that succeeds.
        if (rTimer)
            rTimer->stop();
        if (bIsClearFirst)
            ClearData();
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        grid.SetRedraw(false);
        grid.SetAllowUserResizing(3);
        grid.SetDragMode(1);
        grid.SetOLEDropMode(0);
        grid.SetWordWrap(true);
        grid.SetAllowBigSelection(true);
        grid.SetSelectionMode(0);
        grid.SetRowHeightMin(100);
        grid.SetMergeCells(0);
        // Where PaintSelection colours the cells itself, the grid's own highlight is turned off so
        // that the two do not mix.
        grid.SetHighLight(IsHighlightDoneInCode ? 0 : 1);
        if (!LoadVBPropsHeader(rVBProps, bIsPivoted))
            return;
        VBObj()->Status(QStringLiteral("Updating View..."));
        if (!LoadVBPropsCollRelatedVBProps(rVBProps))
            return;
        // VBPropInfosFormat works from this member, so it has to be set before the fitting and
        // sorting below; set later, both would find no columns and do nothing.
        m_VBProps = rVBProps;
        FitDesignedWidths();
        const CVBPropInfosRef set = VBPropInfosFormat();
        const QString sortKey = set ? set->KeyForSortProp() : QString();
        if (!sortKey.isEmpty()) {
            VBObj()->Status(QStringLiteral("Sorting..."));
            const CVBPropInfoRef info = set->FindColumn(VBVariant(sortKey));
            // A sort key whose column is not shown gives -1, and the rows then stay in the
            // children's order.
            const qint32 col = info ? GetColForVBPropInfoKey(sortKey) : -1;
            if (col >= 0)
                Sort(col, info->SortType());
        }
        if (rTimer) {
            // Without this, a second load with the same timer and no clearing would connect the
            // handler twice.
            if (m_Timer)
                disconnect(m_Timer, nullptr, this, nullptr);
            rTimer->setInterval(2000);
            rTimer->start();
            m_Timer = rTimer;
            connect(rTimer, &QTimer::timeout, this, &CVBFlexGridVBProps::m_Timer_Timer);
        }
        result = true;
    });
    // This stands after the trapped block so that its early returns come through here too;
    // otherwise the status text would stay and the grid would remain undrawn.
    VBObj()->Status(QString());
    if (m_FlexGrid)
        m_FlexGrid->SetRedraw(true);
    return result;
}

bool CVBFlexGridVBProps::LoadVBPropsHeader(const CVBPropsRef &rVBProps, bool bIsPivoted)
{
    Q_UNUSED(bIsPivoted);
    return Trap(false, [&] {
        // A list without visible items counts as a success and leaves the grid's header as it is.
        if (VBNeed(rVBProps).CollRelatedVBPropsCountIsVisible() == 0)
            return true;
        const CVBPropsRef first = rVBProps->CollRelatedVBPropsItem(VBVariant(qint32(1)));
        const CVBPropsRef &summary = rVBProps->VBPropsCollRelatedVBPropsSummary();
        const CVBPropInfosRef &set = VBNeed(first).VBPropInfos();
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        const int fixedRows = summary ? 2 : 1;
        // Row 0 holds the titles and row 1 the summary, if there is one. The grid gets at least
        // one row beyond them before they are fixed: with a summary, 3 rows for 2 fixed ones.
        if (grid.Rows() < fixedRows + 1)
            grid.SetRows(fixedRows + 1);
        grid.SetFixedRows(fixedRows);
        const qint16 visible = set->VBPropInfosCountIsVisible();
        grid.SetCols(visible + 1);
        grid.SetFixedCols(1);
        grid.SetColAlignment(0, kAlignRightCenter);
        grid.SetRowHeight(0, set->HeaderHeightTwips);
        m_designedWidths.clear();
        if (summary && CollImages && CollImages->HasKey(set->ImageKeySummary)) {
            grid.SetRow(1);
            grid.SetCol(0);
            grid.SetCellPicture(PictureOf(*CollImages, set->ImageKeySummary));
        }
        // The number among the visible infos, counted from 1, is also the grid column, because
        // column 0 is the fixed one for pictures.
        for (qint16 k = 1; k <= visible; ++k) {
            const CVBPropInfoRef info = set->VBPropInfoIsVisible(k);
            if (!info)
                continue;
            grid.SetColWidth(k, ShownWidth(*info, grid));
            // Only a column still at its default enters the map; one with a user's width stays
            // out, and FitDesignedWidths then leaves it alone.
            if (info->WidthTwips() == info->WidthTwipsDefault())
                m_designedWidths.insert(info->IDRuntime(), grid.ColWidth(k));
            grid.SetColAlignment(k, AlignmentForJustify(info->Justify()));
            grid.SetTextMatrix(0, k, info->Label());
            if (summary)
                grid.SetTextMatrix(1, k, summary->VBPropCaption(VBVariant(info->Key)));
            grid.SetColData(k, info->IDRuntime());
        }
        return true;
    });
}

bool CVBFlexGridVBProps::LoadVBPropsCollRelatedVBProps(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        if (!rVBProps)
            return false;
        const qint32 visibleChildren = rVBProps->CollRelatedVBPropsCountIsVisible();
        if (visibleChildren == 0)
            return true;
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        const std::vector<CVBPropsRef> children = rVBProps->Children();
        // A visible count above 0 means that there is at least one child, so front() is valid
        // here.
        const CVBPropInfosRef &set = VBNeed(children.front()).VBPropInfos();
        // The keys of the shown columns, in set order, looked up once for every row.
        QStringList keys;
        QStringList labels;
        // The captions are placed by a running column number, so this order has to match the one
        // in which LoadVBPropsHeader laid out the visible infos.
        for (const CVBPropInfoRef &info : set->Columns())
            if (info->IsVisible()) {
                keys << info->Key;
                labels << info->Label();
            }
        // The columns with a field too long to be shown whole, and the items not yet told of.
        QStringList oversized;
        qint32 oversizedItems = 0;
        // Rows are made for visible children only, and r advances only for those, so hidden
        // children leave no gaps.
        grid.SetRows(grid.FixedRows() + visibleChildren);
        int r = grid.FixedRows();
        bool isPicturePlaced = false;
        // Each picture is rendered once per key: a thousand rows that share three keys need three
        // pixmaps.
        QHash<QString, QPixmap> pictures;
        for (const CVBPropsRef &child : children) {
            if (!child->IsVisible)
                continue;
            if (CollImages && CollImages->HasKey(child->ImageKey)) {
                auto it = pictures.find(child->ImageKey);
                if (it == pictures.end())
                    it = pictures.insert(child->ImageKey, PictureOf(*CollImages, child->ImageKey));
                grid.SetRow(r);
                grid.SetCol(0);
                grid.SetCellPicture(*it);
                // The first picture sets the width of column 0, with six pixels to spare; later
                // ones do not change it.
                if (!isPicturePlaced) {
                    isPicturePlaced = true;
                    grid.SetColWidth(0, int(VBTwips::FromPixels(it->width() + 6)));
                }
            }
            // Sort and the double-click handler read this ID back to tell which child a row stands
            // for, as row numbers change with the order.
            grid.SetRowData(r, child->IDRuntime());
            int c = grid.FixedCols();
            bool isOversized = false;
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const QString caption = child->VBPropCaption(VBVariant(keys.at(k)));
                // An item is told of once: its ID stays in the set through clearing and reloading,
                // so a refreshed list does not repeat the notice.
                if (caption.size() > VBFlexGridModel::ShownCharsMax &&
                    !m_toldOversized.contains(child->IDRuntime())) {
                    isOversized = true;
                    if (!oversized.contains(labels.at(k)))
                        oversized << labels.at(k);
                }
                grid.SetTextMatrix(r, c++, caption);
            }
            if (isOversized) {
                // The item is marked only after all its fields are checked; marked inside the
                // loop, its second oversized field would go unnamed.
                m_toldOversized.insert(child->IDRuntime());
                ++oversizedItems;
            }
            ++r;
        }
        if (oversizedItems > 0)
            TellOversized(oversized, oversizedItems);
        return true;
    });
}

void CVBFlexGridVBProps::TellOversized(const QStringList &labels, qint32 nItems)
{
    QStringList quoted;
    for (const QString &label : labels)
        quoted << u'"' + label + u'"';
    // The C locale writes the number the same way whatever the regional settings, in keeping with
    // the English text.
    const QString limit = QLocale::c().toString(VBFlexGridModel::ShownCharsMax);
    // The texts go into one arg call, which replaces all the places in a single pass, so a column
    // label that itself contains %2 is left as it is.
    const QString notice =
        nItems == 1
            ? QStringLiteral("The field %1 of one item is longer than %2 characters; the list "
                             "shows its beginning.")
                  .arg(quoted.join(QStringLiteral(", ")), limit)
            : QStringLiteral("Fields (%1) of %2 items are longer than %3 characters; the list "
                             "shows their beginning.")
                  .arg(quoted.join(QStringLiteral(", ")), QString::number(nItems), limit);
    VBObj()->Notice(this, QStringLiteral("LoadVBProps"), notice);
}

bool CVBFlexGridVBProps::Sort(qint32 nHeader, qint32 nSortType)
{
    bool result = false;
    Trap([&] {
        const CVBPropInfosRef set = VBPropInfosFormat();
        if (!set)
            return;
        const CVBPropInfoRef info = VBPropInfoForHeader(nHeader);
        if (!info)
            return;
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        // During a load drawing is already off and has to stay off, so it is turned on at the end
        // only if it was on here.
        const bool wasDrawing = grid.Redraw();
        grid.SetRedraw(false);
        const int row = grid.Row(), col = grid.Col();
        const int rowSel = grid.RowSel(), colSel = grid.ColSel();
        const qint16 varType = info->VarType();
        int mode = kSortNone;
        if (nSortType != 0) {
            // Types 2 to 7 run from vbInteger to vbDate and are compared as numbers, the rest as
            // text. Sort type 1 is ascending, any other value except 0 descending, and 0 leaves
            // the mode at none.
            const bool numeric = varType >= 2 && varType <= 7;
            const bool ascending = nSortType == 1;
            mode = numeric ? (ascending ? kSortNumericAscending : kSortNumericDescending)
                           : (ascending ? kSortGenericAscending : kSortGenericDescending);
        }
        int sortCol = nHeader;
        const bool isKeyColumn = varType == 6 || varType == 7;
        if (isKeyColumn) {
            // Currency and date texts sort by the numbers they read as, in a hidden column.
            sortCol = grid.Cols();
            // The extra column goes after the last one, so the others keep their positions. With 6
            // columns it gets index 6, and it is taken off again right after the sort.
            grid.SetCols(sortCol + 1);
            grid.SetColWidth(sortCol, 0);
            // One moment serves all rows; reading the clock for each would shift the values
            // against each other.
            const VBDate now = VBDate::Now();
            for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
                grid.SetTextMatrix(r, sortCol,
                                   SortNumberText(grid.TextMatrix(r, nHeader), varType, now));
        }
        // Every data row, whatever the selection: the order is written back to the children
        // as the whole order.
        grid.SetRow(grid.FixedRows());
        grid.SetRowSel(grid.Rows() - 1);
        grid.SetCol(sortCol);
        grid.SetColSel(sortCol);
        grid.SetSort(mode);
        if (isKeyColumn)
            grid.SetCols(grid.Cols() - 1);
        if (!PictureSortAscending.isNull() && !PictureSortDescending.isNull()) {
            // Cell pictures are set on the cursor cell, so the cursor walks along the title row
            // and is put back afterwards.
            const int cursorRow = grid.Row(), cursorCol = grid.Col();
            for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
                grid.SetRow(0);
                grid.SetCol(c);
                if (c != nHeader) {
                    grid.SetCellPicture(QPixmap());
                    continue;
                }
                // The arrow goes to the side away from the title: alignments 6 to 8 are the
                // right-hand ones, so there it stands on the left.
                const int a = grid.FixedAlignment(c);
                grid.SetCellPictureAlignment(a >= 6 && a <= 8 ? kAlignLeftCenter
                                                              : kAlignRightCenter);
                if (nSortType == 1)
                    grid.SetCellPicture(PictureSortAscending);
                else if (nSortType == 2)
                    grid.SetCellPicture(PictureSortDescending);
                else if (nSortType == 0)
                    grid.SetCellPicture(QPixmap());
            }
            grid.SetRow(cursorRow);
            grid.SetCol(cursorCol);
        }
        // The selection returns to the same row numbers, not the same items: after sorting, row 3
        // may hold another child.
        grid.SetRow(row);
        grid.SetCol(col);
        grid.SetRowSel(rowSel);
        grid.SetColSel(colSel);
        auto ids = std::make_shared<VBCollection>();
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            ids->Add(VBVariant(grid.RowData(r)));
        // Sort type 0 is stored as well, so taking a sort off is remembered like setting one.
        set->SetSortInfo(m_VBProps, info->Key, nSortType, ids);
        if (wasDrawing)
            grid.SetRedraw(true);
        result = true;
    });
    return result;
}

bool CVBFlexGridVBProps::MergeCol(qint32 nCol, bool bIsMerged)
{
    return Trap(false, [&] {
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        grid.SetMergeCells(bIsMerged ? 1 : 0);
        grid.SetMergeCol(nCol, bIsMerged);
        return true;
    });
}

bool CVBFlexGridVBProps::MoveCol(qint32 nFrom, qint32 nTo)
{
    return Trap(false, [&] {
        if (!IsColDragDropEnabled)
            return false;
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        grid.SetRedraw(false);
        grid.SetColPosition(nFrom, nTo);
        grid.SetRedraw(true);
        return true;
    });
}

bool CVBFlexGridVBProps::UpdateVBPropInfosHeightWidth(const CVBPropInfosRef &rVBPropInfos)
{
    return Trap(false, [&] {
        if (!rVBPropInfos)
            return false;
        const VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        if (grid.Rows() > 0)
            rVBPropInfos->HeaderHeightTwips = grid.RowHeight(0);
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
            const CVBPropInfoRef info = rVBPropInfos->VBPropInfoForIDRuntime(grid.ColData(c));
            if (!info)
                continue;
            const int width = grid.ColWidth(c);
            // The column keeps a 16-bit width.
            if (width > 32767)
                VBRaise(6, TypeName(), QStringLiteral("Overflow"));
            // A column that still shows its designed width keeps it as designed.
            const auto designed = m_designedWidths.constFind(info->IDRuntime());
            const bool isDesigned = designed != m_designedWidths.cend() && *designed == width;
            // Storing a grown width would make it look like the user's own at the next load. A
            // column designed at 1200 and shown at 1500 is therefore stored as 1200 and fitted
            // anew.
            info->SetWidthTwips(isDesigned ? info->WidthTwipsDefault() : width);
        }
        return true;
    });
}

qint32 CVBFlexGridVBProps::GetMouseXYRow(double y) const
{
    return Trap(qint32(-1), [&]() -> qint32 {
        const VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        return HitIndex(
            y, grid.FixedRows(), grid.TopRow(), grid.Rows(),
            [&](int r) { return grid.RowIsVisible(r); }, [&](int r) { return grid.RowHeight(r); });
    });
}

qint32 CVBFlexGridVBProps::GetMouseXYCol(double x) const
{
    return Trap(qint32(-1), [&]() -> qint32 {
        const VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        return HitIndex(
            x, grid.FixedCols(), grid.LeftCol(), grid.Cols(),
            [&](int c) { return grid.ColIsVisible(c); }, [&](int c) { return grid.ColWidth(c); });
    });
}

bool CVBFlexGridVBProps::IsRowColAHeader(qint32 nRow, qint32 nCol) const
{
    return Trap(false, [&] {
        const VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        // A header is a fixed row above a data column. The corner above the pictures does not
        // count, nor does a -1 from a position that met no cell.
        return nRow >= 0 && nCol >= 0 && nCol >= grid.FixedCols() && nRow < grid.FixedRows();
    });
}

void CVBFlexGridVBProps::m_FlexGrid_MouseDown(int Button, int Shift, double x, double y)
{
    Q_UNUSED(Shift);
    Trap([&] {
        // The position is stored even where dragging is off, because Click and DblClick bring no
        // coordinates and rely on these three members.
        ColOnMouseDown = GetMouseXYCol(x);
        RowOnMouseDown = GetMouseXYRow(y);
        ButtonOnMouseDown = static_cast<qint16>(Button);
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        if (!IsColDragDropEnabled)
            return;
        grid.Tag = QString();
        // A drag starts with button 1 on the title row only, not on a summary row. The Tag carries
        // the starting column to MouseUp; it was emptied above so that an unfinished drag cannot
        // carry over.
        if (Button == 1 && RowOnMouseDown == 0 && ColOnMouseDown >= grid.FixedCols() &&
            grid.FixedRows() > 0) {
            grid.Tag = QString::number(ColOnMouseDown);
            grid.SetMousePointer(15);
        }
    });
}

void CVBFlexGridVBProps::m_FlexGrid_MouseUp(int Button, int Shift, double x, double y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(y);
    Trap([&] {
        ColOnMouseUp = GetMouseXYCol(x);
        if (!IsColDragDropEnabled)
            return;
        VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        grid.SetMousePointer(0);
        // Letting go outside the columns gives -1, which fails the test, and the drag is dropped.
        // With "2" in the Tag and a release over column 4, column 2 moves to position 4.
        if (!grid.Tag.isEmpty() && ColOnMouseUp >= grid.FixedCols())
            MoveCol(grid.Tag.toInt(), ColOnMouseUp);
        grid.Tag = QString();
    });
}

void CVBFlexGridVBProps::m_FlexGrid_Click()
{
    Trap([&] {
        if (IsRowColAHeader(RowOnMouseDown, ColOnMouseDown))
            emit OnHeaderClick(ColOnMouseDown, ButtonOnMouseDown);
    });
}

void CVBFlexGridVBProps::m_FlexGrid_DblClick()
{
    Trap([&] {
        const VBFlexGridControl &grid = VBNeed(m_FlexGrid.data());
        // The lower limit keeps out the title and summary rows as well as a missed row of -1.
        // Column 0 is allowed, so a double click on an item's picture opens it like one on its
        // text.
        if (m_VBProps && ButtonOnMouseDown == 1 && RowOnMouseDown >= grid.FixedRows() &&
            RowOnMouseDown < grid.Rows() && ColOnMouseDown >= 0)
            emit OnVBPropsDblClick(CVBProps::KeyRuntimeBuild(grid.RowData(RowOnMouseDown)));
    });
}

void CVBFlexGridVBProps::m_FlexGrid_GotFocus()
{
    m_isFocused = true;
}

void CVBFlexGridVBProps::m_FlexGrid_LostFocus()
{
    m_isFocused = false;
    // The widths are stored once more as the focus leaves, since the timer's handler does nothing
    // from then on.
    UpdateVBPropInfosHeightWidth(VBPropInfosFormat());
}

void CVBFlexGridVBProps::m_Timer_Timer()
{
    // While the grid has the focus, widths and header height are stored at each tick, every two
    // seconds, so a drag is kept without waiting for the focus to move.
    if (m_isFocused)
        UpdateVBPropInfosHeightWidth(VBPropInfosFormat());
}

void CVBFlexGridVBProps::PaintSelection()
{
    if (!IsHighlightDoneInCode || m_isPainting || !m_FlexGrid)
        return;
    // Moving the cursor cell below is itself a selection change.
    m_isPainting = true;
    Trap([&] {
        VBFlexGridControl &grid = *m_FlexGrid;
        const bool wasDrawing = grid.Redraw();
        grid.SetRedraw(false);
        const int row = grid.Row(), col = grid.Col();
        const int rowSel = grid.RowSel(), colSel = grid.ColSel();
        // The cursor may stand at either end of the selection: for one drawn from row 7 up to row
        // 3, row 5 is found by the second test.
        const auto inside = [](int v, int a, int b) {
            return (v >= a && v <= b) || (v >= b && v <= a);
        };
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
                // Colours are read and set on the cursor cell, so the cursor visits every data
                // cell and the saved selection is restored after the loops.
                grid.SetRow(r);
                grid.SetCol(c);
                if (inside(r, row, rowSel) && inside(c, col, colSel)) {
                    // Colours are written only where they differ, so a small change of selection
                    // touches few cells.
                    if (grid.CellBackColor() != grid.BackColorSel()) {
                        grid.SetCellBackColor(grid.BackColorSel());
                        grid.SetCellForeColor(grid.ForeColorSel());
                    }
                } else if (grid.CellBackColor() != grid.BackColor()) {
                    grid.SetCellBackColor(grid.BackColor());
                    grid.SetCellForeColor(grid.ForeColor());
                }
            }
        grid.SetRow(row);
        grid.SetCol(col);
        grid.SetRowSel(rowSel);
        grid.SetColSel(colSel);
        if (wasDrawing)
            grid.SetRedraw(true);
    });
    // If this stayed set, the test at the top would turn away every later selection change.
    m_isPainting = false;
}
