/*
 * Writes Organizer files as JSON text into temporary folders, opens them through the OrgAPI calls
 * and compares what comes back. One test builds a section of 150000 records whose date, number and
 * memo all follow from the record's index, so a record read back can be checked from its number
 * alone. It walks that section in file order and then by date. The other test opens malformed
 * texts and compares the error text exactly. Calls go from init to file open, section open, record
 * and field reads, then term.
 */
#include "VBOrgApi.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A record's date as the file writes it and as the API gives it back.
QDate DayOf(int record)
{
    // 7919 and 300 share no factor, so neighbouring records land on scattered days and 300 records
    // in a row cover 300 different days: record 0 is 1 January, record 1 is 119 days on, 30 April.
    // The product must fit an int, which holds up to about 271000 records.
    return QDate(2026, 1, 1).addDays(record * 7919 % 300);
}

// Hour and minute come from the index too: record 61 gets 13:01. The pattern repeats after 600
// records, so in a large section many records share one date and time. The trailing zeros count as
// well, since the whole struct is compared byte by byte.
OrgDateRec DateOf(int record)
{
    const QDate day = DayOf(record);
    return {qint16(day.year()),
            quint8(day.month()),
            quint8(day.day()),
            quint8(record % 24),
            quint8(record % 60),
            0,
            0};
}

QByteArray Bytes(qint32 record, qint32 field)
{
    // The place comes back as a number, with 0 for no value. The bytes are copied into the array,
    // so the result does not depend on how long the API keeps its own; a missing value gives an
    // empty array, which fails the caller's size check.
    const quintptr at = OrgAPIFieldGet(record, field);
    const qint32 size = OrgAPIFieldGetSize(record, field);
    // The API hands its values' places as whole numbers.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return at ? QByteArray(reinterpret_cast<const char *>(at), size) : QByteArray();
}

// The record's number, date and memo are those written for the number.
void ExpectRecord(qint32 record, int *number)
{
    // The number is read first because the expected date and memo are worked out from it. The size
    // check must stop the function before the copy, which would otherwise read past a shorter
    // value.
    const QByteArray value = Bytes(record, 15);
    ASSERT_EQ(value.size(), 4);
    std::memcpy(number, value.constData(), sizeof *number);
    const OrgDateRec expected = DateOf(*number);
    const QByteArray date = Bytes(record, 6);
    ASSERT_EQ(date.size(), qsizetype(sizeof expected));
    EXPECT_EQ(std::memcmp(date.constData(), &expected, sizeof expected), 0) << *number;
    // A memo is expected with two zero bytes after its text, counted in its size: record 7 gives
    // "memo 7" and two zeros, 8 bytes.
    EXPECT_EQ(Bytes(record, 20), "memo " + QByteArray::number(*number) + QByteArray(2, '\0'));
}

} // namespace

TEST(OrgApiFile, ASectionBeyondHugePagesReadsBackWhole)
{
    // Enough records that a section's lists and its value blocks each pass 2 MB, whether the
    // records come after their fields (read as the text is checked) or before (counted first).
    constexpr int kRecords = 150000;
    QByteArray records;
    for (int i = 0; i < kRecords; ++i) {
        // Record 61 becomes {"6": "2026-03-01T13:01", "15": 61, "20": "memo 61"}, with a comma
        // before it as it is not the first.
        const OrgDateRec d = DateOf(i);
        records += QStringLiteral("%1{\"6\": \"%2T%3:%4\", \"15\": %5, \"20\": \"memo %5\"}")
                       .arg(i > 0 ? QStringLiteral(",") : QString(), DayOf(i).toString(Qt::ISODate))
                       .arg(d.hour, 2, 10, QLatin1Char('0'))
                       .arg(d.minute, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .toLatin1();
    }
    const QByteArray fields = R"("fields": [{"number": 6, "type": "date"},
        {"number": 15, "type": "int32"}, {"number": 20, "type": "memo"}])";
    const QByteArray list = "\"records\": [" + records + "]";
    struct Row
    {
        const char *name;
        QByteArray members;
    };
    const Row rows[] = {{"fields first", fields + ", " + list},
                        {"records first", list + ", " + fields}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.or6"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both rows hold the same fields and records, so the checks below apply unchanged to
        // either order.
        file.write(R"({"organizer": 1, "sections": [{"name": "Big", "class": 256, )" + row.members +
                   "}]}");
        file.close();
        qint32 data = 0;
        const qint32 api = OrgAPIInit(0, 0, 0, &data, "", "PIM", "", 0, &data);
        const qint32 handle = OrgAPIFileOpen(api, 0, path.toLocal8Bit().constData(), "", 2, 2);
        ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
        const qint32 section = OrgAPISectionOpen(handle, "Big");
        ASSERT_EQ(OrgAPISectionRecordCount(section), kRecords);

        // In file order, then by date: every record once, each with its own values.
        int count = 0;
        // -1 opens the first record and -2 the one after the last opened, until 0 ends the walk.
        // The number must equal the running count, so a skipped, repeated or swapped record fails
        // at once.
        for (qint32 record = OrgAPIRecordOpen(section, -1); record != 0;
             record = OrgAPIRecordOpen(section, -2), ++count) {
            int number = -1;
            ASSERT_NO_FATAL_FAILURE(ExpectRecord(record, &number));
            ASSERT_EQ(number, count);
        }
        EXPECT_EQ(count, kRecords);
        // This is the earliest date a record can have, and record 0 has exactly it, so the search
        // must include its starting point to reach the full count.
        const OrgDateRec from{2026, 1, 1, 0, 0, 0, 0};
        // Marks by number are needed here because many records share a date, and a repeat among
        // them would not break the order.
        QList<bool> met(kRecords, false);
        qint64 last = 0;
        for (qint32 record = OrgAPIRecordFindFirst(section, 6, &from, 0); record != 0;
             record = OrgAPIRecordFindNext(section, 6)) {
            int number = -1;
            ASSERT_NO_FATAL_FAILURE(ExpectRecord(record, &number));
            ASSERT_FALSE(met[number]);
            met[number] = true;
            const OrgDateRec d = DateOf(number);
            // Packs the date into one number that sorts by time: 2026-03-01 13:01 gives
            // 202603011301. That is too big for 32 bits, so the year is widened before the first
            // multiplication.
            const qint64 key =
                (((qint64(d.year) * 100 + d.month) * 100 + d.day) * 100 + d.hour) * 100 + d.minute;
            // Equal keys are allowed, as records 0 and 600 have the same date and time.
            ASSERT_GE(key, last);
            last = key;
        }
        EXPECT_EQ(met.count(true), kRecords);
        OrgAPITerm(api);
    }
}

TEST(OrgApiFile, TextThatIsNoJsonIsNamedWithWhereItGoesWrong)
{
    // The places counted by hand; the reasons are the JSON reader's own.
    struct Case
    {
        const char *name;
        QByteArray text;
        // Lines and columns count from 1, and a column may lie just past the text: the first case
        // has 34 characters and is faulted at column 35. The unclosed text is likewise reported at
        // its end, not at its opening quote.
        const char *fault;
    };
    const Case cases[] = {
        {"text after the end", R"({"organizer": 1, "sections": []} x)",
         "it is no JSON text (JSON document ended early in the middle of an object or array at "
         "line 1, column 35)"},
        {"a byte that is no UTF-8", "{\"organizer\": 1,\n \"x\": \"a\xff\"}",
         "it is no JSON text (The input is not valid UTF-8 at line 2, column 9)"},
        {"a tab in a text", "{\"a\": \"x\ty\"}",
         "it is no JSON text (Within strings, some characters must be escaped, we found unescaped "
         "characters at line 1, column 9)"},
        // A backslash before a control character does not make it allowed.
        {"a tab after a backslash", "{\"organizer\": 1,\n \"a\": \"C:\\\tx\"}",
         "it is no JSON text (Within strings, some characters must be escaped, we found unescaped "
         "characters at line 2, column 11)"},
        {"a line end after a backslash", "{\"organizer\": 1,\n\"a\": \"x\\\n\"}",
         "it is no JSON text (Within strings, some characters must be escaped, we found unescaped "
         "characters at line 2, column 9)"},
        // The escaped quote and backslash before the tab neither end the text nor hide the tab.
        {"a tab after escapes", "{\"organizer\": 1,\n\"a\": \"q\\\"\\\\\t\"}",
         "it is no JSON text (Within strings, some characters must be escaped, we found unescaped "
         "characters at line 2, column 12)"},
        {"a missing comma", R"({"organizer": 1 "sections": []})",
         "it is no JSON text (The JSON document has an improper structure: missing or superfluous "
         "commas, braces, missing keys, etc. at line 1, column 17)"},
        {"a number cut short", "{\"organizer\": 1,\n\"n\": 1.}",
         "it is no JSON text (Problem while parsing a number at line 2, column 6)"},
        {"a word that is no value", R"({"organizer": tru})",
         "it is no JSON text (The JSON element does not have the requested type at line 1, column "
         "15)"},
        {"a text left open", "{\"organizer\": 1,\n\"a\": \"b}",
         "it is no JSON text (A string is opened, but never closed at line 2, column 9)"},
        {"valid JSON, no Organizer file", R"([{"organizer": 1}])",
         "it is no Organizer file (\"organizer\": 1 is missing)"},
    };
    qint32 data = 0;
    // One session serves all the cases, so a refused file must not keep the next from being tried.
    const qint32 api = OrgAPIInit(0, 0, 0, &data, "", "PIM", "", 0, &data);
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is used again; opening for writing empties the file, so nothing of a
        // longer earlier case remains.
        const QString path = dir.filePath(QStringLiteral("f.or6"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        EXPECT_EQ(OrgAPIFileOpen(api, 0, path.toLocal8Bit().constData(), "", 2, 2), 0);
        // Path and fault go in with a single arg call, so a percent sign in the path is not taken
        // for a placeholder.
        EXPECT_EQ(OrgAPIGetErrorText().toStdString(),
                  QStringLiteral("The Organizer file \"%1\" cannot be opened: %2")
                      .arg(path, QString::fromLatin1(c.fault))
                      .toStdString());
    }
    OrgAPITerm(api);
}
