#include "RandomInput.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A drag of the input over selected text starts the program's drag, whose loop runs inside one
// of the input's moves: the input's own release ends it, with the drop, as the user's release
// does. Escape ends one that runs on, so that the check fails instead of waiting for ever.
TEST(RandomInput, DragOnSelectedTextEndsWithItsRelease)
{
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("alpha beta gamma"));
    edit.resize(420, 120);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTextCursor selection = edit.textCursor();
    selection.setPosition(0);
    selection.setPosition(5, QTextCursor::KeepAnchor);
    edit.setTextCursor(selection);

    QTextCursor inside = edit.textCursor();
    inside.setPosition(2);
    const QPoint from = edit.viewport()->mapTo(&edit, edit.cursorRect(inside).center());
    const QPoint to(edit.viewport()->mapTo(&edit, QPoint(edit.viewport()->width() - 20, 0)).x(),
                    from.y());
    QWindow *window = edit.windowHandle();

    bool isRescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        isRescued = true;
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    });
    rescue.start(5000);
    RandomInput::SendDrag(window, from, to, 6, Qt::LeftButton);
    rescue.stop();
    QTest::qWait(100);

    EXPECT_FALSE(isRescued) << "the drag ran on after the input's release";
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    // The word moved to the end of the line.
    EXPECT_EQ(edit.toPlainText().toStdString(), " beta gammaalpha");
}

// The focus check finds a control that is covered, hidden or out of its parents' sight, and
// none that the user sees: a composed control (a spin box's line edit, a combo box), one that
// lets the mouse through and one that shows in part among them.
TEST(RandomInput, TheFocusCheckFindsCoveredAndHiddenControlsOnly)
{
    QWidget window;
    window.resize(500, 200);
    auto *under = new QWidget(&window); // a page under the one in front
    under->setGeometry(0, 0, 300, 100);
    auto *covered = new QLineEdit(under);
    covered->setObjectName(QStringLiteral("covered"));
    covered->setGeometry(10, 10, 120, 24);
    auto *front = new QWidget(&window);
    front->setGeometry(0, 0, 300, 100);
    front->setAutoFillBackground(true);
    auto *shown = new QLineEdit(front);
    shown->setGeometry(10, 40, 120, 24);
    auto *spin = new QSpinBox(front);
    spin->setGeometry(150, 10, 80, 24);
    auto *combo = new QComboBox(front);
    combo->setGeometry(150, 40, 80, 24);
    auto *hidden = new QLineEdit(&window);
    hidden->setObjectName(QStringLiteral("hidden"));
    hidden->setGeometry(10, 120, 120, 24);
    auto *seeThrough = new QLineEdit(&window);
    seeThrough->setGeometry(150, 120, 120, 24);
    seeThrough->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *clip = new QWidget(&window); // shows part of what it holds
    clip->setGeometry(150, 150, 100, 40);
    auto *wide = new QLineEdit(clip);
    wide->setGeometry(60, 5, 400, 24);
    auto *gone = new QLineEdit(clip);
    gone->setObjectName(QStringLiteral("gone"));
    gone->setGeometry(0, 100, 50, 20);
    auto *beyond = new QLineEdit(&window);
    beyond->setGeometry(520, 10, 50, 20);
    auto *area = new QMdiArea(&window); // a subwindow moved past its area's edge
    area->setGeometry(300, 100, 200, 100);
    auto *sub = area->addSubWindow(new QWidget);
    auto *placed = new QLineEdit(sub->widget());
    placed->setGeometry(0, 60, 50, 20);
    sub->setGeometry(0, 50, 150, 120);
    auto *calendar = new QCalendarWidget(&window); // a date typed shows over its days
    calendar->setGeometry(300, 0, 200, 200);
    auto *typed = new QFrame(calendar);
    typed->setGeometry(50, 80, 100, 40);
    window.show();
    hidden->hide();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const struct
    {
        const char *name;
        QWidget *focus;
        const char *fault;
    } cases[] = {
        {"no focus", nullptr, ""},
        {"the window", &window, ""},
        {"a control in front", shown, ""},
        {"a spin box's line edit", spin->findChild<QLineEdit *>(), ""},
        {"a combo box", combo, ""},
        {"a control that lets the mouse through", seeThrough, ""},
        {"a control its parent shows in part", wide, ""},
        {"a control past the edge of a window made small", beyond, ""},
        {"a control of a subwindow moved past its area's edge", placed, ""},
        {"a part of a control under another part of it",
         calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_calendarview")), ""},
        {"a control its parent does not show", gone,
         "QLineEdit#gone has the focus but its parents show nothing of it"},
        {"a control under another page", covered, "QLineEdit#covered has the focus under QWidget"},
        {"a hidden control", hidden,
         "QLineEdit#hidden has the focus but is hidden (with QLineEdit#hidden)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fault = RandomInput::FocusFault(c.focus);
        if (*c.fault == 0)
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        else
            EXPECT_TRUE(fault.startsWith(QString::fromLatin1(c.fault))) << fault.toStdString();
    }
}

} // namespace
