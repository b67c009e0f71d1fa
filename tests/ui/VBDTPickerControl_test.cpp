#include "TestSupport.h"
#include "VBDTPickerControl.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// How the user gets into the field before typing, and how typing ends.
enum class Into { Tab, SelectAll };
enum class End { Return, LeaveField, Tab, BackTab, Escape };

struct TypedCase
{
    const char *name;
    QLocale::Language language;
    QLocale::Territory territory;
    Into into;
    QString typed;
    End end;
    QDate expected;
    // What the field says when typing ends; empty when the text is the date it shows.
    QString notice;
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
        QObject::connect(picker, &VBDTPickerControl::TypedTextRead,
                         [this](const QString &sNotice) { notices << sNotice; });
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
        notices.clear();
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
        case End::Tab:
            QTest::keyClick(picker, Qt::Key_Tab);
            break;
        case End::BackTab:
            QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case End::Escape:
            QTest::keyClick(picker, Qt::Key_Escape);
            break;
        }
        return picker->date();
    }

    // Before the form, which tells of a text left typed as it goes.
    QStringList notices;
    QWidget form;
    VBDTPickerControl *picker;
    QLineEdit *next;
};

// Dates typed whole, in the shown format and in the regional short format, worked out by hand,
// and what the field says of a text it cannot take. The field shows 15-Dec-26 before each;
// today is that day.
TEST(VBDTPickerControlTest, ATypedDateIsTheDateTypedOrTheFieldSaysWhyNot)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    constexpr auto US = QLocale::UnitedStates;
    constexpr auto UK = QLocale::UnitedKingdom;
    constexpr auto English = QLocale::English;
    const QDate before(2026, 12, 15);
    const QDate sep1(2026, 9, 1);
    const QString usForms =
        QStringLiteral("; type it as 15-Dec-26, 12/15/26 or 2026-12-15; the date stays 15-Dec-26.");
    const QString ukForms = QStringLiteral(
        "; type it as 15-Dec-26, 15/12/2026 or 2026-12-15; the date stays 15-Dec-26.");
    const TypedCase cases[] = {
        {"shown format, tabbed in", English, US, Into::Tab, "01-Sep-26", End::Return, sep1},
        {"shown format, all selected", English, US, Into::SelectAll, "01-Sep-26", End::Return,
         sep1},
        {"shown format, small letters", English, US, Into::Tab, "01-sep-26", End::Return, sep1},
        {"shown format, capitals", English, US, Into::Tab, "01-SEP-26", End::Return, sep1},
        {"shown format without separators", English, US, Into::Tab, "01Sep26", End::Return, sep1},
        {"shown format, taken on leaving", English, US, Into::Tab, "01-Sep-26", End::LeaveField,
         sep1},
        {"shown format, taken by Tab", English, US, Into::SelectAll, "01-Sep-26", End::Tab, sep1},
        {"short format, taken by Shift+Tab", English, UK, Into::Tab, "1/9/26", End::BackTab, sep1},
        {"no such day, told on Tab", English, US, Into::Tab, "31-Feb-26", End::Tab, before,
         "\"31-Feb-26\" is not a date (February 2026 has no day 31)" + usForms},
        {"shown format, four-digit year", English, US, Into::Tab, "1-Sep-2026", End::Return, sep1},
        {"month named in full, any case", English, US, Into::Tab, "1 SEPTEMBER 1999", End::Return,
         QDate(1999, 9, 1)},
        {"US short format, month first", English, US, Into::Tab, "9/1/2026", End::Return, sep1},
        {"US short format, two-digit year", English, US, Into::Tab, "9/1/97", End::Return,
         QDate(1997, 9, 1)},
        {"British short format, day first", English, UK, Into::Tab, "01/09/2026", End::Return,
         sep1},
        {"British, day first, one digit each", English, UK, Into::Tab, "1/9/26", End::Return, sep1},
        {"British, day first, four-digit year", English, UK, Into::SelectAll, "1/9/2026",
         End::LeaveField, sep1},
        {"British, shown format in small letters", English, UK, Into::Tab, "01-sep-26", End::Return,
         sep1},
        {"German short format", QLocale::German, QLocale::Germany, Into::Tab, "01.09.2026",
         End::Return, sep1},
        {"year left off: the shown year", English, US, Into::Tab, "3-Mar", End::Return,
         QDate(2026, 3, 3)},
        {"day left off: the shown month and year", English, US, Into::Tab, "20", End::Return,
         QDate(2026, 12, 20)},
        {"no such day keeps the date and says why", English, US, Into::Tab, "31-Feb-26",
         End::Return, before,
         "\"31-Feb-26\" is not a date (February 2026 has no day 31)" + usForms},
        {"no such day in the short format", English, UK, Into::Tab, "31/4/26", End::LeaveField,
         before, "\"31/4/26\" is not a date (April 2026 has no day 31)" + ukForms},
        {"no day 0", English, US, Into::Tab, "0", End::Return, before,
         "\"0\" is not a date (there is no day 0)" + usForms},
        {"no thirteenth month", English, UK, Into::Tab, "01/13/2026", End::Return, before,
         "\"01/13/2026\" is not a date (there is no month 13)" + ukForms},
        {"no such month name", English, US, Into::Tab, "01-Sepx-26", End::Return, before,
         "\"01-Sepx-26\" is not a date (\"Sepx\" names no month)" + usForms},
        {"no date at all: how to type one", English, UK, Into::Tab, "soon", End::Return, before,
         "\"soon\" is not a date" + ukForms},
        {"too many parts", English, UK, Into::Tab, "1/9/2026/5", End::Return, before,
         "\"1/9/2026/5\" is not a date" + ukForms},
        {"Escape keeps the date and says nothing", English, US, Into::Tab, "31-Feb-26", End::Escape,
         before},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.name);
        PickerForm f(QLocale(c.language, c.territory));
        EXPECT_EQ(f.Type(c.into, c.typed, c.end), c.expected);
        // The field shows the date it holds, in its format; Return leaves a text it does not
        // take in the box, to be mended.
        const bool isKept = c.end == End::Return && !c.notice.isEmpty();
        EXPECT_EQ(f.picker->text(),
                  isKept ? c.typed : f.picker->locale().toString(c.expected, "dd-MMM-yy"));
        EXPECT_EQ(f.notices, QStringList{c.notice});
    }
}

// A field left empty keeps its date and says so; a date beyond the field's range is told and
// not taken: Return leaves it in the box to be mended, leaving the field keeps the date.
TEST(VBDTPickerControlTest, AnEmptyTextOrADateOutOfRangeIsTold)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    PickerForm f(QLocale(QLocale::English, QLocale::UnitedStates));
    f.next->setFocus(Qt::OtherFocusReason);
    f.picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.picker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.picker, Qt::Key_Backspace);
    QTest::keyClick(f.picker, Qt::Key_Return);
    EXPECT_EQ(f.picker->date(), QDate(2026, 12, 15));
    EXPECT_EQ(f.notices, QStringList{"No date was typed; the date stays 15-Dec-26."});

    f.picker->setDateRange(QDate(2026, 12, 1), QDate(2026, 12, 31));
    const QString late = "05-Jan-27 is after 31-Dec-26, the latest date this field takes; the "
                         "date stays 15-Dec-26.";
    EXPECT_EQ(f.Type(Into::SelectAll, "5-Jan-27", End::Return), QDate(2026, 12, 15));
    EXPECT_EQ(f.picker->text(), "5-Jan-27");
    EXPECT_EQ(f.notices, QStringList{late});
    // Mended in the box: the date typed over the kept text is taken.
    QTest::keyClicks(f.picker, "24-Dec-26");
    QTest::keyClick(f.picker, Qt::Key_Return);
    EXPECT_EQ(f.picker->date(), QDate(2026, 12, 24));
    EXPECT_EQ(f.notices, (QStringList{late, QString()}));

    EXPECT_EQ(f.Type(Into::SelectAll, "30-Nov-26", End::Tab), QDate(2026, 12, 24));
    EXPECT_EQ(f.picker->text(), "24-Dec-26");
    EXPECT_EQ(f.notices, QStringList{"30-Nov-26 is before 01-Dec-26, the earliest date this "
                                     "field takes; the date stays 24-Dec-26."});
}

// The first and the last date of a field's range, typed exactly, are taken as any date inside
// it is, in the shown format, the region's and the ISO form.
TEST(VBDTPickerControlTest, TheBoundsOfTheRangeTypedExactlyAreTaken)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    PickerForm f(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDate first(2026, 12, 1);
    const QDate last(2026, 12, 31);
    f.picker->setDateRange(first, last);
    const struct
    {
        const char *typed;
        End end;
        QDate expected;
    } cases[] = {
        {"31-Dec-26", End::Return, last},      {"01-Dec-26", End::Return, first},
        {"12/31/2026", End::Tab, last},        {"12/1/26", End::LeaveField, first},
        {"2026-12-31", End::LeaveField, last}, {"2026-12-01", End::Tab, first},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(f.Type(Into::SelectAll, QString::fromLatin1(c.typed), c.end), c.expected);
        EXPECT_EQ(f.picker->text(), c.expected.day() == 1 ? "01-Dec-26" : "31-Dec-26");
        EXPECT_EQ(f.notices, QStringList{QString()});
    }
}

// The ISO form and the region's short date with the month as a number are read in every
// region, with a year of two digits or four; in a region that names the month in its short
// date, the numbers come in its order. A text in no such form says which forms the field reads.
TEST(VBDTPickerControlTest, TheIsoFormAndTheRegionsNumericDateAreRead)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale c = QLocale::c();
    const QDate sep15(2026, 9, 15);
    const QString usForms =
        "; type it as 15-Dec-26, 12/15/26 or 2026-12-15; the date stays 15-Dec-26.";
    const struct
    {
        const char *name;
        QLocale locale;
        QString typed;
        QDate expected;
        QString notice;
    } cases[] = {
        {"US, ISO", us, "2026-09-15", sep15},
        {"US, month first", us, "9/15/26", sep15},
        {"US, day first is no month",
         us,
         "15/9/26",
         {},
         "\"15/9/26\" is not a date (there is no month 15)" + usForms},
        {"US, dots, day first is no month",
         us,
         "15.09.2026",
         {},
         "\"15.09.2026\" is not a date (there is no month 15)" + usForms},
        {"US, ISO, no such day",
         us,
         "2026-02-30",
         {},
         "\"2026-02-30\" is not a date (February 2026 has no day 30)" + usForms},
        {"UK, ISO", uk, "2026-09-15", sep15},
        {"UK, slashes", uk, "15/9/26", sep15},
        {"UK, dashes", uk, "15-9-26", sep15},
        {"German, ISO", de, "2026-09-15", sep15},
        {"German, two-digit year", de, "15.09.26", sep15},
        {"German, four-digit year", de, "15.09.2026", sep15},
        {"C, slashes", c, "15/9/26", sep15},
        {"C, dots", c, "15.09.2026", sep15},
        {"C, dashes", c, "15-9-26", sep15},
        {"C, ISO", c, "2026-09-15", sep15},
        {"C, no date",
         c,
         "next week",
         {},
         "\"next week\" is not a date; type it as 15-Dec-26, 15/12/2026 or 2026-12-15; the "
         "date stays 15-Dec-26."},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        PickerForm f(row.locale);
        const QDate expected = row.expected.isValid() ? row.expected : QDate(2026, 12, 15);
        EXPECT_EQ(f.Type(Into::SelectAll, row.typed, End::LeaveField), expected);
        EXPECT_EQ(f.notices, QStringList{row.notice});
    }
}

// Keys that no text box takes, pressed while a date is half typed, are safe: the field keeps
// what was typed, and the date changes only when typing ends. Each press reaches the field as
// the window system gives it, passed on to the parent when nobody takes it.
TEST(VBDTPickerControlTest, KeysNoTextBoxTakesAreSafeWhileTyping)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    PickerForm f(QLocale(QLocale::English, QLocale::UnitedStates));
    f.next->setFocus(Qt::OtherFocusReason);
    f.picker->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.picker, "0");
    const Qt::Key keys[] = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,      Qt::Key_Meta,
                            Qt::Key_F1,    Qt::Key_F4,      Qt::Key_F12,      Qt::Key_Insert,
                            Qt::Key_Print, Qt::Key_Pause,   Qt::Key_CapsLock, Qt::Key_NumLock,
                            Qt::Key_Menu,  Qt::Key_Help};
    for (const Qt::Key key : keys) {
        QTest::keyClick(f.picker, key);
        QTest::keyClick(f.picker, key, Qt::ShiftModifier);
        QTest::keyClick(f.picker, key, Qt::ControlModifier | Qt::AltModifier);
    }
    EXPECT_EQ(f.picker->text(), "0");
    EXPECT_EQ(f.picker->date(), QDate(2026, 12, 15));
    QTest::keyClicks(f.picker, "1-Sep-26");
    QTest::keyClick(f.picker, Qt::Key_Return);
    EXPECT_EQ(f.picker->date(), QDate(2026, 9, 1));
}

// Tab and Shift+Tab leave the field as they leave a text box, after a date typed whole as when
// nothing was typed, from whichever part the cursor is in; the arrow keys move between the
// field's parts and keep the focus in it.
TEST(VBDTPickerControlTest, TabLeavesTheFieldAndTheArrowsMoveBetweenItsParts)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    PickerForm f(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        const char *name;
        QString typed;
        // Right presses before the key, moving from the day to a later part.
        int rights;
        End end;
        QDate expected;
        // How the keyboard reached the field: Tab from before it, or Shift+Tab from after it.
        Qt::FocusReason entered = Qt::TabFocusReason;
    } cases[] = {
        {"typed whole, Tab", "01-Sep-26", 0, End::Tab, QDate(2026, 9, 1)},
        {"typed whole, Shift+Tab", "02-Sep-26", 0, End::BackTab, QDate(2026, 9, 2)},
        {"nothing typed, Tab from the day", "", 0, End::Tab, QDate(2026, 9, 2)},
        {"nothing typed, Tab from the month", "", 1, End::Tab, QDate(2026, 9, 2)},
        {"nothing typed, Shift+Tab from the year", "", 2, End::BackTab, QDate(2026, 9, 2)},
        {"reached by Shift+Tab, typed whole", "03-Oct-26", 0, End::Tab, QDate(2026, 10, 3),
         Qt::BacktabFocusReason},
        {"reached by Shift+Tab, typed whole, Shift+Tab", "04-Oct-26", 0, End::BackTab,
         QDate(2026, 10, 4), Qt::BacktabFocusReason},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f.next->setFocus(Qt::OtherFocusReason);
        f.picker->setFocus(c.entered);
        QTest::keyClicks(f.picker, c.typed);
        for (int i = 0; i < c.rights; ++i)
            QTest::keyClick(f.picker, Qt::Key_Right);
        QTest::keyClick(f.picker, c.end == End::Tab ? Qt::Key_Tab : Qt::Key_Backtab,
                        c.end == End::Tab ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_TRUE(f.next->hasFocus()) << "the focus stayed in the field";
        EXPECT_EQ(f.picker->date(), c.expected);
    }

    // The arrows step from part to part, each selected whole, and stop at either end.
    f.next->setFocus(Qt::OtherFocusReason);
    f.picker->setFocus(Qt::TabFocusReason);
    const auto *edit = f.picker->findChild<QLineEdit *>();
    const struct
    {
        Qt::Key key;
        QDateTimeEdit::Section section;
        const char *selected;
    } steps[] = {
        {Qt::Key_Right, QDateTimeEdit::MonthSection, "Oct"},
        {Qt::Key_Right, QDateTimeEdit::YearSection, "26"},
        {Qt::Key_Right, QDateTimeEdit::YearSection, "26"},
        {Qt::Key_Left, QDateTimeEdit::MonthSection, "Oct"},
        {Qt::Key_Left, QDateTimeEdit::DaySection, "04"},
        {Qt::Key_Left, QDateTimeEdit::DaySection, "04"},
    };
    for (const auto &step : steps) {
        QTest::keyClick(f.picker, step.key);
        EXPECT_TRUE(f.picker->hasFocus());
        EXPECT_EQ(f.picker->currentSection(), step.section);
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(step.selected));
    }
    EXPECT_EQ(f.picker->date(), QDate(2026, 10, 4));
}

// A click on the field beside its text places the cursor; it never moves the date.
TEST(VBDTPickerControlTest, AClickOnTheFieldKeepsTheDate)
{
    PickerForm f(QLocale(QLocale::English, QLocale::UnitedStates));
    const QRect field = f.picker->rect();
    for (const QPoint at : {field.center(), QPoint(1, 1), QPoint(1, field.height() - 2),
                            QPoint(field.width() / 2, field.height() - 2)}) {
        QTest::mouseClick(f.picker, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(f.picker->findChild<QLineEdit *>(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(3, 3));
        EXPECT_EQ(f.picker->date(), QDate(2026, 12, 15)) << at.x() << ',' << at.y();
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

// At the size it asks for, the field shows every month's date whole, in regions whose month
// abbreviations are longer than the first and last dates it can hold ("Sept." in German), with
// or without its calendar's arrow beside the text.
TEST(VBDTPickerControlTest, EveryMonthFitsTheFieldAtTheSizeItAsksFor)
{
    for (const bool isPopup : {false, true}) {
        for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::French, QLocale::France)}) {
            SCOPED_TRACE(locale.name().toStdString() + (isPopup ? " with" : " without") +
                         " calendar");
            VBDTPickerControl picker;
            picker.setLocale(locale);
            picker.setDisplayFormat(QStringLiteral("dd-MMM-yy"));
            picker.setCalendarPopup(isPopup);
            picker.resize(picker.sizeHint());
            picker.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
            QLineEdit *edit = picker.findChild<QLineEdit *>();
            ASSERT_TRUE(edit);
            for (int month = 1; month <= 12; ++month) {
                picker.setDate(QDate(2026, month, 28));
                // The text box keeps 2 pixels at each side and one for the cursor.
                const int room = edit->contentsRect().width() - edit->textMargins().left() -
                                 edit->textMargins().right() - 5;
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room)
                    << edit->text().toStdString() << " in " << room << " pixels";
            }
        }
    }
}
