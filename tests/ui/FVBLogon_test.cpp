/*
 * Drives the logon dialog as a user would, by clicks and key presses, and checks what it reports
 * afterwards. The tests that show it go through ShowAndDo, which queues an action, enters the
 * modal loop and comes back once the action has closed the dialog. Results are then read from the
 * hidden form, so it has to keep its cancel state and texts after closing. The other tests check
 * the factory behind VBLogon::Load and the label naming the database, without showing the dialog.
 */
#include "FVBLogon.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Runs `act` on the dialog once it is shown modally, then returns when it has hidden itself.
void ShowAndDo(FVBLogon &form, const std::function<void(FVBLogon &)> &act)
{
    // Queued before ShowModal because that call blocks until the dialog closes; the timer fires
    // inside its event loop. Capturing `act` by reference holds because this function is still on
    // the stack then.
    QTimer::singleShot(0, &form, [&] { act(form); });
    form.ShowModal();
    EXPECT_FALSE(form.isVisible());
}

TEST(FVBLogon, EveryWayOutHidesAndTellsCancelFromOK)
{
    const struct
    {
        const char *name;
        std::function<void(FVBLogon &)> act;
        bool isCanceled;
    } cases[] = {
        {"OK", [](FVBLogon &f) { f.cmdOK->click(); }, false},
        {"Cancel", [](FVBLogon &f) { f.cmdCancel->click(); }, true},
        {"Enter in the user name",
         [](FVBLogon &f) {
             f.txtUserName->setFocus();
             QTest::keyClicks(f.txtUserName, QStringLiteral("dana"));
             QTest::keyClick(f.txtUserName, Qt::Key_Return);
         },
         false},
        {"Enter in the password",
         [](FVBLogon &f) {
             // No case types a password, so this also shows that Enter is accepted with that box
             // empty.
             f.txtPassword->setFocus();
             QTest::keyClick(f.txtPassword, Qt::Key_Return);
         },
         false},
        {"Esc", [](FVBLogon &f) { QTest::keyClick(f.txtUserName, Qt::Key_Escape); }, true},
        {"the close box", [](FVBLogon &f) { f.close(); }, true},
    };
    // One form for all: OK after an earlier Cancel reads false again.
    FVBLogon form;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShowAndDo(form, c.act);
        EXPECT_EQ(form.IsCanceled(), c.isCanceled);
    }
}

TEST(FVBLogon, KeepsTheTypedTextsAndHidesThePassword)
{
    FVBLogon form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Logon"));
    EXPECT_EQ(form.Frame1->title(), QStringLiteral("User Name"));
    EXPECT_EQ(form.Frame2->title(), QStringLiteral("Password"));
    EXPECT_EQ(form.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.UserName(), QString());
    EXPECT_EQ(form.Password(), QString());
    ShowAndDo(form, [](FVBLogon &f) {
        QTest::keyClicks(f.txtUserName, QStringLiteral("dana"));
        QTest::keyClicks(f.txtPassword, QStringLiteral("s3cret"));
        f.cmdOK->click();
    });
    EXPECT_EQ(form.UserName(), QStringLiteral("dana"));
    EXPECT_EQ(form.Password(), QStringLiteral("s3cret"));
    // Left, top, width and height in twips. At 15 twips to the pixel, 144 is 9.6 pixels, which is
    // why the check allows a pixel either way.
    ExpectTwips(form.cmdOK, 144, 1512, 1140, 390);
    ExpectTwips(form.txtPassword, 72, 180, 2328, 345);
}

TEST(FVBLogon, InstalledAsTheFormReadersLoad)
{
    InstallLogonForm();
    const std::unique_ptr<VBLogonForm> form = VBLogon::Load();
    EXPECT_NE(dynamic_cast<FVBLogon *>(form.get()), nullptr);
    // The factory outlives this test, so it is taken out again; Load then has nothing to build
    // with and gives null.
    VBLogon::SetFactory(nullptr);
    EXPECT_EQ(VBLogon::Load(), nullptr);
}

// The dialog names the database that asks under its buttons, by the file's name, a long one
// shortened in the middle; the tip gives the whole path.
TEST(FVBLogon, NamesTheDatabaseThatAsks)
{
    const struct
    {
        const char *name;
        QString file;
        // Empty where the shortened text depends on the font; then only its start, end and width
        // are checked.
        QString line;
    } cases[] = {
        {"short name", "/srv/act/team.dbf", "Database: team.dbf"},
        {"long name", "/srv/act/the shared contact database of the whole autumn team.dbf", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FVBLogon form;
        form.SetDatabase(c.file);
        EXPECT_EQ(form.lblDatabase->toolTip(), c.file);
        const QString line = form.lblDatabase->text();
        if (!c.line.isEmpty())
            EXPECT_EQ(line, c.line);
        EXPECT_TRUE(line.startsWith("Database: t")) << line.toStdString();
        EXPECT_TRUE(line.endsWith(".dbf")) << line.toStdString();
        EXPECT_LE(form.lblDatabase->fontMetrics().horizontalAdvance(line),
                  form.lblDatabase->width());
        EXPECT_TRUE(form.rect().contains(form.lblDatabase->geometry()));
    }
}

// The dialog stands over the active window and so stays out of the task bar.
TEST(FVBLogon, StandsOverTheActiveWindow)
{
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    FVBLogon form;
    const QWindow *owner = nullptr;
    ShowAndDo(form, [&](FVBLogon &f) {
        // Read while the dialog is up, since a widget may have no window handle before it is
        // shown.
        owner = f.windowHandle()->transientParent();
        f.cmdCancel->click();
    });
    EXPECT_EQ(owner, main.windowHandle());
}

} // namespace
