#include "TestSupport.h"
#include "VBDTPickerControl.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// How the user gets into the field before typing, and how typing ends.
enum class Into { Tab, SelectAll };
enum class End { Return, LeaveField, Escape };

struct TypedCase
{
    const char *name;
    QLocale::Language language;
    QLocale::Territory territory;
    Into into;
    QString typed;
    End end;
    QDate expected;
};

// A form with the field, showing 15-Dec-26 as the main window does, and a box after it to
// which focus can move.
struct PickerForm
{
    explicit PickerForm(const QLocale &locale)
    {
        auto *layout = new QVBoxLayout(&form);
        picker = new VBDTPickerControl(&form);
        picker->setLocale(locale);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd-MMM-yy"));
        picker->setDate(QDate(2026, 12, 15));
        next = new QLineEdit(&form);
        layout->addWidget(picker);
        layout->addWidget(next);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QDate Type(Into into, const QString &text, End end)
    {
        next->setFocus(Qt::OtherFocusReason);
        picker->setFocus(Qt::TabFocusReason);
        if (into == Into::SelectAll)
            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker, text);
        switch (end) {
        case End::Return:
            QTest::keyClick(picker, Qt::Key_Return);
            break;
        case End::LeaveField:
            next->setFocus(Qt::TabFocusReason);
            break;
        case End::Escape:
            QTest::keyClick(picker, Qt::Key_Escape);
            break;
        }
        return picker->date();
    }

    QWidget form;
    VBDTPickerControl *picker;
    QLineEdit *next;
};

// Dates typed whole, in the shown format and in the regional short format, worked out by hand.
// The field shows 15-Dec-26 before each; today is that day.
TEST(VBDTPickerControlTest, ATypedDateIsTheDateTyped)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    constexpr auto US = QLocale::UnitedStates;
    constexpr auto English = QLocale::English;
    const QDate before(2026, 12, 15);
    const QDate sep1(2026, 9, 1);
    const TypedCase cases[] = {
        {"shown format, tabbed in", English, US, Into::Tab, "01-Sep-26", End::Return, sep1},
        {"shown format, all selected", English, US, Into::SelectAll, "01-Sep-26", End::Return,
         sep1},
        {"shown format without separators", English, US, Into::Tab, "01Sep26", End::Return, sep1},
        {"shown format, taken on leaving", English, US, Into::Tab, "01-Sep-26", End::LeaveField,
         sep1},
        {"shown format, four-digit year", English, US, Into::Tab, "1-Sep-2026", End::Return, sep1},
        {"month named in full, any case", English, US, Into::Tab, "1 SEPTEMBER 1999", End::Return,
         QDate(1999, 9, 1)},
        {"US short format, month first", English, US, Into::Tab, "9/1/2026", End::Return, sep1},
        {"US short format, two-digit year", English, US, Into::Tab, "9/1/97", End::Return,
         QDate(1997, 9, 1)},
        {"British short format, day first", English, QLocale::UnitedKingdom, Into::Tab,
         "01/09/2026", End::Return, sep1},
        {"German short format", QLocale::German, QLocale::Germany, Into::Tab, "01.09.2026",
         End::Return, sep1},
        {"year left off: the shown year", English, US, Into::Tab, "3-Mar", End::Return,
         QDate(2026, 3, 3)},
        {"day left off: the shown month and year", English, US, Into::Tab, "20", End::Return,
         QDate(2026, 12, 20)},
        {"no such day keeps the date", English, US, Into::Tab, "31-Feb-26", End::Return, before},
        {"no date keeps the date", English, US, Into::Tab, "soon", End::Return, before},
        {"no thirteenth month", English, QLocale::UnitedKingdom, Into::Tab, "01/13/2026",
         End::Return, before},
        {"Escape keeps the date", English, US, Into::Tab, "01-Sep-26", End::Escape, before},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.name);
        PickerForm f(QLocale(c.language, c.territory));
        EXPECT_EQ(f.Type(c.into, c.typed, c.end), c.expected);
        // The field shows the date it holds, in its format.
        EXPECT_EQ(f.picker->text(), f.picker->locale().toString(c.expected, "dd-MMM-yy"));
    }
}

// A year of two digits lies from 80 years before this year to 19 after it.
TEST(VBDTPickerControlTest, ATwoDigitYearFallsInTheHundredYearsAroundThisYear)
{
    const struct
    {
        const char *name;
        int thisYear;
        const char *typed;
        int year;
    } cases[] = {
        {"this year", 2026, "15-Sep-26", 2026},
        {"19 years on", 2026, "15-Sep-45", 2045},
        {"20 years on is 80 years back", 2026, "15-Sep-46", 1946},
        {"the last century", 2026, "15-Sep-97", 1997},
        {"next century from late in this one", 2090, "15-Sep-09", 2109},
        {"late in this century, 80 years back", 2090, "15-Sep-10", 2010},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FixedClock clock(QDateTime(QDate(c.thisYear, 12, 15), QTime(10, 0)));
        PickerForm f(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(f.Type(Into::Tab, c.typed, End::Return), QDate(c.year, 9, 15)) << c.typed;
    }
}

// Typing replaces the date only when it ends: until then the date and its signal stay, and the
// box shows what was typed.
TEST(VBDTPickerControlTest, TheDateChangesWhenTypingEnds)
{
    PickerForm f(QLocale(QLocale::English, QLocale::UnitedStates));
    QList<QDate> changes;
    QObject::connect(f.picker, &QDateEdit::dateChanged, [&](QDate d) { changes << d; });
    f.next->setFocus(Qt::OtherFocusReason);
    f.picker->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.picker, "01-Sep-2");
    EXPECT_EQ(f.picker->text(), "01-Sep-2");
    EXPECT_EQ(f.picker->date(), QDate(2026, 12, 15));
    // A typo mended with Backspace.
    QTest::keyClick(f.picker, Qt::Key_7);
    QTest::keyClick(f.picker, Qt::Key_Backspace);
    QTest::keyClick(f.picker, Qt::Key_6);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(f.picker->text(), "01-Sep-26");
    // Return tells the date again, as the field always does.
    QTest::keyClick(f.picker, Qt::Key_Return);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.count(QDate(2026, 9, 1)), changes.size());
}

} // namespace
