#include "VBDTPickerControl.h"
#include "VBKeyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Shift+F10 opens the menu a right click opens on the focused control, at its cursor: a
// field's own menu, a date field's.
TEST(VBKeyboardTest, ShiftF10OpensTheFocusedControlsOwnMenuAtItsCursor)
{
    VBKeyboard::Install();
    for (const bool isDate : {false, true}) {
        SCOPED_TRACE(isDate ? "date field" : "field");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *control = isDate ? static_cast<QWidget *>(new VBDTPickerControl(&window))
                                  : new QLineEdit(QStringLiteral("Hours"), &window);
        layout->addWidget(control);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        // A date field's menu runs a loop of its own, and is gone after it: it is looked at,
        // and closed, from there.
        bool isOpened = false;
        QPoint at;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                isOpened = true;
                at = menu->pos();
                menu->close();
                watch.stop();
            }
        });
        watch.start(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        watch.stop();
        ASSERT_TRUE(isOpened) << "no menu";
        EXPECT_TRUE(QRect(control->mapToGlobal(QPoint()), control->size()).contains(at))
            << "the menu is not on the control";
    }
}

} // namespace
