#include "OLSourceFixture.h"

#include <QRegularExpression>

namespace {

// The demo store as a new user first sees it: September to December, every folder.
class OLDemoTest : public OLSourceTest
{
protected:
    void SetUp() override
    {
        OLSourceTest::SetUp();
        qunsetenv("QUORVEL_STORE");
        SetSetting("dStart", VBVariant(VBDate::FromParts(2026, 9, 1)));
        SetSetting("dEnd", VBVariant(VBDate::FromParts(2026, 12, 31)));
        SetSetting("OLExcludedFolders", VBVariant(QString()));
    }

    // The first bill item of that subject.
    CVBPropsRef Entry(const QString &subject) const
    {
        for (const CVBPropsRef &item : All(Root(), "OLBillItem")) {
            if (Text(item, "OLSubject") == subject)
                return item;
        }
        return nullptr;
    }
};

// Two entries' amounts worked out by hand from the store's files.
TEST_F(OLDemoTest, AmountsAreWhatTheEntriesSay)
{
    ASSERT_TRUE(Load());
    struct Case
    {
        const char *subject;
        const char *hours, *hourly, *fixed, *subTotal;
    };
    const Case cases[] = {
        // 09:00-12:00 at Marcus Bell's 110/h = 330; 38 mi at his 0.67/m = 25.46; 355.46.
        {"Kick-off: dispatch process review", "3", "330", "25.46", "355.46"},
        // Flat fee 1200 plus 09:00-17:00 at Elena Sorensen's 95/h = 760, 1960 in all;
        // 31 mi at her 0.67/m = 20.77; 1980.77.
        {"Workshop: patient intake redesign", "8", "1960", "20.77", "1980.77"},
        // 08:30-16:30 and 08:30-12:30 at 110/h; 38 mi each day at Marcus Bell's 0.67/m = 25.46.
        {"Dispatcher interviews (day 1)", "8", "880", "25.46", "905.46"},
        {"Dispatcher interviews (day 2)", "4", "440", "25.46", "465.46"},
        // A 20-minute call at 80/h: 1/3 x 80 = 26.666..., 26.6667 as money (not 0.3333 x 80).
        {"Intro call with Sofia Marquez", "0.333333333333333", "26.6667", "", "26.6667"},
        // A cost with no time: 18, nothing at the category's hourly rate.
        {"Parking, Meridian workshop", "0", "0", "18", "18"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.subject));
        const CVBPropsRef entry = Entry(QString::fromLatin1(c.subject));
        ASSERT_TRUE(entry) << c.subject;
        EXPECT_EQ(Text(entry, "Hours"), c.hours) << c.subject;
        EXPECT_EQ(Text(entry, "BillHourly"), c.hourly) << c.subject;
        EXPECT_EQ(Text(entry, "BillFixed"), c.fixed) << c.subject;
        EXPECT_EQ(Text(entry, "BillSubTotal"), c.subTotal) << c.subject;
    }
}

// The store's entries carry no name=value pair that counts for nothing here: an entry's mileage
// and hours come from its own fields, never from its notes (as the store's README says).
TEST_F(OLDemoTest, NoEntryNotesCarryMileageOrHours)
{
    ASSERT_TRUE(Load());
    const QRegularExpression pair(QStringLiteral("(mileage|hours)\\s*="),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const CVBPropsRef &item : All(Root(), "OLBillItem"))
        EXPECT_FALSE(Text(item, "OLNotes").contains(pair)) << Text(item, "OLSubject").toStdString();
}

// Holidays are not billed work, and only the clients' account texts give previous balances:
// a supplier's customer number is no balance.
TEST_F(OLDemoTest, HolidaysAndCustomerNumbersAreNotBilled)
{
    ASSERT_TRUE(Load());
    for (const CVBPropsRef &item : All(Root(), "OLBillItem"))
        EXPECT_FALSE(Text(item, "OLCategories").contains("Holiday"))
            << Text(item, "OLSubject").toStdString();
    QStringList balances;
    for (const CVBPropsRef &contact : All(Root(), "OLCont")) {
        if (!contact->VBPropValue(VBVariant(QStringLiteral("OLBillAccount"))).IsBlank())
            balances << Text(contact, "OLFullName") + u' ' + Text(contact, "OLBillAccount");
    }
    balances.sort();
    EXPECT_EQ(balances, (QStringList{"Elena Sorensen 850", "Marcus Bell 0", "Sofia Marquez -250"}));
}

// The first Load runs from today for a week: whatever today is, the demo has billable work in
// it. Before September 2026 and from 22 December 2026 on, Kestrel Freight's weekly call on
// Tuesdays is that work; between them, the autumn's own entries.
TEST_F(OLDemoTest, EveryWeekHoldsBillableWork)
{
    const struct
    {
        const char *name;
        QDate from;
    } weeks[] = {
        {"years before", QDate(2003, 6, 11)}, {"the week before the autumn", QDate(2026, 8, 26)},
        {"autumn", QDate(2026, 10, 28)},      {"before Christmas", QDate(2026, 12, 16)},
        {"Christmas", QDate(2026, 12, 19)},   {"next year", QDate(2027, 3, 3)},
        {"years on", QDate(2041, 7, 4)},
    };
    for (const auto &week : weeks) {
        SCOPED_TRACE(week.name);
        SetSetting("dStart", VBVariant(VBDate::FromDate(week.from)));
        SetSetting("dEnd", VBVariant(VBDate::FromDate(week.from.addDays(7))));
        ASSERT_TRUE(Load());
        EXPECT_GT(CountBillable(Root()), 0);
    }
}

} // namespace
