/*
 * Places a splitter bar, its two panes and optional borders inside a container.
 * HandleContainerResize stores the size and, once LoadMain has succeeded, lays out borders, bar
 * and panes in that order, because each step reads the geometry that the one before it left. While
 * the user drags, only the extender moves; HandleMouseUp then fits the panes to it and marks the
 * bar as placed by the user, which ends the placing by per cent. The widgets come in with
 * CVBSplitterData on each call; this class keeps only the size and the state flags.
 */
#include "CVBSplitter.h"

#include "VBTwips.h"

#include <QAbstractButton>

namespace {

bool IsBorderShown(const QWidget *w)
{
    // isHidden() and not !isVisible(): a border whose window is not on screen yet still counts as
    // shown, so a layout made before the first show leaves room for it.
    return w && !w->isHidden();
}

} // namespace

CVBSplitter::CVBSplitter()
{
    Clear();
}

CVBSplitter::~CVBSplitter() = default;

void CVBSplitter::ClearForLoad()
{
    m_isDragging = false;
    m_isLoaded = false;
    m_isPlacedByUser = false;
    m_isSizeKnown = false;
    m_top = m_left = m_width = m_height = 0;
}

void CVBSplitter::Clear()
{
    ClearForLoad();
}

bool CVBSplitter::LoadMain(CVBSplitterData &rVBSplitterData)
{
    return Trap(false, [&] {
        ClearForLoad();
        QWidget *bar = &VBNeed(rVBSplitterData.SplitterCtrl());
        QWidget *extender = &VBNeed(rVBSplitterData.Extender());
        bar->setCursor(rVBSplitterData.IsVertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        if (auto *button = qobject_cast<QAbstractButton *>(bar))
            button->setText(QString());
        ResetZOrder(rVBSplitterData);
        if (rVBSplitterData.IsVertical) {
            VBTwips::SetWidth(bar, CVBSplitterData::constSplitWidthMin);
            // Takes the width the bar really got, which the bar's own minimum size can hold above
            // the 120 twips asked for.
            VBTwips::SetWidth(extender, VBTwips::Width(bar));
        } else {
            VBTwips::SetHeight(bar, CVBSplitterData::constSplitHeightMin);
            VBTwips::SetHeight(extender, VBTwips::Height(bar));
        }
        // Set last, so that a load that fails on the way leaves the layout switched off.
        // ClearForLoad has also dropped the size, so the panes are laid out at the next
        // HandleContainerResize.
        m_isLoaded = true;
        return true;
    });
}

bool CVBSplitter::ResetZOrder(CVBSplitterData &rVBSplitterData)
{
    return Trap(false, [&] {
        // The order matters: the extender rises above the panes, then the bar above the extender,
        // which would otherwise cover it where the two are siblings.
        VBNeed(rVBSplitterData.Extender()).raise();
        VBNeed(rVBSplitterData.SplitterCtrl()).raise();
        return true;
    });
}

bool CVBSplitter::HandleContainerResize(CVBSplitterData &rVBSplitterData, double nScaleTop,
                                        double nScaleLeft, double nScaleWidth, double nScaleHeight)
{
    return Trap(false, [&] {
        m_top = nScaleTop;
        m_left = nScaleLeft;
        m_width = nScaleWidth;
        m_height = nScaleHeight;
        m_isSizeKnown = true;
        return IsResizeToBeDone() && ResizeBorders(rVBSplitterData) && ResizeMe(rVBSplitterData) &&
               ResizeSplitViews(rVBSplitterData);
    });
}

bool CVBSplitter::IsResizeToBeDone()
{
    return Trap(false, [&] { return m_isLoaded && m_isSizeKnown; });
}

bool CVBSplitter::ResizeBorders(CVBSplitterData &d)
{
    return Trap(false, [&] {
        if (QWidget *top = d.TopBorder())
            VBTwips::Move(top, 0, 0, m_width, VBTwips::Height(top));
        if (QWidget *bottom = d.BottomBorder()) {
            const double height = VBTwips::Height(bottom);
            // In a container no higher than the border the result would be zero or negative, so
            // the border then keeps its present top.
            const double y = m_height - height > 0 ? m_height - height : VBTwips::Top(bottom);
            VBTwips::Move(bottom, 0, y, m_width, height);
        }
        return true;
    });
}

bool CVBSplitter::ResizeMe(CVBSplitterData &d)
{
    return Trap(false, [&] {
        if (!m_isPlacedByUser) {
            // A vertical bar is placed once; a horizontal one follows its per cent until the
            // user moves it.
            if (!d.IsVertical) {
                MoveToPercentSplit(d, m_width, m_height);
            } else if (!m_isVerticalPlaced) {
                MoveToPercentSplit(d, m_width, m_height);
                m_isVerticalPlaced = true;
            }
        }
        QWidget *extender = &VBNeed(d.Extender());
        if (d.IsVertical) {
            // The bar runs between the borders, which ResizeBorders has just placed. In a
            // container 6000 high, with a top border of 400 and a bottom border of 300, it goes
            // from 400 to 5700 and is 5300 high.
            const double start = IsBorderShown(d.TopBorder())
                                     ? VBTwips::Top(d.TopBorder()) + VBTwips::Height(d.TopBorder())
                                     : 0.0;
            const double end =
                IsBorderShown(d.BottomBorder()) ? VBTwips::Top(d.BottomBorder()) : m_height;
            VBTwips::Move(extender, VBTwips::Left(extender), start, VBTwips::Width(extender),
                          end - start);
        } else {
            VBTwips::Move(extender, 0, VBTwips::Top(extender), m_width, VBTwips::Height(extender));
        }
        return true;
    });
}

void CVBSplitter::MoveToPercentSplit(CVBSplitterData &rVBSplitterData, double nScaleWidth,
                                     double nScaleHeight)
{
    Trap([&] {
        QWidget *extender = &VBNeed(rVBSplitterData.Extender());
        // Divided by 100.0 because a whole-number division would give 0 for each allowed per cent.
        // 33 per cent of a width of 9000 puts the bar at 2970.
        const double fraction = rVBSplitterData.PercentSplit() / 100.0;
        if (rVBSplitterData.IsVertical)
            VBTwips::SetLeft(extender, fraction * nScaleWidth);
        else
            VBTwips::SetTop(extender, fraction * nScaleHeight);
    });
}

void CVBSplitter::HandleMouseDown(CVBSplitterData &rVBSplitterData, int Button, int Shift, double X,
                                  double Y)
{
    Q_UNUSED(rVBSplitterData);
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    Trap([&] { m_isDragging = true; });
}

void CVBSplitter::HandleMouseMove(CVBSplitterData &rVBSplitterData, int Button, int Shift, double X,
                                  double Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Trap([&] {
        if (!m_isDragging)
            return;
        QWidget *extender = &VBNeed(rVBSplitterData.Extender());
        const double limit = CVBSplitterData::constSplitLimit;
        const bool vertical = rVBSplitterData.IsVertical;
        // The mouse position is relative to the bar, so adding the bar's own place gives container
        // twips. With the bar at 3000, an X of -50 moves it to 2950. In a width of 9000 the result
        // is held between 200 and 8800.
        const double p = vertical ? X + VBTwips::Left(extender) : Y + VBTwips::Top(extender);
        const double size = vertical ? m_width : m_height;
        double at = p;
        if (p < limit)
            at = limit;
        else if (p > size - limit)
            at = size - limit;
        if (vertical)
            VBTwips::SetLeft(extender, at);
        else
            VBTwips::SetTop(extender, at);
    });
}

void CVBSplitter::HandleMouseUp(CVBSplitterData &rVBSplitterData, int Button, int Shift, double X,
                                double Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    Trap([&] {
        m_isDragging = false;
        m_isPlacedByUser = true;
        ResizeSplitViews(rVBSplitterData);
    });
}

bool CVBSplitter::ResizeSplitViews(CVBSplitterData &d)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        QWidget *leftOrBottom = d.LeftOrBottom();
        QWidget *rightOrTop = d.RightOrTop();
        if (!leftOrBottom || !rightOrTop) {
            Assert(method, QStringLiteral("(rVBSplitterData.LeftOrBottom Is Nothing) Or "
                                          "(rVBSplitterData.RightOrTop Is Nothing)"));
            return false;
        }
        QWidget *bar = &VBNeed(d.Extender());
        const double barLeft = VBTwips::Left(bar);
        const double barTop = VBTwips::Top(bar);
        const double barWidth = VBTwips::Width(bar);
        const double barHeight = VBTwips::Height(bar);
        if (d.IsVertical) {
            VBTwips::Move(leftOrBottom, 0, barTop, barLeft, barHeight);
            // With a width of 9000 and a bar 120 wide at 3000, the left pane is 3000 wide and the
            // right one starts at 3120 with 5880. When nothing is left to the right of the bar,
            // the right pane keeps its old geometry.
            const double rightWidth = m_width - barLeft - barWidth;
            if (rightWidth > 0)
                VBTwips::Move(rightOrTop, barLeft + barWidth, barTop, rightWidth, barHeight);
            return true;
        }
        // In a height of 6000, a bar 120 high at 1980 and a bottom border of 300 leave 3600 for
        // the lower pane. With a top border of 400, the upper pane starts at 400 and is 1580 high.
        // Neither height goes below 1 twip.
        double bottomHeight = m_height - barTop - barHeight;
        if (QWidget *border = d.BottomBorder())
            bottomHeight -= VBTwips::Height(border);
        bottomHeight = std::max(bottomHeight, 1.0);
        VBTwips::Move(leftOrBottom, barLeft, barTop + barHeight, barWidth, bottomHeight);
        double top = d.TopBorder() ? VBTwips::Height(d.TopBorder()) : 0.0;
        top = std::max(top, 0.0);
        const double topHeight = std::max(barTop - top, 1.0);
        VBTwips::Move(rightOrTop, barLeft, top, barWidth, topHeight);
        return true;
    });
}
