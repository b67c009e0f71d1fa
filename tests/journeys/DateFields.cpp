#include "Journey.h"

#include "VBTreeViewControl.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// The date fields under the keyboard of a day-first region, every key coming through the X
// server as the user's keyboard sends it: a capital letter comes with a Shift press of its own,
// which Qt's synthetic keys never send.
class DateFieldJourney : public Journey
{
protected:
    void SetUp() override
    {
        m_localeBefore = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Journey::SetUp();
    }
    void TearDown() override
    {
        Journey::TearDown();
        QLocale::setDefault(m_localeBefore);
    }

    // Clicks into the field and selects all its text, as the user starts a new date.
    void IntoField(QDateEdit *field)
    {
        Click(field);
        Keys({QStringLiteral("ctrl+a")});
    }
    // Keys by their X names, pressed and released one after another.
    void Keys(const QStringList &keys)
    {
        XDoTool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} +
            keys);
    }
    void Type(const QString &sText)
    {
        XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                 QStringLiteral("--"), sText});
    }
    // Selects all, types the text and ends with Return.
    void TypeDate(QDateEdit *field, const QString &sText)
    {
        IntoField(field);
        Type(sText);
        Keys({QStringLiteral("Return")});
    }

private:
    static void XDoTool(const QStringList &args)
    {
        // The keys go to the window that has the keyboard, as the user's do.
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << "xdotool did not run";
        Settle(100);
    }

    QLocale m_localeBefore;
};

// Every key in both date fields is safe: modifiers alone, function keys and Insert while a date
// is half typed, capital and small month names, the region's short form, and a text that is no
// date, which keeps the date and says why in the status bar.
TEST_F(DateFieldJourney, J21_EveryKeyInTheDateFieldsIsSafe)
{
    FVBMDIOLBill &w = Start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, kDeadlineMs));
    auto *start = w.findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
    auto *end = w.findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"));
    ASSERT_TRUE(start && end);
    // Keys that type nothing, in a field as it shows its date and in one with a character typed;
    // the text box takes none of them, and the typed text stays until Escape. What is copied is
    // pasted back.
    const QStringList loneKeys = {
        QStringLiteral("shift"),       QStringLiteral("ctrl"),         QStringLiteral("super"),
        QStringLiteral("F1"),          QStringLiteral("F10"),          QStringLiteral("Insert"),
        QStringLiteral("ctrl+Insert"), QStringLiteral("shift+Insert"), QStringLiteral("ctrl+shift"),
        QStringLiteral("Home"),        QStringLiteral("End"),          QStringLiteral("Left"),
        QStringLiteral("Right")};
    for (QDateEdit *field : {start, end}) {
        const QDate before = field->date();
        const std::string name = field->objectName().toStdString();
        IntoField(field);
        Keys(loneKeys);
        EXPECT_EQ(field->date(), before) << name;
        IntoField(field);
        Type(QStringLiteral("0"));
        // F4 opens the calendar only when nothing is typed.
        Keys(loneKeys + QStringList{QStringLiteral("F4")});
        Shot(field->objectName() + QStringLiteral("-keys-while-typing"));
        EXPECT_TRUE(field->hasFocus()) << name;
        Keys({QStringLiteral("Escape")});
        EXPECT_EQ(field->date(), before) << name;
        // Alt takes the keyboard to the menu bar, the menu key opens the text's menu: typing
        // ends, and "0" is no date.
        for (const QString &key : {QStringLiteral("alt"), QStringLiteral("Menu")}) {
            IntoField(field);
            Type(QStringLiteral("0"));
            // The menu runs until it is closed: the user looks and leaves with Escape meanwhile.
            bool isLeft = false;
            QTimer::singleShot(500, field, [&] {
                Shot(field->objectName() + u'-' + key);
                Keys({QStringLiteral("Escape")});
                isLeft = true;
            });
            Keys({key});
            EXPECT_TRUE(WaitUntil([&] { return isLeft; }, 5000)) << name;
            EXPECT_EQ(field->date(), before) << name;
            EXPECT_TRUE(w.StatusPanelText(QStringLiteral("Status")).contains(u"\"0\""))
                << w.StatusPanelText(QStringLiteral("Status")).toStdString();
        }
    }

    // The form the fields show, in either case; the end first, so the start never passes it.
    TypeDate(end, QStringLiteral("31-dec-30"));
    EXPECT_EQ(end->date(), QDate(2030, 12, 31));
    TypeDate(start, QStringLiteral("01-Sep-26"));
    EXPECT_EQ(start->date(), QDate(2026, 9, 1));
    Shot(QStringLiteral("shown-form-typed"));

    // The region's short form, day first, with a year of two digits or four.
    TypeDate(start, QStringLiteral("2/9/26"));
    EXPECT_EQ(start->date(), QDate(2026, 9, 2));
    TypeDate(end, QStringLiteral("1/10/2030"));
    EXPECT_EQ(end->date(), QDate(2030, 10, 1));
    Shot(QStringLiteral("short-form-typed"));

    // A text that is no date keeps the date, and the status bar says why, without a box.
    TypeDate(start, QStringLiteral("31-Feb-26"));
    EXPECT_EQ(start->date(), QDate(2026, 9, 2));
    EXPECT_TRUE(WaitUntil([&] {
        return w.StatusPanelText(QStringLiteral("Status")).contains("31-Feb-26");
    })) << w.StatusPanelText(QStringLiteral("Status")).toStdString();
    const QString notice = w.StatusPanelText(QStringLiteral("Status"));
    EXPECT_TRUE(notice.contains(QStringLiteral("Start Date"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("February 2026 has no day 31")))
        << notice.toStdString();
    Shot(QStringLiteral("no-date-told"));
    // The next date read takes the notice away.
    TypeDate(start, QStringLiteral("3/9/26"));
    EXPECT_EQ(start->date(), QDate(2026, 9, 3));
    EXPECT_TRUE(WaitUntil(
        [&] { return !w.StatusPanelText(QStringLiteral("Status")).contains("31-Feb-26"); }));
    Shot(QStringLiteral("notice-gone"));

    // The run's settings reach the file.
    Exit();
    QFile ini(SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray saved = ini.readAll();
    EXPECT_TRUE(saved.contains("dStart=2026-09-03")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("dEnd=2030-10-01")) << saved.toStdString();
}

// The date range by the keyboard alone from the program's start: Tab reaches the start date, a
// date typed whole and Tab go on to the end date and from there to the category filter, and the
// Load Data menu, opened by its key, reads the range typed.
TEST_F(DateFieldJourney, J22_BothDatesTypedByTheKeyboardAloneAreLoaded)
{
    FVBMDIOLBill &w = Start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, kDeadlineMs));
    auto *start = w.findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
    auto *end = w.findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"));
    auto *categories = w.findChild<QWidget *>(QStringLiteral("CommandCategories"));
    ASSERT_TRUE(start && end && categories);
    // Wherever the keyboard is at the start, Tab goes round to the start date.
    for (int i = 0; i < 8 && !start->hasFocus(); ++i)
        Keys({QStringLiteral("Tab")});
    ASSERT_TRUE(start->hasFocus()) << "Tab does not reach the start date";
    Type(QStringLiteral("01-Sep-26"));
    Keys({QStringLiteral("Tab")});
    EXPECT_TRUE(end->hasFocus()) << "Tab stayed in the start date";
    Type(QStringLiteral("31-Oct-26"));
    Keys({QStringLiteral("Tab")});
    EXPECT_TRUE(categories->hasFocus()) << "Tab stayed in the end date";
    EXPECT_EQ(start->date(), QDate(2026, 9, 1));
    EXPECT_EQ(end->date(), QDate(2026, 10, 31));
    Shot(QStringLiteral("dates-typed"));

    Keys({QStringLiteral("alt+l")});
    ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
        << "Alt+L opened no menu";
    Shot(QStringLiteral("load-menu"));
    Keys({QStringLiteral("l")});
    ASSERT_TRUE(WaitUntil([&] {
        return !w.IsBusy() && w.VBQuorvelLoadData()->State().Loaded.IsLoaded;
    })) << "the load did not end";
    Shot(QStringLiteral("loaded"));
    const CVBQuorvelLoadState::LoadedFor &loaded = w.VBQuorvelLoadData()->State().Loaded;
    EXPECT_EQ(loaded.DateStart.ToDate().Date(), QDate(2026, 9, 1));
    EXPECT_EQ(loaded.DateEnd.ToDate().Date(), QDate(2026, 10, 31));
    // The loaded data is what the fields ask for: no notice of another range for the next load.
    EXPECT_TRUE(w.StatusPanelText(QStringLiteral("NextLoad")).isEmpty())
        << w.StatusPanelText(QStringLiteral("NextLoad")).toStdString();
    EXPECT_GT(Explorer().TreeViewMain()->topLevelItemCount(), 0);
    // The keyboard is back where it was when the load began.
    EXPECT_TRUE(categories->hasFocus()) << "the keyboard did not come back after the load";
    Exit();
}

} // namespace
