#include "RandomInput.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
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

} // namespace
