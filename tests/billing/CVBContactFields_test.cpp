/*
 * Checks the 22-field contact record: writing and reading fields by number from 1, joining them
 * into one delimited string, building an address, and keeping delimiters inside a field from
 * breaking the join. Joined records are taken apart again with SplitRecord, so field n is expected
 * at index n - 1.
 */
#include "CVBContactFields.h"
#include "Printers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList SplitRecord(const QString &joined)
{
    // "a|b|" splits into "a", "b" and "", and the last piece is no field. A full record of 22 bars
    // gives 23 pieces, hence 22 fields.
    QStringList fields = joined.split(QStringLiteral("|"));
    fields.removeLast(); // every field is followed by the bar
    return fields;
}

TEST(CVBContactFields, NewRecordJoinsToTwentyTwoBars)
{
    CVBContactFields record;
    EXPECT_EQ(record.ConcatFields(QStringLiteral("|")), QString(22, u'|'));
    EXPECT_EQ(record.Field(1), QString());
    EXPECT_EQ(record.Field(22), QString());
}

TEST(CVBContactFields, FieldsKeepTheirPositionsWhateverTheWritingOrder)
{
    CVBContactFields record;
    // Written from last to first, so a record that stored fields in order of arrival would come
    // out reversed.
    for (qint32 n = 22; n >= 1; --n)
        record.SetField(n, QStringLiteral("f%1").arg(n));
    // Field 5 is written three times in all, and the last text must replace the others without
    // adding a field.
    record.SetField(5, QStringLiteral("first"));
    record.SetField(5, QStringLiteral("second"));
    const QStringList fields = SplitRecord(record.ConcatFields(QStringLiteral("|")));
    ASSERT_EQ(fields.size(), 22);
    for (qint32 n = 1; n <= 22; ++n)
        EXPECT_EQ(fields[n - 1], n == 5 ? QStringLiteral("second") : QStringLiteral("f%1").arg(n));

    // Numbers outside the record change nothing and read as "".
    record.SetField(0, QStringLiteral("x"));
    // 0 and 23 lie just outside the valid range of 1 to 22.
    record.SetField(23, QStringLiteral("x"));
    EXPECT_EQ(record.Field(23), QString());
    EXPECT_EQ(SplitRecord(record.ConcatFields(QStringLiteral("|"))), fields);

    record.Clear();
    EXPECT_EQ(record.ConcatFields(QStringLiteral("|")), QString(22, u'|'));
}

TEST(CVBContactFields, FullAddrDropsBlankLines)
{
    struct Case
    {
        const char *street, *city, *state, *zip, *country, *expected;
    };
    // The second line is city, state, postal code and country joined by single spaces, with blank
    // parts keeping their space: "Springfield", "", "12345", "" gives "Springfield  12345 ". The
    // line is left out when all four are blank, as for "PO Box 7", and no line break remains.
    const Case cases[] = {
        {"1 Main St", "Springfield", "", "12345", "", "1 Main St\r\nSpringfield  12345 "},
        {"", "", "", "", "", ""},
        {"", "Springfield", "", "", "", "Springfield   "},
        {"PO Box 7", "", "", "", "", "PO Box 7"},
        {"1 Main St", "Bath", "ME", "04530", "USA", "1 Main St\r\nBath ME 04530 USA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.street, c.city, c.state, c.zip, c.country));
        CVBContactFields record;
        record.SetField(CVBContactFields::FieldStreet, QString::fromUtf8(c.street));
        record.SetField(CVBContactFields::FieldCity, QString::fromUtf8(c.city));
        record.SetField(CVBContactFields::FieldState, QString::fromUtf8(c.state));
        record.SetField(CVBContactFields::FieldPostalCode, QString::fromUtf8(c.zip));
        record.SetField(CVBContactFields::FieldCountry, QString::fromUtf8(c.country));
        EXPECT_EQ(record.FullAddr(std::make_shared<CVBString>()), QString::fromUtf8(c.expected))
            << c.street << "/" << c.city;
        // The string helper is optional: passing null must give the same address.
        EXPECT_EQ(record.FullAddr(nullptr), QString::fromUtf8(c.expected));
    }
}

// Company and street hold one bar each. Left as they are, these would add two pieces to the split,
// and the balance expected at index 19 would land at 21.
TEST(CVBContactFields, DelimitersInsideFieldsDoNotShiftLaterFields)
{
    CVBContactFields record;
    record.SetField(CVBContactFields::FieldFullName, QStringLiteral("Ann\tLee"));
    record.SetField(CVBContactFields::FieldCompany, QStringLiteral("Smith | Sons"));
    record.SetField(CVBContactFields::FieldStreet, QStringLiteral("Unit 4|5"));
    // Rate is set before balance, yet the balance comes first in the joined record: position
    // follows the field number.
    record.SetField(CVBContactFields::FieldHourlyRate, QStringLiteral("80"));
    record.SetField(CVBContactFields::FieldPreviousBalance, QStringLiteral("250"));

    const QString joined = record.ConcatFields(QStringLiteral("|"));
    // The tab is replaced even though the join uses a bar.
    EXPECT_FALSE(joined.contains(u'\t'));
    const QStringList fields = SplitRecord(joined);
    ASSERT_EQ(fields.size(), 22);
    EXPECT_EQ(fields[0], QStringLiteral("Ann Lee"));
    EXPECT_EQ(fields[4], QStringLiteral("Smith / Sons"));
    EXPECT_EQ(fields[7], QStringLiteral("Unit 4/5"));
    EXPECT_EQ(fields[19], QStringLiteral("250"));
    EXPECT_EQ(fields[20], QStringLiteral("80"));
    // The record itself keeps what the source wrote.
    EXPECT_EQ(record.Field(CVBContactFields::FieldCompany), QStringLiteral("Smith | Sons"));
}

TEST(CVBContactFields, DelimSafeTextForRelationDelimiters)
{
    struct Case
    {
        const char *text, *delim, *expected;
    };
    const Case cases[] = {
        {"Smith; John", ";", "Smith, John"},
        {"A|B", "|", "A/B"},
        {"A\tB", "\t", "A B"},
        {"A|B\tC", "", "A/B C"},
        {"Work,Home", ",", "Work Home"},
        {"plain", ";", "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.text, c.delim));
        EXPECT_EQ(
            CVBContactFields::DelimSafeText(QString::fromUtf8(c.text), QString::fromUtf8(c.delim)),
            QString::fromUtf8(c.expected))
            << c.text;
    }
}

} // namespace
