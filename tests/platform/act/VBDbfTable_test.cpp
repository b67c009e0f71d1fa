// The dBASE reader against tables written by an independent dBASE writer (scripts/gen-act).

#include "DbfWriter.h"
#include "TestData.h"
#include "VBDate.h"
#include "VBDbfTable.h"
#include "VBError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString DbfData(const QString &name)
{
    return TestDataDir() + QStringLiteral("/act/") + name;
}

TEST(VBDbfTable, ReadsEveryValueTypeAndLeavesDeletedRowsOut)
{
    const VBDbfTable t = VBDbfTable::Read(DbfData(QStringLiteral("codepages/types.dbf")));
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

// Text and dates as the file spells them, blanks and code-page bytes included: Text is always
// Value's text trimmed, and dates read the same with or without blanks among their digits.
TEST(VBDbfTable, ReadsTextAndDatesWhateverTheirBlanks)
{
    const struct
    {
        QByteArray text;
        QString trimmed;
        QByteArray date;
        VBVariant day;
    } cases[] = {
        {"A1", QStringLiteral("A1"), "20260105", VBVariant(VBDate::FromParts(2026, 1, 5))},
        {"  A1", QStringLiteral("A1"), "2026 1 5", VBVariant(VBDate::FromParts(2026, 1, 5))},
        {"A1\xa0", QStringLiteral("A1"), "20260230", VBVariant()},
        {"\tA1", QStringLiteral("A1"), "2026010x", VBVariant()},
        {"\xc4"
         "1",
         QStringLiteral("\u00c41"), "", VBVariant()},
        {"A\x80", QStringLiteral("A\u20ac"), "20041231",
         VBVariant(VBDate::FromParts(2004, 12, 31))},
        {"", QString(), "00000000", VBVariant()},
    };
    QList<QList<QByteArray>> rows;
    for (const auto &c : cases)
        rows.append({c.text, c.date});
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.dbf"));
    ASSERT_TRUE(WriteDbf(path, {{"NAME", 'C', 10}, {"DAY", 'D', 8}}, rows));
    const VBDbfTable t = VBDbfTable::Read(path);
    ASSERT_EQ(t.RowCount(), int(std::size(cases)));
    for (int r = 0; r < t.RowCount(); ++r) {
        const auto &c = cases[r];
        SCOPED_TRACE(r);
        EXPECT_EQ(t.Text(r, 0), c.trimmed);
        EXPECT_EQ(t.Text(r, 0), t.Value(r, 0).ToString().trimmed());
        EXPECT_EQ(t.Value(r, 1).IsEmpty(), c.day.IsEmpty());
        if (!c.day.IsEmpty())
            EXPECT_EQ(t.Value(r, 1).ToDate(), c.day.ToDate());
        EXPECT_EQ(t.HasSameBytes(r, 0, 0), r == 0);
    }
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
        const VBDbfTable t = VBDbfTable::Read(DbfData(QLatin1String(c.file)));
        EXPECT_EQ(t.CodePage(), QLatin1String(c.codePage));
        ASSERT_EQ(t.RowCount(), 1);
        EXPECT_EQ(t.Value(0, t.FieldIndex(QStringLiteral("CONTACT"))).ToString(), c.expected);
    }
}

TEST(VBDbfTable, ReadsDbase4MemosByTheirLength)
{
    const VBDbfTable t = VBDbfTable::Read(DbfData(QStringLiteral("codepages/dbase4.dbf")));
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
        {"damaged/uncounted-records.dbf",
         "uncounted-records.dbf' is damaged: it holds more records than its header counts"},
        {"damaged/truncated-memo.dbf", "truncated-memo.dbt' is damaged: a memo is cut short"},
        {"damaged/memo-past-end.dbf",
         "memo-past-end.dbt' is damaged: a memo block pointer lies past its end"},
        {"damaged/missing.dbf", "missing.dbf' cannot be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            VBDbfTable::Read(DbfData(QLatin1String(c.file)));
            ADD_FAILURE() << "read without complaint";
        } catch (const VBRuntimeError &e) {
            EXPECT_TRUE(e.Err().Description.contains(QLatin1String(c.fault)))
                << e.Err().Description.toStdString();
        }
    }
}

// Writes a crafted input as the fuzz target takes it (the table's bytes, "MEMO", the memo
// file's) into dir as f.dbf and f.dbt; the path of the table.
QString Unpack(const QTemporaryDir &dir, const char *input)
{
    QFile in(TestDataDir() + QStringLiteral("/fuzz/VBDbfTable_fuzz/") + QLatin1String(input));
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = in.readAll();
    const qsizetype split = bytes.indexOf("MEMO");
    QString table = dir.filePath(QStringLiteral("f.dbf"));
    for (const auto &[path, part] :
         {std::pair(table, bytes.first(split)),
          std::pair(dir.filePath(QStringLiteral("f.dbt")), bytes.sliced(split + 4))}) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(part) != part.size())
            return QString();
    }
    return table;
}

QString FaultOf(const QString &path)
{
    try {
        VBDbfTable::Read(path);
    } catch (const VBRuntimeError &e) {
        return e.Err().Description;
    }
    return QStringLiteral("(read without complaint)");
}

// Numbers in a table or memo file that would carry an offset past the end of the file, or
// wrap it, are refused by the strict reader and lead to an empty or partial memo in the
// keeping one; no row is lost. Each has one ID "A1" and a memo pointer.
TEST(VBDbfTable, CraftedNumbersAreRefusedNotFollowed)
{
    const struct
    {
        const char *input;
        const char *file; // the file the fault names
        const char *fault;
        const char *kept; // the memo the keeping reader gives
    } cases[] = {
        // 2^54 + 1 blocks of 512 bytes wrap past 2^63 to a small offset.
        {"memo-block-overflow", "f.dbt", "a memo block pointer lies past its end", ""},
        {"memo-block-overflow-negative", "f.dbt", "a memo block pointer lies past its end", ""},
        // dBASE IV with blocks of 65535 bytes.
        {"memo-block-overflow-dbase4", "f.dbt", "a memo block pointer lies past its end", ""},
        // A memo whose length field says 4 GB: the four bytes there are kept.
        {"memo-length-past-end", "f.dbt", "a memo is cut short", "text"},
        // A header that claims 4294967295 records of one that is there.
        {"record-count-huge", "f.dbf", "its records are cut short", "a memo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        QTemporaryDir dir;
        const QString table = Unpack(dir, c.input);
        ASSERT_FALSE(table.isEmpty());
        const QString damaged = QStringLiteral("The file '%1' is damaged: %2")
                                    .arg(dir.filePath(QLatin1String(c.file)), c.fault);
        EXPECT_EQ(FaultOf(table), damaged);

        QStringList faults;
        const VBDbfTable t = VBDbfTable::Read(table, faults);
        ASSERT_EQ(t.RowCount(), 1);
        EXPECT_EQ(t.Value(0, 0).ToString(), QStringLiteral("A1"));
        EXPECT_EQ(t.Value(0, 1).ToString(), QLatin1String(c.kept));
        ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].startsWith(damaged + QStringLiteral("; ")))
            << faults[0].toStdString();
    }
}

// The keeping reader over the damaged fixtures (two rows, "A1" with memo "first memo" and "A2"
// with "second"): what is wholly there is kept and the file is named once; a header that does
// not describe the records still refuses the table.
TEST(VBDbfTable, KeepsWhatReadsOfADamagedTable)
{
    const struct
    {
        const char *file;
        QStringList rows;  // "ID:memo"
        const char *fault; // the one notice, after the folder
    } cases[] = {
        // Cut 12 bytes short: the end marker and 11 bytes of the second record.
        {"cut-records.dbf",
         {"A1:first memo"},
         "cut-records.dbf' is damaged: its records are cut short; the first 1 of its 2 "
         "records were read"},
        // The header counts one of the two records: the second is named, not read.
        {"uncounted-records.dbf",
         {"A1:first memo"},
         "uncounted-records.dbf' is damaged: it holds more records than its header counts; the 1 "
         "records it counts were read and the 1 after them left out"},
        {"truncated-memo.dbf",
         {"A1:first memo", "A2:sec"},
         "truncated-memo.dbt' is damaged: a memo is cut short; what could be read of its memos "
         "was kept"},
        {"memo-past-end.dbf",
         {"A1:first memo", "A2:"},
         "memo-past-end.dbt' is damaged: a memo block pointer lies past its end; what could be "
         "read of its memos was kept"},
        {"short-header.dbf", {}, nullptr},
        {"wrong-record-length.dbf", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = DbfData(QStringLiteral("damaged/") + QLatin1String(c.file));
        if (!c.fault) {
            QStringList faults;
            EXPECT_THROW(VBDbfTable::Read(path, faults), VBRuntimeError);
            EXPECT_TRUE(faults.isEmpty());
            continue;
        }
        QStringList faults;
        const VBDbfTable t = VBDbfTable::Read(path, faults);
        QStringList rows;
        for (int r = 0; r < t.RowCount(); ++r)
            rows << t.Value(r, 0).ToString() + QStringLiteral(":") + t.Value(r, 1).ToString();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(faults, QStringList({QStringLiteral("The file '") + DbfData("damaged/") +
                                       QLatin1String(c.fault)}));
    }
}

TEST(VBDbfTable, MissingMemoFileLeavesTheMemosEmpty)
{
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("types.dbf"));
    ASSERT_TRUE(QFile::copy(DbfData(QStringLiteral("codepages/types.dbf")), table));
    EXPECT_TRUE(FaultOf(table).contains(QStringLiteral("its memo file '")));
    QStringList faults;
    const VBDbfTable t = VBDbfTable::Read(table, faults);
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.Value(0, 0).ToString(), QStringLiteral("first"));
    EXPECT_EQ(t.Value(0, 5).ToString(), QString());
    EXPECT_EQ(faults, QStringList({QStringLiteral("The file '%1' is damaged: its memo file '%2' "
                                                  "cannot be read; its memos were left empty")
                                       .arg(table, dir.filePath(QStringLiteral("types.dbt")))}));
}

// A table of an ID C(4) and a memo M(10) per row, and its memo file of 512-byte blocks, written
// from the dBASE layout: dBASE III memos end at 0x1A 0x1A, dBASE IV ones are headed by their
// length. The last memo is left without its end when isLastCut. Row r points to the memo
// order[r] (the memos' own order when order is empty). The table's path.
QString WriteMemoTable(const QTemporaryDir &dir, bool isDbase4, const QList<QByteArray> &memos,
                       bool isLastCut, const QList<int> &order = {})
{
    const auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    const auto field = [](const char *name, char type, int length) {
        QByteArray out = QByteArray(name).leftJustified(11, '\0');
        out += type;
        out += QByteArray(4, '\0') + char(length) + QByteArray(15, '\0');
        return out;
    };
    QByteArray table = QByteArray(1, char(isDbase4 ? 0x8B : 0x83)) + "\x7e\x01\x01";
    table += le(quint32(memos.size()), 4) + le(97, 2) + le(15, 2) + QByteArray(20, '\0');
    table += field("ID", 'C', 4) + field("NOTES", 'M', 10) + '\r';
    QByteArray memo(512, '\0');
    if (isDbase4)
        memo.replace(20, 2, le(512, 2));
    QList<qsizetype> blocks;
    for (qsizetype i = 0; i < memos.size(); ++i) {
        blocks << memo.size() / 512;
        const bool isCut = isLastCut && i + 1 == memos.size();
        if (isDbase4)
            memo +=
                QByteArray("\xff\xff\x08\x00", 4) + le(quint32(memos[i].size() + 8), 4) + memos[i];
        else
            memo += memos[i] + (isCut ? "" : "\x1a\x1a");
        if (!isCut)
            memo += QByteArray((512 - memo.size() % 512) % 512, '\0');
        else if (isDbase4)
            memo.chop(10);
    }
    for (qsizetype r = 0; r < memos.size(); ++r)
        table += ' ' + QByteArray::number(r).leftJustified(4, ' ') +
                 QByteArray::number(blocks[order.isEmpty() ? r : order[r]]).rightJustified(10, ' ');
    memo.replace(0, 4, le(quint32(memo.size() / 512 + 1), 4));
    QString path = dir.filePath(QStringLiteral("memos.dbf"));
    for (const auto &[name, bytes] : {std::pair(path, table + '\x1a'),
                                      std::pair(dir.filePath(QStringLiteral("memos.dbt")), memo)}) {
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QString();
    }
    return path;
}

// Memos from a few bytes to more than twice the 64 KB the reader reads at a time, one after
// another, some beginning near the end of what was read for the one before; and a last memo
// cut short far from its start.
TEST(VBDbfTable, ReadsLongMemosWholeWhereverTheyLie)
{
    QList<QByteArray> memos;
    for (const int length : {5, 70000, 600, 64000, 140000, 3, 1, 65536, 513})
        memos << QByteArray(length, char('a' + memos.size()));
    for (const bool isDbase4 : {false, true}) {
        for (const bool isLastCut : {false, true}) {
            SCOPED_TRACE(std::string(isDbase4 ? "dBASE IV" : "dBASE III") +
                         (isLastCut ? ", last memo cut" : ""));
            QTemporaryDir dir;
            QList<QByteArray> written = memos;
            if (isLastCut)
                written << QByteArray(100000, 'z');
            const QString path = WriteMemoTable(dir, isDbase4, written, isLastCut);
            ASSERT_FALSE(path.isEmpty());
            QStringList faults;
            const VBDbfTable t = VBDbfTable::Read(path, faults);
            ASSERT_EQ(t.RowCount(), written.size());
            for (int r = 0; r < t.RowCount(); ++r) {
                const QByteArray expected = isLastCut && r + 1 == t.RowCount()
                                                ? written[r].chopped(isDbase4 ? 10 : 0)
                                                : written[r];
                EXPECT_EQ(t.Value(r, 1).ToString().toLatin1(), expected) << "row " << r;
            }
            EXPECT_EQ(faults.size(), isLastCut ? 1 : 0) << faults.join('\n').toStdString();
        }
    }
}

// Rows that point to memos out of their order in the file: a memo far past the first window,
// then ones that lie before it, each read from its own bytes.
TEST(VBDbfTable, ReadsMemosInAnyOrderOfTheirRows)
{
    QList<QByteArray> memos;
    for (const int length : {300, 70000, 600, 90000, 40})
        memos << QByteArray(length, char('a' + memos.size()));
    const QList<int> order = {3, 0, 4, 2, 1};
    for (const bool isDbase4 : {false, true}) {
        SCOPED_TRACE(isDbase4 ? "dBASE IV" : "dBASE III");
        QTemporaryDir dir;
        const QString path = WriteMemoTable(dir, isDbase4, memos, false, order);
        ASSERT_FALSE(path.isEmpty());
        QStringList faults;
        const VBDbfTable t = VBDbfTable::Read(path, faults);
        ASSERT_EQ(t.RowCount(), memos.size());
        for (int r = 0; r < t.RowCount(); ++r) {
            const QByteArray read = t.Value(r, 1).ToString().toLatin1();
            EXPECT_TRUE(read == memos[order[r]])
                << "row " << r << ": " << read.size() << " bytes read, from \""
                << read.left(12).toHex(' ').toStdString() << "\"; " << memos[order[r]].size()
                << " bytes of '" << memos[order[r]][0] << "' written";
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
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
