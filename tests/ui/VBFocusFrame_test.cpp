#include "FocusLook.h"
#include "VBFocusFrame.h"
#include "VBTreeViewControl.h"

#include <QLineEdit>
#include <QPushButton>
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

} // namespace
