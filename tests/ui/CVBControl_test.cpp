/*
 * Checks CVBControl on real widgets: laying out a body between a header and a footer, aligning and
 * resizing, copying and comparing fonts, control arrays, container lookups and the about box.
 * Positions are mostly given in twips and turned into pixels by VBTwips, 1440 to the inch of the
 * screen. The layout tests share the Layout struct, which makes a form with three child widgets, a
 * control and a log; the other tests build their own. A method that cannot do its work returns
 * false or leaves things alone, and the log shows whether it reported an assert or an error.
 */
#include "CVBControl.h"
#include "UiTestSupport.h"
#include "VBApp.h"
#include "VBControlArray.h"
#include "VBVersionInfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QRadioButton>

namespace {

// A form whose inner area is 9000 x 6000 twips with a body, a header and a footer in it.
struct Layout
{
    // Each part starts away from the place a layout would give it, so a part that was not moved
    // can be told from one that was.
    Layout()
    {
        form.resize(VBTwips::ToPixels(9000), VBTwips::ToPixels(6000));
        body = MakeChild(&form, "body", 300, 300, 1500, 1500);
        header = MakeChild(&form, "header", 600, 600, 1000, 450);
        footer = MakeChild(&form, "footer", 600, 900, 1000, 600);
    }

    // Owns the three widgets below as their parent, so they are plain pointers and are deleted
    // with it.
    QWidget form;
    QWidget *body = nullptr;
    QWidget *header = nullptr;
    QWidget *footer = nullptr;
    CVBControl control;
    ReportRecorder log{control.VBObj()};
};

// Gives each TEST_F a new Layout, while the table test below, which needs one for every row,
// builds the struct directly.
class FillContainerTest : public ::testing::Test, public Layout
{
};

TEST_F(FillContainerTest, WithoutPartsTheControlFillsTheInnerArea)
{
    form.setWindowFlags(Qt::Dialog); // the border does not count
    EXPECT_TRUE(control.FillContainer(body));
    ExpectTwips(body, 0, 0, 9000, 6000);
}

// The inner height is 6000. With both parts, the body gets 6000 - 450 - 600 = 4950 below the
// header and the footer starts at 6000 - 600 = 5400. With a footer of 7500 nothing is left over,
// so the body keeps its own height of 1500 and the footer its old top of 900. A hidden part still
// takes its room when both are passed, but none when it is passed alone, though it is placed all
// the same.
TEST(FillContainerCases, HeaderAndFooterLayouts)
{
    struct Case
    {
        const char *name;
        bool withHeader, withFooter, headerHidden, footerHidden;
        double footerHeight;
        TwipRect body;
        // Read only in rows with a footer; the 900 in the header rows is just where the footer
        // starts out.
        double footerTop;
    };
    const Case cases[] = {
        {"both", true, true, false, false, 600, {0, 450, 9000, 4950}, 5400},
        {"both, hidden header", true, true, true, false, 600, {0, 450, 9000, 4950}, 5400},
        {"both, hidden footer", true, true, false, true, 600, {0, 450, 9000, 4950}, 5400},
        {"both, tall footer", true, true, false, false, 7500, {0, 450, 9000, 1500}, 900},
        {"footer", false, true, false, false, 600, {0, 0, 9000, 5400}, 5400},
        {"hidden footer", false, true, false, true, 600, {0, 0, 9000, 6000}, 5400},
        {"tall footer", false, true, false, false, 7500, {0, 0, 9000, 1500}, 900},
        {"header", true, false, false, false, 600, {0, 450, 9000, 5550}, 900},
        {"hidden header", true, false, true, false, 600, {0, 0, 9000, 6000}, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each row, since FillContainer moves the widgets and a tall footer's row
        // depends on their starting places.
        Layout l;
        l.header->setHidden(c.headerHidden);
        l.footer->setHidden(c.footerHidden);
        VBTwips::SetHeight(l.footer, c.footerHeight);
        // std::nullopt means the part was not passed, which is allowed. A null pointer would mean
        // a part passed as none, which is asserted.
        const VBOptionalControl h = c.withHeader ? VBOptionalControl(l.header) : std::nullopt;
        const VBOptionalControl f = c.withFooter ? VBOptionalControl(l.footer) : std::nullopt;
        EXPECT_TRUE(l.control.FillContainer(l.body, h, f));
        ExpectTwips(l.body, c.body.left, c.body.top, c.body.width, c.body.height);
        if (c.withHeader)
            ExpectTwips(l.header, 0, 0, 9000, 450);
        if (c.withFooter)
            ExpectTwips(l.footer, 0, c.footerTop, 9000, c.footerHeight);
        // Hidden parts stay hidden.
        EXPECT_EQ(l.header->isHidden(), c.headerHidden);
        // isHidden() gives the part's own state; isVisible() would be false in every row, because
        // the form is never shown.
        EXPECT_EQ(l.footer->isHidden(), c.footerHidden);
        EXPECT_TRUE(l.log.entries.isEmpty());
    }
}

TEST_F(FillContainerTest, APartPassedAsNoneIsAssertedAndNothingMoves)
{
    // The footer passed here is valid but must stay where it was, so the parts are checked before
    // the first one is moved.
    EXPECT_FALSE(control.FillContainer(body, nullptr, footer));
    EXPECT_FALSE(control.FillContainer(body, std::nullopt, nullptr));
    EXPECT_FALSE(control.FillContainer(body, nullptr));
    ExpectTwips(body, 300, 300, 1500, 1500);
    ExpectTwips(footer, 600, 900, 1000, 600);
    EXPECT_EQ(log.entries, QStringList({"assert:FillContainer", "assert:FillContainer",
                                        "assert:FillContainer"}));
}

TEST_F(FillContainerTest, TheLargestSizeClampsWidthAndHeightButNotThePosition)
{
    // Larger than both limits: without them the body would get 20000 by 30000 - 450 = 29550.
    form.resize(VBTwips::ToPixels(20000), VBTwips::ToPixels(30000));
    control.WidthMax = VBVariant(12240.0);
    control.HeightMax = VBVariant(15840.0);
    EXPECT_TRUE(control.FillContainer(body, header));
    ExpectTwips(body, 0, 450, 12240, 15840);
    ExpectTwips(header, 0, 0, 20000, 450); // only the laid-out control is clamped
}

TEST_F(FillContainerTest, AControlWithoutContainerIsReported)
{
    // The form has no parent, so there is no area to fill.
    EXPECT_FALSE(control.FillContainer(&form));
    EXPECT_EQ(log.entries, QStringList({"err:91:FillContainer"}));
}

TEST(CVBControlTest, FillContainerWithControlStacksTheThreeControls)
{
    QWidget form;
    QWidget *body = MakeChild(&form, "body", 0, 0, 300, 300);
    QWidget *top = MakeChild(&form, "top", 0, 0, 300, 450);
    QWidget *bottom = MakeChild(&form, "bottom", 0, 0, 300, 600);
    top->hide();
    CVBControl control;
    // The area starts at 300 and is 3000 high. The top control takes 450, so the body starts at
    // 750; the bottom one starts at 300 + 3000 - 600 = 2700, which leaves 3000 - 450 - 600 = 1950
    // for the body.
    EXPECT_TRUE(control.FillContainerWithControl(body, 150, 300, 6000, 3000, top, bottom));
    ExpectTwips(top, 150, 300, 6000, 450);
    ExpectTwips(body, 150, 750, 6000, 1950);
    ExpectTwips(bottom, 150, 2700, 6000, 600);
    EXPECT_FALSE(top->isHidden()); // made visible

    // Too little room: the body takes the whole given height below the top control.
    EXPECT_TRUE(control.FillContainerWithControl(body, 0, 0, 6000, 900, top, bottom));
    // 900 - 450 - 600 is below zero, so the body gets all 900 and reaches down to 1350, past the
    // end of the area.
    ExpectTwips(body, 0, 450, 6000, 900);
}

TEST(CVBControlTest, AlignFillsOrStretchesWithSizesBeyondSixteenBits)
{
    QWidget container;
    container.resize(40000, 30); // wider than a 16-bit number of twips or pixels
    QWidget *child = MakeChild(&container, "child", 150, 150, 300, 300);
    CVBControl control;
    ReportRecorder log(control.VBObj());

    control.OnContainerResize(child); // none: nothing happens
    ExpectTwips(child, 150, 150, 300, 300);

    // Keeps the left edge, top and height and stretches the width to the container's right edge:
    // the child starts at 150 twips, 10 pixels, so the width is 40000 - 10 = 39990.
    control.SetAlign(CVBControl::constAlignRightStretch);
    control.Resize(child);
    EXPECT_EQ(child->geometry(), QRect(10, 10, 39990, 20));

    control.SetAlign(CVBControl::constAlignFillContainer);
    control.OnContainerResize(child);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 40000, 30));

    // No known alignment. Setting it reports nothing; the assert comes from Resize, and as the
    // only entry it also shows that the calls before it ran without a report.
    control.SetAlign(7);
    control.Resize(child);
    EXPECT_EQ(log.entries, QStringList({"assert:Resize"}));
}

TEST(CVBControlTest, FontCopyTakesOnlySizesAndWeightsInRange)
{
    CVBControl control;
    QFont target(QStringLiteral("Serif"));
    target.setPointSizeF(9);
    target.setWeight(QFont::Normal);

    QFont source(QStringLiteral("Sans"));
    source.setPointSizeF(14.5);
    source.setItalic(true);
    source.setUnderline(true);
    source.setStrikeOut(true);
    source.setWeight(QFont::Medium);
    // 14.5 points and the weight 500 are both in range, so the copy equals its source.
    control.FontCopy(source, target);
    EXPECT_EQ(target.family(), QStringLiteral("Sans"));
    EXPECT_DOUBLE_EQ(target.pointSizeF(), 14.5);
    EXPECT_TRUE(target.italic() && target.underline() && target.strikeOut());
    EXPECT_EQ(target.weight(), QFont::Medium);
    EXPECT_TRUE(control.IsFontsEqual(source, target));

    QFont huge = source;
    huge.setPointSizeF(3000);
    huge.setWeight(QFont::ExtraBold); // bold, but 800 is out of range
    // The size of 3000 is not taken and the target keeps 14.5. The weight 800 is not taken either,
    // but as the source counts as bold the target becomes Bold.
    control.FontCopy(huge, target);
    EXPECT_DOUBLE_EQ(target.pointSizeF(), 14.5);
    EXPECT_TRUE(target.bold());
    EXPECT_EQ(target.weight(), QFont::Bold);

    QFont pixels = source; // a font without a point size
    // Setting a pixel size makes pointSizeF() return -1, so there is no size to copy and 14.5
    // stays.
    pixels.setPixelSize(20);
    pixels.setWeight(QFont::Light); // 300
    control.FontCopy(pixels, target);
    EXPECT_DOUBLE_EQ(target.pointSizeF(), 14.5);
    // The target was Bold before this copy, so Normal is set by it: a weight out of range that is
    // not bold falls back to Normal.
    EXPECT_EQ(target.weight(), QFont::Normal);
}

TEST(CVBControlTest, IsFontsEqualComparesNamesExactly)
{
    CVBControl control;
    QFont a(QStringLiteral("Arial"), 10);
    QFont b(QStringLiteral("arial"), 10);
    // The two fonts differ only in the case of the first letter.
    EXPECT_FALSE(control.IsFontsEqual(a, b));
    b.setFamily(QStringLiteral("Arial"));
    EXPECT_TRUE(control.IsFontsEqual(a, b));
    b.setUnderline(true);
    EXPECT_FALSE(control.IsFontsEqual(a, b));
}

TEST(CVBControlTest, OptionButtonSelectionFollowsTheArrayIndex)
{
    QWidget form;
    VBControlArray buttons;
    // The indexes start at 1, so the 3 expected below is the array index; the button's position
    // counted from zero would be 2.
    for (int i = 1; i <= 4; ++i)
        buttons.Load(i, new QRadioButton(&form));
    CVBControl control;
    EXPECT_EQ(control.GetOptionButtonSelection(buttons), -1);
    buttons.ItemAs<QRadioButton>(3)->setChecked(true);
    EXPECT_EQ(control.GetOptionButtonSelection(buttons), 3);
}

TEST(CVBControlTest, UnloadControlArrayKeepsElementZero)
{
    QWidget form;
    VBControlArray items;
    items.Load(0, new QAction(&form));
    CVBControl control;
    // With element 0 alone there is nothing to unload, and it must survive.
    control.UnloadControlArray(items);
    EXPECT_EQ(items.Count(), 1);

    items.Load(1, new QAction(&form));
    items.Load(2, new QAction(&form));
    QPointer<QObject> second = items.Item(2);
    control.UnloadControlArray(items);
    EXPECT_EQ(items.Indexes(), QList<int>({0}));
    // An object released with deleteLater() dies only when its DeferredDelete event is delivered.
    // No event loop runs here, so the event is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST(CVBControlTest, MovePortraitOrLandscapeSwapsOnlyAContradictingShape)
{
    struct Case
    {
        QSize size;
        bool portrait;
        QSize expected;
    };
    // A swap happens only when the longer side contradicts the wanted shape: 60 x 40 as portrait
    // becomes 40 x 60. A square fits both shapes and stays.
    const Case cases[] = {
        {{60, 40}, true, {40, 60}},  {{40, 60}, true, {40, 60}}, {{40, 60}, false, {60, 40}},
        {{60, 40}, false, {60, 40}}, {{50, 50}, true, {50, 50}}, {{50, 50}, false, {50, 50}},
    };
    CVBControl control;
    QWidget w;
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.size.width(), c.size.height(), c.portrait));
        w.resize(c.size);
        control.MovePortraitOrLandscape(&w, c.portrait);
        EXPECT_EQ(w.size(), c.expected);
    }
}

TEST(CVBControlTest, SetEnabledNeedsSomethingThatCanBeEnabled)
{
    CVBControl control;
    ReportRecorder log(control.VBObj());
    QWidget w;
    QAction action(nullptr);
    QObject plain;
    // Null gives false without a report: the log at the end holds only the entry for the plain
    // object, which has no enabled state.
    EXPECT_FALSE(control.SetEnabled(nullptr, false));
    EXPECT_TRUE(control.SetEnabled(&w, false));
    EXPECT_FALSE(w.isEnabled());
    EXPECT_TRUE(control.SetEnabled(&action, false));
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(control.SetEnabled(&plain, true));
    EXPECT_EQ(log.entries, QStringList({"err:438:SetEnabled - 'Enabled' property not found."}));
}

TEST(CVBControlTest, ContainerLookups)
{
    QWidget form;
    QWidget *outer = MakeChild(&form, "outer", 0, 0, 3000, 3000);
    QWidget *inner = MakeChild(outer, "inner", 0, 0, 1500, 1500);
    QWidget *a = MakeChild(inner, "a", 0, 0, 150, 150);
    QWidget *b = MakeChild(outer, "b", 0, 0, 150, 150);
    QWidget *c = MakeChild(&form, "c", 0, 0, 150, 150);
    CVBControl control;
    // The containers of a are inner, outer and the form, and b sits directly in outer, so outer is
    // the first they share.
    EXPECT_EQ(control.Container1stCommon(a, b), outer);
    // The search starts at the container and not at the control itself, so a control compared with
    // itself gives its parent.
    EXPECT_EQ(control.Container1stCommon(a, a), inner);
    EXPECT_EQ(control.Container1stCommon(a, c), nullptr); // only the form is shared

    const QList<QWidget *> controls{outer, inner, a};
    EXPECT_EQ(control.GetControlFromCollection(controls, "inner"), inner);
    // Names are compared with their case.
    EXPECT_EQ(control.GetControlFromCollection(controls, "Inner"), nullptr);
    QList<QWidget *> copy{c};
    // The list passed in already holds c, which is missing from the result: the old content is
    // replaced, not added to.
    EXPECT_EQ(control.LoadCollectionFromControls(controls, copy), controls);
}

TEST(CVBControlTest, AnInchIsFourteenHundredFortyTwipsOfTheScreen)
{
    const double dpi = VBTwips::DotsPerInch();
    // Uses the screen's own resolution instead of a fixed one, so the check holds on any display;
    // the pixel count is rounded to a whole number.
    EXPECT_EQ(VBTwips::ToPixels(1440), qRound(dpi));
    EXPECT_DOUBLE_EQ(VBTwips::FromPixels(dpi), 1440);
    QWidget w;
    // A negative width raises a runtime error instead of being passed on to the widget.
    EXPECT_THROW(VBTwips::Move(&w, 0, 0, -15, 15), VBRuntimeError);
}

TEST(CVBControlTest, TheAboutBoxShowsTitleVersionAndNotices)
{
    ScriptedMsgBox box;
    // These are static settings of the whole program, not of a control, so they must be in place
    // before the box is shown.
    VBVersionInfo::SetComments("Time and billing");
    VBVersionInfo::SetCompanyName("Maker");
    VBVersionInfo::SetLegalCopyright("(c) Maker");
    VBVersionInfo::SetLegalTrademarks("No marks");
    CVBControl().ShowAboutBox();
    ASSERT_EQ(box.shown.size(), 1u);
    // The title with the version, then the four texts in a fixed order, each on its own line.
    EXPECT_EQ(box.shown[0].Prompt,
              QStringLiteral("%1 " QUORVEL_PROJECT_VERSION "\r\nTime and billing\r\nMaker\r\n"
                             "(c) Maker\r\nNo marks")
                  .arg(VBApp::Title()));
    EXPECT_EQ(box.shown[0].Style, vbOKOnly);
    EXPECT_EQ(box.shown[0].Title, VBApp::Title());
}

} // namespace
