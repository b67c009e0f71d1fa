/*
 * Opens real message boxes and list windows, answers them by key press and checks what they showed
 * and returned. A modal call blocks its caller, so the box tests queue a zero-delay timer first;
 * the event loop of the open window then runs the lambda, which finds the active modal widget,
 * copies its state into locals and sends the key that ends the call. The expectations on those
 * locals come after the blocking call has returned. The last test checks instead that queued work
 * runs inside a pending-events pass once the Qt services are installed.
 */
#include "BVBQtServices.h"
#include "VBDoEvents.h"
#include "VBQtMsgBoxProvider.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Written by the timer lambda while the box is open and read after Show has returned, when the
// widgets can no longer be relied on.
struct Seen
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    QString title;
    QString text;
};

// Presses a key on the box once it is up, and notes what it showed.
int PressOn(int style, Qt::Key key, Seen &seen)
{
    // Queued before Show, because Show does not return until the box is answered. Capturing by
    // reference works since the lambda runs inside Show, while key and seen are still in scope.
    // ASSERT_TRUE leaves just the lambda, so without a box no key is sent.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seen.icon = box->icon();
        // A button's text marks its mnemonic with &, which is stripped from the returned copy so
        // that "&Yes" compares equal to "Yes".
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text().remove(u'&');
        // A box without a default button is noted as an empty string.
        seen.defaultButton =
            box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
        seen.title = box->windowTitle();
        seen.text = box->text();
        // Keys normally reach the focused widget, so the press goes there; the box itself takes it
        // when nothing has the focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClick(target, key);
    });
    VBQtMsgBoxProvider provider;
    return provider.Show(QStringLiteral("Prompt"), style, QStringLiteral("Quorvel"));
}

TEST(VBQtMsgBoxProviderTest, KeysAnswerWithTheStylesButtons)
{
    // style combines a button set, an icon and a default-button choice; result is the code Show
    // must return once key is pressed.
    struct Case
    {
        const char *name;
        int style;
        Qt::Key key;
        int result;
        QMessageBox::Icon icon;
        QStringList buttons;
        const char *defaultButton;
    };
    // 256 makes the second button the default and 512 the third. With vbYesNo | vbQuestion | 256
    // the box offers Yes and No with No as default, so Return answers vbNo. Escape answers
    // vbCancel where there is a Cancel button, and vbOK where OK stands alone.
    const Case cases[] = {
        {"OK only, Enter", vbOKOnly, Qt::Key_Return, vbOK, QMessageBox::NoIcon, {"OK"}, "OK"},
        {"OK only, Escape",
         vbOKOnly | vbCritical,
         Qt::Key_Escape,
         vbOK,
         QMessageBox::Critical,
         {"OK"},
         "OK"},
        {"OK/Cancel, Escape",
         vbOKCancel | vbExclamation,
         Qt::Key_Escape,
         vbCancel,
         QMessageBox::Warning,
         {"OK", "Cancel"},
         "OK"},
        {"Yes/No, second default",
         vbYesNo | vbQuestion | 256,
         Qt::Key_Return,
         vbNo,
         QMessageBox::Question,
         {"Yes", "No"},
         "No"},
        {"Yes/No/Cancel, third default",
         vbYesNoCancel | vbInformation | 512,
         Qt::Key_Return,
         vbCancel,
         QMessageBox::Information,
         {"Yes", "No", "Cancel"},
         "Cancel"},
        {"Yes/No/Cancel, first default",
         vbYesNoCancel,
         Qt::Key_Return,
         vbYes,
         QMessageBox::NoIcon,
         {"Yes", "No", "Cancel"},
         "Yes"},
        {"Abort/Retry/Ignore, second default",
         vbAbortRetryIgnore | 256,
         Qt::Key_Return,
         vbRetry,
         QMessageBox::NoIcon,
         {"Abort", "Retry", "Ignore"},
         "Retry"},
        {"Retry/Cancel, Escape",
         vbRetryCancel,
         Qt::Key_Escape,
         vbCancel,
         QMessageBox::NoIcon,
         {"Retry", "Cancel"},
         "Retry"},
        // A third default on a box of two buttons falls back to the first.
        {"OK/Cancel, third default",
         vbOKCancel | 512,
         Qt::Key_Return,
         vbOK,
         QMessageBox::NoIcon,
         {"OK", "Cancel"},
         "OK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case: PressOn appends to buttons, so a reused Seen would still hold the
        // captions of the case before.
        Seen seen;
        EXPECT_EQ(PressOn(c.style, c.key, seen), c.result) << c.name;
        EXPECT_EQ(seen.icon, c.icon) << c.name;
        // Sorted on both sides, so the captions must match but the order in which the box lists
        // its buttons does not count.
        QStringList sortedSeen = seen.buttons, sortedWanted = c.buttons;
        sortedSeen.sort();
        sortedWanted.sort();
        EXPECT_EQ(sortedSeen, sortedWanted) << c.name;
        EXPECT_EQ(seen.defaultButton, QString::fromLatin1(c.defaultButton)) << c.name;
        EXPECT_EQ(seen.title, "Quorvel") << c.name;
        EXPECT_EQ(seen.text, "Prompt") << c.name;
    }
}

// A list shows its lines whole in a read-only box; Copy puts them on the clipboard and leaves
// the list open; Return closes it.
TEST(VBQtMsgBoxProviderTest, AListIsReadAndCopied)
{
    const QStringList lines = {"Calendar/a.ics: VTIMEZONE Europe/Paris has no rules",
                               "Calendar/b.ics: TZID Mars/Olympus is unknown"};
    // Text left on the clipboard from earlier could otherwise pass for the result of Copy.
    QApplication::clipboard()->clear();
    QString shown, title, copied;
    // Both start at the failing value, so the test cannot pass if the timer lambda never runs.
    bool isReadOnly = false, isOpenAfterCopy = false;
    QTimer::singleShot(0, [&] {
        QWidget *form = QApplication::activeModalWidget();
        ASSERT_TRUE(form);
        title = form->windowTitle();
        auto *text = form->findChild<QPlainTextEdit *>("TextList");
        ASSERT_TRUE(text);
        shown = text->toPlainText();
        isReadOnly = text->isReadOnly();
        form->findChild<QPushButton *>("CommandCopy")->click();
        // Read while the list is still open, so the text is due to the Copy button and not to
        // closing the window.
        copied = QApplication::clipboard()->text();
        isOpenAfterCopy = form->isVisible();
        QTest::keyClick(form, Qt::Key_Return);
    });
    VBQtMsgBoxProvider().ShowList("Notices:", lines, "Quorvel");
    EXPECT_EQ(title, "Quorvel");
    EXPECT_EQ(shown, lines.join('\n'));
    EXPECT_TRUE(isReadOnly);
    EXPECT_TRUE(isOpenAfterCopy);
    // The copied text ends in a line break that the shown text lacks: lines a and b show as "a\nb"
    // and copy as "a\nb\n".
    EXPECT_EQ(copied, lines.join('\n') + '\n');
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A notice of several lines, one far wider than the box, wraps to the box's width: nothing lies
// to the right out of sight, and the entries stand apart by an empty line.
TEST(VBQtMsgBoxProviderTest, AListWrapsEveryLineToItsBox)
{
    // The repeated sentence alone gives 27 * 8 = 216 characters without a line break, which is
    // what forces the wrapping.
    const QString reason = QStringLiteral("Cannot open File '/home/user/Documents/Organizer/"
                                          "dana.or6' for read-only access. ") +
                           QStringLiteral("The file cannot be opened: ").repeated(8) +
                           QStringLiteral("at line 184, column 14");
    // The first entry has a line break of its own. Entries are then expected an empty line apart,
    // whereas the single-line entries of the test before are joined by one break.
    const QStringList lines = {reason + QStringLiteral("\n* Verify Password is correct (if "
                                                       "used)."),
                               QStringLiteral("Calendar/b.ics: TZID Mars/Olympus is unknown")};
    QString shown, copied;
    // -1 is no valid scroll maximum and 0 rows fails the last check, so a lambda that never ran is
    // noticed.
    int sideways = -1, rows = 0;
    QTimer::singleShot(0, [&] {
        QWidget *form = QApplication::activeModalWidget();
        ASSERT_TRUE(form);
        auto *text = form->findChild<QPlainTextEdit *>("TextList");
        ASSERT_TRUE(text);
        // Lets pending layout work finish first; the scroll range and line count read below depend
        // on the final width.
        QCoreApplication::processEvents();
        shown = text->toPlainText();
        sideways = text->horizontalScrollBar()->maximum();
        // A block ends at a line break, so the first one is the long reason without its "* Verify"
        // line. Its layout counts the visual rows it was wrapped into.
        const QTextBlock first = text->document()->firstBlock();
        rows = first.layout() ? first.layout()->lineCount() : 0;
        form->findChild<QPushButton *>("CommandCopy")->click();
        copied = QApplication::clipboard()->text();
        QTest::keyClick(form, Qt::Key_Return);
    });
    VBQtMsgBoxProvider().ShowList("Notices:", lines, "Quorvel");
    EXPECT_EQ(shown, lines.join(QStringLiteral("\n\n")));
    EXPECT_EQ(copied, shown + '\n');
    // A maximum of 0 leaves nothing to scroll to sideways.
    EXPECT_EQ(sideways, 0);
    EXPECT_GT(rows, 1) << "the long line was not wrapped";
}

} // namespace

namespace {

// Start-up makes a pending-events pass run queued work, and boxes real ones.
TEST(BVBQtServicesTest, PendingEventsRunInsideDoEvents)
{
    InstallQtServices();
    bool ran = false;
    // A queued call is only posted here, even on the same thread; ran stays false until events are
    // processed.
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    VBDoEvents::Run();
    EXPECT_TRUE(ran);
    // Provider and hook are set through static calls and would outlast this test, so both are
    // cleared for the tests that follow.
    VBMsgBox::SetProvider(nullptr);
    VBDoEvents::SetHook(nullptr);
}

} // namespace
