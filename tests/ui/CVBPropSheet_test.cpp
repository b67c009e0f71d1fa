#include "CVBPropSheet.h"
#include "UiTestSupport.h"
#include "VBControlArray.h"
#include "VBTabStripControl.h"

#include <QDialog>
#include <QFont>
#include <QLineEdit>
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
        sheet.InitCommandButtons();
    }

    // OK caption, then whether OK, Cancel and Apply are enabled.
    QString Buttons() const
    {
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
    QTimer::singleShot(0, [&] { d.sheet.OnClickOk(); });
    d.dialog.exec();
    EXPECT_TRUE(d.sheet.IsDirty()); // OK applies, also without an edit
    EXPECT_FALSE(d.sheet.IsCanceled);
    EXPECT_TRUE(d.dialog.isHidden());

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
    EXPECT_EQ(strip->SelectedIndex(), 2);
    EXPECT_EQ(dialog.children().last(), pages.Item(1));
}

TEST(CVBPropSheetTest, FontLabelDescribesTheFont)
{
    PinUSRegional();
    struct Case
    {
        double size;
        bool bold, italic, strike, underline;
        const char *expected;
    };
    const Case cases[] = {
        {8.25, false, false, false, false, "Arial, 8.25"},
        {10, true, false, false, true, "Arial, 10, B, U"},
        {12, true, true, true, true, "Arial, 12, B, I, S, U"},
    };
    CVBPropSheet sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.size, c.bold, c.italic, c.strike, c.underline));
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(c.size);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        font.setStrikeOut(c.strike);
        font.setUnderline(c.underline);
        EXPECT_EQ(sheet.FontLabel(font), QString::fromUtf8(c.expected));
    }
}

TEST(CVBPropSheetTest, ControlsAreFoundByTag)
{
    QWidget form;
    VBControlArray boxes;
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit(&form);
        box->setProperty("Tag", i == 0 ? QStringLiteral("Rate") : QStringLiteral("Mileage"));
        boxes.Load(i, box);
    }
    CVBPropSheet sheet;
    ReportRecorder log(sheet.VBObj());
    EXPECT_EQ(sheet.GetControlFromArrayByTag(boxes, "Mileage"), boxes.Item(1));
    EXPECT_EQ(sheet.GetControlFromArrayByTag(boxes, "mileage"), nullptr);
    EXPECT_EQ(log.entries, QStringList({"assert:GetControlFromArrayByTag"}));
}

} // namespace
