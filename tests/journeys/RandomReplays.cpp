#include "Journey.h"

#include "FVBPrintPreview.h"

#include <QDateEdit>
#include <QMenuBar>
#include <QTest>

// What the random input found (random/), replayed step by step.

namespace {

// The preview closed by the close button that its maximised sub-window puts at the right end of
// the menu bar, then Letter and Preview again: each comes up with its document.
TEST_F(Journey, R1_PreviewClosedByItsCloseButtonComesBackForLetterAndPreview)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    for (const char *command : {"PrintEnvelope", "PrintReport"}) {
        SCOPED_TRACE(command);
        OpenPreview();
        Shot(QStringLiteral("preview"));
        QWidget *controls = w.menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_TRUE(controls && controls->isVisible()) << "no window buttons in the menu bar";
        Click(controls, QPoint(controls->width() - controls->height() / 2, controls->height() / 2));
        Settle();
        Shot(QStringLiteral("closed"));
        ClickButton(&w, QString::fromLatin1(command));
        ASSERT_TRUE(WaitUntil([&] {
            auto *again = w.findChild<FVBPrintPreview *>();
            return again && again->isVisible() && !w.IsBusy();
        })) << "no preview came up again";
        Shot(QStringLiteral("again"));
        ClickButton(w.findChild<FVBPrintPreview *>(), QStringLiteral("Close"));
        Settle();
    }
    Exit();
}

// A date field double-clicked, a letter typed and AltGr pressed alone, each through the window
// system's entry as the keyboard sends it: the field keeps its date and the program runs on.
TEST_F(Journey, R2_AltGrAloneAfterALetterInADateField)
{
    FVBMDIOLBill &w = Start();
    for (const char *name : {"DTPickerStart", "DTPickerEnd"}) {
        SCOPED_TRACE(name);
        auto *field = w.findChild<QDateEdit *>(QString::fromLatin1(name));
        ASSERT_TRUE(field);
        const QDate before = field->date();
        QWindow *window = w.windowHandle();
        const QPoint at = field->mapTo(&w, field->rect().center());
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::keyClick(window, 't');
        // AltGr has no text, which QTest's key helpers ask for.
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier);
        qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_AltGr, Qt::GroupSwitchModifier);
        Settle();
        Shot(QString::fromLatin1(name) + QStringLiteral("-altgr"));
        EXPECT_TRUE(field->hasFocus());
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_EQ(field->date(), before);
    }
    Exit();
}

} // namespace
