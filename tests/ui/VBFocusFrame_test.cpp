#include "FocusLook.h"
#include "VBFocusFrame.h"
#include "VBTreeViewControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A control that takes the focus shows it, by a contrast of 3:1 over at least as many pixels as
// a line round it: a tree on its own, a button once given the frame. The window is granted
// the keyboard's focus change, after which the style shows what focus it shows.
TEST(VBFocusFrame, AControlWithTheFocusShowsIt)
{
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
    } cases[] = {
        {"tree",
         [](QWidget *parent) {
             auto *tree = new VBTreeViewControl(parent);
             QTreeWidgetItem *root = tree->AddNode(nullptr, "r", "Loaded Data");
             tree->AddNode(root, "a", "Dana Whitfield");
             tree->AddNode(root, "b", "Marcus Bell");
             root->setExpanded(true);
             tree->setCurrentItem(root);
             return tree;
         }},
        {"button with the frame",
         [](QWidget *parent) {
             auto *button = new QPushButton("Filter Categories...", parent);
             VBFocusFrame::Install(button);
             return button;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *before = new QLineEdit(&form);
        QWidget *control = c.make(&form);
        layout->addWidget(before);
        layout->addWidget(control);
        form.resize(240, 200);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.setAttribute(Qt::WA_KeyboardFocusChange);
        before->setFocus(Qt::TabFocusReason);
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const QImage with = control->grab().toImage();
        EXPECT_GE(FocusPixels(without, with), 2 * (control->width() + control->height()))
            << control->width() << 'x' << control->height();
    }
}

// A view with the focus scrolled a step at a time, as the scroll bar's arrows and the keyboard
// scroll it, looks as it does painted anew: scrolling moves what the view painted, and the frame
// along its edges with it, which must not stay behind as lines across the cells.
TEST(VBFocusFrame, AScrolledViewLeavesNoFrameBehind)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *view = new QTableWidget(6, 12, &form);
    layout->addWidget(view);
    for (int row = 0; row < view->rowCount(); ++row)
        for (int col = 0; col < view->columnCount(); ++col)
            view->setItem(row, col, new QTableWidgetItem(QString::number(row * 100 + col)));
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    VBFocusFrame::Install(view);
    form.resize(300, 160);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    view->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(view->hasFocus());
    QScreen *screen = form.screen();
    const auto shown = [&] {
        QCoreApplication::processEvents();
        const QPoint at = view->viewport()->mapTo(&form, QPoint(0, 0));
        return screen
            ->grabWindow(form.winId(), at.x(), at.y(), view->viewport()->width(),
                         view->viewport()->height())
            .toImage();
    };
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
        SCOPED_TRACE(bar == view->horizontalScrollBar() ? "sideways" : "down");
        ASSERT_GT(bar->maximum(), 40);
        for (int step = 1; step <= 3; ++step) {
            bar->setValue(step * 13);
            const QImage scrolled = shown();
            view->viewport()->repaint();
            const QImage anew = shown();
            ASSERT_EQ(scrolled.size(), anew.size());
            int differing = 0;
            for (int y = 0; y < anew.height(); ++y)
                for (int x = 0; x < anew.width(); ++x)
                    differing += scrolled.pixel(x, y) != anew.pixel(x, y);
            EXPECT_EQ(differing, 0) << "step " << step;
        }
    }
}

} // namespace
