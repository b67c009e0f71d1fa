// The dBASE reader against tables written by an independent dBASE writer (scripts/gen-act).

#include "VBDate.h"
#include "VBDbfTable.h"
#include "VBError.h"

#include <gtest/gtest.h>

namespace {

QString ActData(const QString &name)
{
    return QStringLiteral(QUORVEL_TEST_DATA "/act/") + name;
}

TEST(VBDbfTable, ReadsEveryValueTypeAndLeavesDeletedRowsOut)
{
    const VBDbfTable t = VBDbfTable::Read(ActData(QStringLiteral("codepages/types.dbf")));
    ASSERT_EQ(t.Fields().size(), 6u);
    EXPECT_EQ(t.Fields()[2].Name, QStringLiteral("RATE"));
    EXPECT_EQ(t.Fields()[2].Type, 'N');
    EXPECT_EQ(t.Fields()[2].Decimals, 2);
    ASSERT_EQ(t.RowCount(), 3); // the third of four is deleted
    const int name = t.FieldIndex(QStringLiteral("name"));
    const int count = t.FieldIndex(QStringLiteral("COUNT"));
    const int rate = t.FieldIndex(QStringLiteral("RATE"));
    const int day = t.FieldIndex(QStringLiteral("DAY"));
    const int flag = t.FieldIndex(QStringLiteral("FLAG"));
    const int memo = t.FieldIndex(QStringLiteral("MEMO"));
    EXPECT_EQ(t.FieldIndex(QStringLiteral("NOPE")), -1);

    EXPECT_EQ(t.Value(0, name).ToString(), QStringLiteral("first"));
    EXPECT_EQ(t.Value(0, count).ToDouble(), 42.0);
    EXPECT_EQ(t.Value(0, rate).ToDouble(), 1.5);
    EXPECT_EQ(t.Value(0, day).ToDate(), VBDate::FromParts(2004, 2, 29));
    EXPECT_TRUE(t.Value(0, flag).ToBool());
    EXPECT_EQ(t.Value(0, memo).ToString(), QStringLiteral("line one\r\nline two \u00e9"));

    // Blank values: Empty, but text and memo read as "".
    EXPECT_TRUE(t.Value(1, count).IsEmpty());
    EXPECT_TRUE(t.Value(1, day).IsEmpty());
    EXPECT_TRUE(t.Value(1, flag).IsEmpty());
    EXPECT_EQ(t.Value(1, memo).ToString(), QString());

    EXPECT_EQ(t.Value(2, name).ToString(), QStringLiteral("last"));
    EXPECT_EQ(t.Value(2, count).ToDouble(), -3.0);
    EXPECT_FALSE(t.Value(2, flag).ToBool());
    EXPECT_EQ(t.Value(2, memo).ToString(), QString(1500, QLatin1Char('x'))); // three blocks
}

TEST(VBDbfTable, DecodesTextByTheHeadersCodePage)
{
    const QString text = QStringLiteral("Zo\u00eb Brandt-\u00c6r\u00f8, Stra\u00dfe 5 \u00bd");
    const struct
    {
        const char *file;
        const char *codePage;
        QString expected;
    } cases[] = {
        {"codepages/cp850.dbf", "cp850", text},
        {"codepages/cp1252.dbf", "cp1252", text + QStringLiteral(" \u20ac")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const VBDbfTable t = VBDbfTable::Read(ActData(QLatin1String(c.file)));
        EXPECT_EQ(t.CodePage(), QLatin1String(c.codePage));
        ASSERT_EQ(t.RowCount(), 1);
        EXPECT_EQ(t.Value(0, t.FieldIndex(QStringLiteral("CONTACT"))).ToString(), c.expected);
    }
}

TEST(VBDbfTable, ReadsDbase4MemosByTheirLength)
{
    const VBDbfTable t = VBDbfTable::Read(ActData(QStringLiteral("codepages/dbase4.dbf")));
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Value(0, 1).ToString(), QStringLiteral("short"));
    EXPECT_EQ(t.Value(1, 1).ToString(), QString(700, QChar(0xe9))); // over two blocks
}

TEST(VBDbfTable, NamesTheDamagedFileAndItsFault)
{
    const struct
    {
        const char *file;
        const char *fault;
    } cases[] = {
        {"damaged/short-header.dbf", "short-header.dbf' is damaged: its header is short"},
        {"damaged/wrong-record-length.dbf",
         "wrong-record-length.dbf' is damaged: its record length does not match its fields"},
        {"damaged/cut-records.dbf", "cut-records.dbf' is damaged: its records are cut short"},
        {"damaged/truncated-memo.dbf", "truncated-memo.dbt' is damaged: a memo is cut short"},
        {"damaged/memo-past-end.dbf",
         "memo-past-end.dbt' is damaged: a memo block pointer lies past its end"},
        {"damaged/missing.dbf", "missing.dbf' cannot be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            VBDbfTable::Read(ActData(QLatin1String(c.file)));
            ADD_FAILURE() << "read without complaint";
        } catch (const VBRuntimeError &e) {
            EXPECT_TRUE(e.Err().Description.contains(QLatin1String(c.fault)))
                << e.Err().Description.toStdString();
        }
    }
}

TEST(VBDbfCodePage, DriverIdsNameTheirPages)
{
    EXPECT_EQ(VBDbfCodePage::FromDriverId(0x02), QStringLiteral("cp850"));
    EXPECT_EQ(VBDbfCodePage::FromDriverId(0x03), QStringLiteral("cp1252"));
    EXPECT_EQ(VBDbfCodePage::FromDriverId(0x57), QStringLiteral("cp1252"));
    EXPECT_EQ(VBDbfCodePage::FromDriverId(0x01), QStringLiteral("cp437"));
}

} // namespace
