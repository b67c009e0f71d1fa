/*
 * Exercises CVBPropSheet, the logic behind a settings dialog: captions and states of OK, Cancel
 * and Apply, the dirty and cancelled flags, starting tabs, font labels and lookup by tag.
 * SettingsDialog wires a text box to OnChangeTextBox, so text set by the program and text typed by
 * a user arrive the same way. The loading flag alone separates them: it has to be raised before a
 * fill and lowered after it, and InitCommandButtons then resets the buttons.
 */
#include "CVBPropSheet.h"
#include "UiTestSupport.h"
#include "VBControlArray.h"
#include "VBTabStripControl.h"

#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

// A settings dialog as the program builds one: a text box whose every change is user input,
// OK, Cancel and Apply, and a fill routine that raises IsLoadingControls.
struct SettingsDialog
{
    SettingsDialog()
    {
        ok = new QPushButton(QStringLiteral("&OK"), &dialog);
        cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        apply = new QPushButton(QStringLiteral("&Apply"), &dialog);
        edit = new QLineEdit(&dialog);
        // The signal textChanged also fires for setText, which lets the tests stand in for typing
        // with a plain setText call.
        QObject::connect(edit, &QLineEdit::textChanged, [this] { sheet.OnChangeTextBox(0); });
        sheet.SetIsLoadingControls(true);
        sheet.LoadControls(&dialog, ok, cancel, apply, nullptr, nullptr, VBVariant());
        sheet.SetIsLoadingControls(false);
    }

    void Fill(const QString &value)
    {
        sheet.SetIsLoadingControls(true);
        edit->setText(value);
        sheet.SetIsLoadingControls(false);
        // Called after the flag is lowered, this brings back the opening state even when an Apply
        // has changed the captions before.
        sheet.InitCommandButtons();
    }

    // OK caption, then whether OK, Cancel and Apply are enabled.
    QString Buttons() const
    {
        // A bool becomes 1 or 0 here, so "OK 110" means that OK and Cancel are enabled and Apply
        // is not.
        return QStringLiteral("%1 %2%3%4")
            .arg(ok->text())
            .arg(ok->isEnabled())
            .arg(cancel->isEnabled())
            .arg(apply->isEnabled());
    }

    QDialog dialog;
    QPushButton *ok, *cancel, *apply;
    QLineEdit *edit;
    CVBPropSheet sheet;
};

TEST(CVBPropSheetTest, FillingIsNoUserInput)
{
    SettingsDialog d;
    // The button was created as "&OK", so the caption without its ampersand shows that loading the
    // controls sets the text itself.
    EXPECT_EQ(d.Buttons(), QStringLiteral("OK 110"));
    d.Fill("from the settings");
    EXPECT_EQ(d.Buttons(), QStringLiteral("OK 110"));
    d.edit->setText("typed");
    EXPECT_EQ(d.Buttons(), QStringLiteral("OK 111"));
}

TEST(CVBPropSheetTest, ApplyTurnsOKIntoCloseUntilTheNextFill)
{
    SettingsDialog d;
    d.edit->setText("typed");
    d.sheet.OnClickApply();
    EXPECT_EQ(d.Buttons(), QStringLiteral("Close 100"));
    // The dirty flag tells the caller that settings were applied since the last fill, not that an
    // edit is still waiting. That is why it stays set here, with Apply disabled again.
    EXPECT_TRUE(d.sheet.IsDirty());
    d.edit->setText("typed again");
    EXPECT_EQ(d.Buttons(), QStringLiteral("Close 101"));
    EXPECT_TRUE(d.sheet.IsDirty());
    EXPECT_FALSE(d.sheet.IsCanceled);

    d.Fill("re-opened");
    EXPECT_EQ(d.Buttons(), QStringLiteral("OK 110"));
    EXPECT_FALSE(d.sheet.IsDirty());
}

TEST(CVBPropSheetTest, OKAndCancelEndTheModalDialog)
{
    SettingsDialog d;
    // The call exec() blocks in its own event loop, so the click is queued beforehand and runs
    // once that loop has started.
    QTimer::singleShot(0, [&] { d.sheet.OnClickOk(); });
    d.dialog.exec();
    EXPECT_TRUE(d.sheet.IsDirty()); // OK applies, also without an edit
    EXPECT_FALSE(d.sheet.IsCanceled);
    EXPECT_TRUE(d.dialog.isHidden());

    // The same dialog is used again, so the fill has to clear the dirty flag left by OK; otherwise
    // the Cancel round would look applied.
    d.Fill("re-opened");
    QTimer::singleShot(0, [&] { d.sheet.OnClickCancel(); });
    d.dialog.exec();
    EXPECT_TRUE(d.sheet.IsCanceled);
    EXPECT_FALSE(d.sheet.IsDirty());
    EXPECT_TRUE(d.dialog.isHidden());
}

TEST(CVBPropSheetTest, LoadControlsSelectsTheStartingTab)
{
    QDialog dialog;
    QPushButton ok, cancel, apply;
    auto *strip = new VBTabStripControl(&dialog);
    strip->AddTab("General", "General");
    strip->AddTab("Export", "Export");
    VBControlArray pages;
    pages.Load(0, new QWidget(&dialog));
    pages.Load(1, new QWidget(&dialog));
    CVBPropSheet sheet;
    QObject::connect(strip, &VBTabStripControl::Click,
                     [&] { sheet.OnClickTabStrip(strip, &pages); });

    sheet.LoadControls(&dialog, &ok, &cancel, &apply, nullptr, &pages, VBVariant("Export"));
    EXPECT_EQ(strip->SelectedIndex(), 1); // no strip given: no tabs set up
    EXPECT_EQ(ok.text(), QStringLiteral("OK"));

    sheet.LoadControls(&dialog, &ok, &cancel, &apply, strip, &pages, VBVariant("Export"));
    // Tabs count from 1 and pages from 0, so tab 2 goes with pages.Item(1).
    EXPECT_EQ(strip->SelectedIndex(), 2);
    // Raising a widget moves it to the end of its parent's list of children, so the last child is
    // the page on top.
    EXPECT_EQ(dialog.children().last(), pages.Item(1));
}

// The label names the family the system draws the font in, as fontconfig chooses it for the
// family asked for, which may be one the system does not have.
TEST(CVBPropSheetTest, FontLabelDescribesTheFont)
{
    // The expected texts write 8.25 with a point, which other regional settings could turn into a
    // comma.
    PinUSRegional();
    struct Case
    {
        const char *family;
        double size;
        bool bold, italic, strike, underline;
        const char *expected;
    };
    // The flags stand in the order bold, italic, strike, underline, and their letters follow in
    // that order. The second row sets the first and the last, giving "B, U".
    const Case cases[] = {
        {"DejaVu Sans", 8.25, false, false, false, false, ", 8.25"},
        {"MS Sans Serif", 10, true, false, false, true, ", 10, B, U"},
        {"Liberation Serif", 12, true, true, true, true, ", 12, B, I, S, U"},
    };
    CVBPropSheet sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.family, c.size, c.bold, c.italic, c.strike, c.underline));
        QProcess match;
        // The expected family is asked from fontconfig at run time, because the substitute for a
        // family that is not installed differs between systems.
        match.start(
            QStringLiteral("fc-match"),
            {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), QString::fromUtf8(c.family)});
        ASSERT_TRUE(match.waitForFinished(10000));
        const QString drawnIn = QString::fromUtf8(match.readAllStandardOutput()).trimmed();
        ASSERT_FALSE(drawnIn.isEmpty());
        QFont font(QString::fromUtf8(c.family));
        font.setPointSizeF(c.size);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        font.setStrikeOut(c.strike);
        font.setUnderline(c.underline);
        EXPECT_EQ(sheet.FontLabel(font), drawnIn + QString::fromUtf8(c.expected));
    }
}

TEST(CVBPropSheetTest, ControlsAreFoundByTag)
{
    QWidget form;
    VBControlArray boxes;
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit(&form);
        // Boxes 1 and 2 share the tag "Mileage", so the lookup has to return the first match, box
        // 1.
        box->setProperty("Tag", i == 0 ? QStringLiteral("Rate") : QStringLiteral("Mileage"));
        boxes.Load(i, box);
    }
    CVBPropSheet sheet;
    ReportRecorder log(sheet.VBObj());
    EXPECT_EQ(sheet.GetControlFromArrayByTag(boxes, "Mileage"), boxes.Item(1));
    // Tags compare with case. A miss gives null and one report, so callers must be ready for a
    // null control.
    EXPECT_EQ(sheet.GetControlFromArrayByTag(boxes, "mileage"), nullptr);
    EXPECT_EQ(log.entries, QStringList({"assert:GetControlFromArrayByTag"}));
}

} // namespace
