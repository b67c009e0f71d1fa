/*
 * Checks how a splitter places a bar between two panes inside a container, measured in twips.
 * SplitterForm builds the widgets and fills the data object, a test hands that object to the
 * splitter's LoadMain, and resizes and mouse calls then move the widgets. The bar starts at a
 * percentage of the container's size, and a mouse release fixes its place and lays out the panes.
 * Problems show up in the returned results and in the recorder's entries.
 */
#include "CVBSplitter.h"
#include "UiTestSupport.h"

#include <QPushButton>

namespace {

// A container with a bar, two panes and two borders.
struct SplitterForm
{
    // Fills data but does not call the splitter's own LoadMain. Each test does that itself, so the
    // state before it can be checked too. Without borders both border pointers stay null.
    SplitterForm(bool vertical, bool withBorders = false)
    {
        container.resize(VBTwips::ToPixels(6000), VBTwips::ToPixels(3000));
        bar = new QPushButton(QStringLiteral("drag me"), &container);
        leftOrBottom = MakeChild(&container, "leftOrBottom", 0, 0, 300, 300);
        rightOrTop = MakeChild(&container, "rightOrTop", 0, 0, 300, 300);
        if (withBorders) {
            topBorder = MakeChild(&container, "topBorder", 0, 0, 300, 300);
            bottomBorder = MakeChild(&container, "bottomBorder", 0, 0, 300, 450);
        }
        data.LoadMain(nullptr, bar, leftOrBottom, rightOrTop, topBorder, bottomBorder, vertical,
                      33);
    }

    bool Resize(double width, double height)
    {
        // The container takes its pixel size first, then the handler is called directly with the
        // same size in twips.
        container.resize(VBTwips::ToPixels(width), VBTwips::ToPixels(height));
        return splitter.HandleContainerResize(data, 0, 0, width, height);
    }

    // The bar is dragged so that its leading edge is at p.
    void Drag(double p)
    {
        // A move counts only after a press. Its coordinate is relative to the bar, so the bar's
        // present edge is subtracted: with the bar at 1980, a drag to 150 passes -1830.
        splitter.HandleMouseDown(data, 1, 0, 0, 0);
        if (data.IsVertical)
            splitter.HandleMouseMove(data, 1, 0, p - VBTwips::Left(bar), 0);
        else
            splitter.HandleMouseMove(data, 1, 0, 0, p - VBTwips::Top(bar));
    }

    QWidget container;
    QPushButton *bar = nullptr;
    QWidget *leftOrBottom = nullptr;
    QWidget *rightOrTop = nullptr;
    QWidget *topBorder = nullptr;
    QWidget *bottomBorder = nullptr;
    CVBSplitterData data;
    CVBSplitter splitter;
    // Built from splitter.VBObj(), so it must be declared after splitter.
    ReportRecorder log{splitter.VBObj()};
};

TEST(CVBSplitterTest, PercentSplitIsClamped)
{
    CVBSplitterData data;
    EXPECT_EQ(data.PercentSplit(), 33);
    // Values outside 5 to 95 are pulled to the nearer limit, not refused.
    data.SetPercentSplit(0);
    EXPECT_EQ(data.PercentSplit(), 5);
    data.SetPercentSplit(120);
    EXPECT_EQ(data.PercentSplit(), 95);
    data.IsVertical = false;
    data.Clear();
    EXPECT_EQ(data.PercentSplit(), 33);
    EXPECT_TRUE(data.IsVertical);
}

TEST(CVBSplitterTest, LoadMainPreparesTheBarAndNothingMovesBefore)
{
    SplitterForm f(false);
    EXPECT_EQ(f.data.Extender(), f.bar); // the bar stands in for a missing extender
    const QRect before = f.bar->geometry();
    EXPECT_FALSE(f.Resize(6000, 3000));
    EXPECT_EQ(f.bar->geometry(), before);

    EXPECT_TRUE(f.splitter.LoadMain(f.data));
    EXPECT_EQ(f.bar->text(), QString());
    EXPECT_EQ(f.bar->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_TRUE(f.Resize(6000, 3000));
    // 33 per cent of 3000 is 990, where the 120 thick bar begins. The top pane fills the 990 above
    // it and the bottom pane the 1890 left below 1110.
    ExpectTwips(f.bar, 0, 990, 6000, 120);
    ExpectTwips(f.rightOrTop, 0, 0, 6000, 990);
    ExpectTwips(f.leftOrBottom, 0, 1110, 6000, 1890);
    EXPECT_TRUE(f.log.entries.isEmpty());
}

TEST(CVBSplitterTest, AHorizontalBarFollowsItsPerCentUntilTheUserPlacesIt)
{
    SplitterForm f(false);
    f.splitter.LoadMain(f.data);
    f.Resize(6000, 3000);
    f.Resize(6000, 6000);
    ExpectTwips(f.bar, 0, 1980, 6000, 120);

    f.Resize(6000, 3000);
    f.splitter.HandleMouseUp(f.data, 1, 0, 0, 0); // a click without a move
    f.Resize(6000, 6000);
    // The release turned the place into a fixed one: 33 per cent of 6000 would have put the bar at
    // 1980 again.
    ExpectTwips(f.bar, 0, 990, 6000, 120);
    ExpectTwips(f.leftOrBottom, 0, 1110, 6000, 4890);
}

TEST(CVBSplitterTest, AVerticalBarIsPlacedOnceAndDraggedWithinLimits)
{
    SplitterForm f(true);
    f.splitter.LoadMain(f.data);
    EXPECT_EQ(f.bar->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_TRUE(f.Resize(6000, 3000));
    ExpectTwips(f.bar, 1980, 0, 120, 3000);
    ExpectTwips(f.leftOrBottom, 0, 0, 1980, 3000);
    ExpectTwips(f.rightOrTop, 2100, 0, 3900, 3000);

    f.Resize(9000, 3000); // not placed again
    EXPECT_NEAR(VBTwips::Left(f.bar), 1980, TwipTolerance());

    f.splitter.HandleMouseMove(f.data, 1, 0, 500, 0); // no drag without a press
    EXPECT_NEAR(VBTwips::Left(f.bar), 1980, TwipTolerance());

    f.Resize(6000, 3000);
    // Pairs of wanted and resulting edge. The bar stays 200 away from either end of the 6000 wide
    // container, so 150 becomes 200 and 5900 becomes 5800.
    const std::pair<double, double> moves[] = {{150, 200}, {5900, 5800}, {3000, 3000}};
    for (const auto &[p, expected] : moves) {
        SCOPED_TRACE(Row(p));
        f.Drag(p);
        EXPECT_NEAR(VBTwips::Left(f.bar), expected, TwipTolerance()) << p;
    }
    ExpectTwips(f.leftOrBottom, 0, 0, 1980, 3000); // panes wait for the release
    f.splitter.HandleMouseUp(f.data, 1, 0, 0, 0);
    ExpectTwips(f.leftOrBottom, 0, 0, 3000, 3000);
    ExpectTwips(f.rightOrTop, 3120, 0, 2880, 3000);

    // The container narrows past the bar: the right pane keeps its place and size.
    f.Resize(3000, 3000);
    EXPECT_NEAR(VBTwips::Left(f.bar), 3000, TwipTolerance());
    // The width left to the right of the bar would be 3000 - 3120 = -120.
    ExpectTwips(f.rightOrTop, 3120, 0, 2880, 3000);

    // A reloaded splitter object does not go back to its per cent.
    f.splitter.Clear();
    // The same data object is loaded again and the bar keeps its 3000, where 33 per cent of 6000
    // would be 1980.
    f.splitter.LoadMain(f.data);
    f.Resize(6000, 3000);
    EXPECT_NEAR(VBTwips::Left(f.bar), 3000, TwipTolerance());
}

TEST(CVBSplitterTest, ABottomPaneShrinksToOneTwip)
{
    SplitterForm f(false);
    f.splitter.LoadMain(f.data);
    f.Resize(6000, 3000);
    f.splitter.HandleMouseUp(f.data, 1, 0, 0, 0);
    f.Resize(6000, 1050); // the bar's bottom edge is at 1110
    // 1050 - 1110 would give a height of -60, so the pane gets 1 instead.
    EXPECT_NEAR(VBTwips::Height(f.leftOrBottom), 1, TwipTolerance());
    ExpectTwips(f.rightOrTop, 0, 0, 6000, 990);
}

TEST(CVBSplitterTest, BordersFrameTheBar)
{
    SplitterForm f(true, true);
    f.splitter.LoadMain(f.data);
    EXPECT_TRUE(f.Resize(6000, 3000));
    ExpectTwips(f.topBorder, 0, 0, 6000, 300);
    ExpectTwips(f.bottomBorder, 0, 2550, 6000, 450);
    // The bar runs between the borders: from 300 down to 2550, which is 3000 less the bottom
    // border's 450.
    ExpectTwips(f.bar, 1980, 300, 120, 2250);
    ExpectTwips(f.leftOrBottom, 0, 300, 1980, 2250);

    f.topBorder->hide();
    f.bottomBorder->hide();
    EXPECT_TRUE(f.Resize(6000, 3000));
    ExpectTwips(f.bar, 1980, 0, 120, 3000);
    ExpectTwips(f.bottomBorder, 0, 2550, 6000, 450); // still placed while hidden
}

TEST(CVBSplitterTest, AMissingPaneIsAssertedAfterBordersAndBarArePlaced)
{
    SplitterForm f(false, true);
    // Replaces what the constructor loaded, now with no bottom pane and 50 per cent.
    f.data.LoadMain(nullptr, f.bar, nullptr, f.rightOrTop, f.topBorder, f.bottomBorder, false, 50);
    f.splitter.LoadMain(f.data);
    const QRect pane = f.rightOrTop->geometry();
    EXPECT_FALSE(f.Resize(6000, 3000));
    EXPECT_FALSE(f.Resize(6000, 3000));
    ExpectTwips(f.bar, 0, 1500, 6000, 120);
    ExpectTwips(f.bottomBorder, 0, 2550, 6000, 450);
    EXPECT_EQ(f.rightOrTop->geometry(), pane);
    const QString missing = "assert:ResizeSplitViews:(rVBSplitterData.LeftOrBottom Is Nothing) "
                            "Or (rVBSplitterData.RightOrTop Is Nothing)";
    // Each of the two resizes reports the missing pane anew.
    EXPECT_EQ(f.log.entries, QStringList({missing, missing}));
}

} // namespace
