// The database object over the fixture file set tests/data/act/work (scripts/gen-act).

#include "DbfWriter.h"
#include "TestData.h"
#include "VBActDatabase.h"
#include "VBComponents.h"
#include "VBDate.h"
#include "VBError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QString ActData(const QString &name)
{
    return TestDataDir() + QStringLiteral("/act/") + name;
}

// Runs the table's own cursor from the first row to the end and collects field 1, the ID, as text.
// Rows outside the current scopes and filters don't appear. The table is left at its end, so a
// caller must move to a row again before it reads fields.
QStringList Walk(VBActTable &table)
{
    QStringList ids;
    for (table.MoveFirst(); !table.IsEOF(); table.MoveNext())
        ids << table.Data(1).ToString();
    return ids;
}

// A link table beside the set's contact file STEM.dbf, rows of group, contact and activity IDs.
bool WriteLinks(const QTemporaryDir &dir, const char *stem, const QList<QList<QByteArray>> &rows)
{
    // The link table takes the stem of the contact file plus _lnk, and sits in the same directory,
    // which is how opening the contact file finds it. An empty group or contact ID leaves that
    // side of the link out.
    return WriteDbf(dir.filePath(QString::fromLatin1(stem) + QStringLiteral("_lnk.dbf")),
                    {{"GROUPID", 'C', 10}, {"CONTACTID", 'C', 10}, {"ACTID", 'C', 10}}, rows);
}

// Keeps the order in which the table gives its fields, so a comparison with the result checks the
// order as well as the set of IDs.
std::vector<qint32> FieldIds(const VBActTable &table)
{
    std::vector<qint32> ids;
    const VBActFieldsRef fields = table.FIELDS();
    ids.reserve(size_t(fields->Count()));
    for (qint32 i = 0; i < fields->Count(); ++i)
        ids.push_back(fields->FieldIdAt(i));
    return ids;
}

// The framework builds a new fixture for each test, so scopes, filters and cursor moves made in
// one test don't reach the next.
class VBActDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { db.Open(ActData(QStringLiteral("work/work.dbf"))); }
    VBActDatabase db;
};

TEST_F(VBActDatabaseTest, MapsColumnsToFieldIds)
{
    ASSERT_TRUE(db.IsOpen());
    EXPECT_FALSE(db.IsMultiUser());
    const VBActTableRef contacts = db.CONTACT();
    // The order counts here: 26 comes before 25, and 200 before 50.
    EXPECT_EQ(FieldIds(*contacts), (std::vector<qint32>{1, 26, 25, 88, 27, 28, 29, 30, 31, 32, 33,
                                                        35, 36, 200, 50, 51}));
    EXPECT_EQ(Walk(*contacts), QStringList({"C1", "C2", "C3", "C4"}));
    // The walk above left the cursor at the end, where reading a field throws, so it goes back to
    // the first row.
    contacts->MoveFirst();
    // The name holds a letter outside ASCII, so this also checks that the file's bytes are decoded
    // into Unicode.
    EXPECT_EQ(contacts->Data(26).ToString(), QStringLiteral("Zo\u00eb Brandt"));
    EXPECT_EQ(contacts->Data(200).ToString(), QStringLiteral("zoe@harbor.example"));
    // A field ID the table doesn't have reads as Empty on a valid row. It doesn't throw, unlike a
    // read past the last row.
    EXPECT_TRUE(contacts->Data(999).IsEmpty());

    const VBActTableRef activities = db.ACTIVITY();
    // The start (28) stands for the DATE and TIME columns; TYPE and the series are no fields.
    EXPECT_EQ(FieldIds(*activities), (std::vector<qint32>{1, 28, 30, 26, 27, 25, 45}));
    activities->MoveFirst();
    EXPECT_EQ(activities->Data(28).ToDate(), VBDate::FromParts(2004, 3, 2, 9, 30));
    EXPECT_EQ(activities->Data(30).ToDouble(), 90.0);
    EXPECT_EQ(activities->Data(45).ToString(), QStringLiteral("billing=120h"));
    EXPECT_FALSE(activities->IsRecurring());

    const VBActTableRef groups = db.Group();
    EXPECT_EQ(FieldIds(*groups), (std::vector<qint32>{1, 25, 26}));
    EXPECT_EQ(Walk(*groups), QStringList({"G1", "G2", "G3"}));
}

TEST_F(VBActDatabaseTest, ScopesAndTypeFiltersNarrowTheRows)
{
    const VBActTableRef activities = db.ACTIVITY();
    const VBActTableRef groups = db.Group();
    // The cases share two table objects and run in order, each building on the state the one
    // before left. "Calls of a contact" still has the type filter of "calls only", so C1 gives A1
    // and A7. Clearing that filter brings back A4, and adding group G2 to the contact scope then
    // leaves A1. Moving or removing a case changes what later ones should expect.
    const struct
    {
        const char *name;
        std::function<void()> narrow;
        VBActTableRef table;
        QStringList expected;
    } cases[] = {
        {"group scope on activities",
         [&] { activities->SetGroupScope("G1"); },
         activities,
         {"A1", "A3"}},
        {"group without activities", [&] { activities->SetGroupScope("G3"); }, activities, {}},
        {"unknown group", [&] { activities->SetGroupScope("G9"); }, activities, {}},
        {"scope cleared",
         [&] { activities->ClearGroupScope(); },
         activities,
         {"A1", "A2", "A3", "A4", "A5", "A6", "A7"}},
        {"calls only",
         [&] {
             // SetTypeFilter names a type to leave out, not one to keep, and the calls add up.
             // Types 1 and 2 are hidden here, which leaves A1, A2, A6 and A7. Clearing first makes
             // the result independent of earlier filters.
             activities->ClearTypeFilter();
             activities->SetTypeFilter(1);
             activities->SetTypeFilter(2);
         },
         activities,
         {"A1", "A2", "A6", "A7"}},
        {"calls of a contact",
         [&] { activities->SetContactScope("C1"); },
         activities,
         {"A1", "A7"}},
        {"filter cleared under the scope",
         [&] { activities->ClearTypeFilter(); },
         activities,
         {"A1", "A4", "A7"}},
        {"both scopes", [&] { activities->SetGroupScope("G2"); }, activities, {"A1"}},
        {"groups of a contact", [&] { groups->SetContactScope("C1"); }, groups, {"G1", "G2"}},
        {"groups of another", [&] { groups->SetContactScope("C3"); }, groups, {"G3"}},
        {"groups of a contact in none", [&] { groups->SetContactScope("C4"); }, groups, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.narrow();
        // The narrowing has to come before the walk, since the walk shows the state of the table
        // at that time.
        EXPECT_EQ(Walk(*c.table), c.expected);
        // The count is that of the narrowed rows, not of the file, and it is read with the cursor
        // at the end, so it must not depend on the current row.
        EXPECT_EQ(c.table->RecordCount(), c.expected.size());
    }
    // Only the kind of table matters here: type 0 is a valid filter on activities, but the groups
    // table refuses type filters with an error.
    EXPECT_THROW(groups->SetTypeFilter(0), VBRuntimeError);
}

// A row's place counts among all of its table's rows, whatever narrows the walk, and every
// object over the same table counts the same rows: the records read through one are found by
// their places through another.
TEST_F(VBActDatabaseTest, PlacesNameTheSameRowsThroughEveryTableObject)
{
    // Each call gives an object with a scope and cursor of its own, while the rows behind both are
    // the same. That lets one be narrowed without touching the other.
    const VBActTableRef all = db.ACTIVITY();
    const VBActTableRef scoped = db.ACTIVITY();
    EXPECT_EQ(all->Rows(), scoped->Rows());
    EXPECT_NE(all->Rows(), db.CONTACT()->Rows());
    scoped->SetGroupScope("G1");
    // Places count from 0. A3 is the second row of this walk but the third of the file, so its
    // place is 2, not 1.
    std::vector<std::pair<QString, qint32>> places;
    for (scoped->MoveFirst(); !scoped->IsEOF(); scoped->MoveNext())
        places.emplace_back(scoped->Data(1).ToString(), scoped->Position());
    // The file holds A1 to A7 in that order.
    EXPECT_EQ(places, (std::vector<std::pair<QString, qint32>>{{"A1", 0}, {"A3", 2}}));
}

// Links name their IDs with blanks and code-page bytes as the tables do; a repeated activity
// ID links its first row only; a repeated text reads the same from row to row, and a changed
// one as changed.
TEST(VBActDatabase, LinksIdsByTheirTrimmedTextAndReadsRepeatedTexts)
{
    // Declared before the database, so it is destroyed after it: the files are still there for as
    // long as the database lives.
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ids.dbf"));
    ASSERT_TRUE(WriteDbf(file, {{"ID", 'C', 10}, {"CONTACT", 'C', 20}},
                         {{"C1", "Ann"},
                          {"\xc4"
                           "1",
                           "\xc4rni"}}));
    // A1 stands in the first and the fourth row. The priorities repeat, change to Low and change
    // back, so a text kept from the row before would show up as a wrong value.
    ASSERT_TRUE(WriteDbf(
        dir.filePath(QStringLiteral("ids_act.dbf")), {{"ID", 'C', 10}, {"PRIORITY", 'C', 6}},
        {{"A1", "High"}, {"A2", "High"}, {"A3", "Low"}, {"A1", "High"}, {"A4", "High"}}));
    // Blanks and the no-break space A0 stand around some IDs on either side of the link and must
    // be trimmed before they match. A9 has no row in the activity table.
    ASSERT_TRUE(WriteLinks(dir, "ids",
                           {{"", " C1\xa0", "A1"},
                            {"",
                             "\xc4"
                             "1",
                             "A2"},
                            {"", "C1", " A3"},
                            {"", "C1", "A9"},
                            {"", "C1", "A4\xa0"}}));
    VBActDatabase db;
    db.Open(file);
    ASSERT_TRUE(db.IsOpen());
    const VBActTableRef activities = db.ACTIVITY();
    QStringList priorities;
    for (activities->MoveFirst(); !activities->IsEOF(); activities->MoveNext())
        priorities << activities->Data(26).ToString();
    EXPECT_EQ(priorities, QStringList({"High", "High", "Low", "High", "High"}));

    activities->SetContactScope(QStringLiteral("C1"));
    // A1 appears once although two rows carry that ID, A3 and A4 match after trimming, and the
    // link to A9 is passed over without an error.
    EXPECT_EQ(Walk(*activities), QStringList({"A1", "A3", "A4"}));
    activities->MoveFirst();
    // Both A1 rows read alike, so only the place tells them apart: 0 is the first row, where the
    // repeated one would give 3.
    EXPECT_EQ(activities->Position(), 0);
    activities->SetContactScope(QStringLiteral("\u00c41"));
    EXPECT_EQ(Walk(*activities), QStringList({"A2"}));
}

// Links find their rows whether the table's IDs ascend or not, named in any order, and an ID
// between two of the table's or past them finds none.
TEST(VBActDatabase, LinksFindRowsWhetherTheIdsAscendOrNot)
{
    // The expected IDs follow the order of the table's rows, not that of the links. The links name
    // A4, A1, A2, yet the ascending table gives A1, A2, A4.
    const struct
    {
        const char *name;
        std::vector<const char *> ids;
        QStringList linked;
    } cases[] = {
        {"ascending", {"A1", "A2", "A4", "A5"}, {"A1", "A2", "A4"}},
        {"shuffled", {"A4", "A1", "A5", "A2"}, {"A4", "A1", "A2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("set.dbf"));
        ASSERT_TRUE(WriteDbf(file, {{"ID", 'C', 10}}, {{"C1"}}));
        QList<QList<QByteArray>> rows;
        for (const char *id : c.ids)
            rows.append({QByteArray(id)});
        ASSERT_TRUE(WriteDbf(dir.filePath(QStringLiteral("set_act.dbf")), {{"ID", 'C', 10}}, rows));
        // Three links have no row: A0 sorts before the first ID, A45 falls between A4 and A5, and
        // A9 comes after the last. A search that settles for the nearest ID would wrongly bring in
        // a neighbour such as A5, which no link names.
        ASSERT_TRUE(WriteLinks(dir, "set",
                               {{"", "C1", "A4"},
                                {"", "C1", "A45"},
                                {"", "C1", "A1"},
                                {"", "C1", "A2"},
                                {"", "C1", "A9"},
                                {"", "C1", "A0"}}));
        VBActDatabase db;
        db.Open(file);
        ASSERT_TRUE(db.IsOpen());
        const VBActTableRef activities = db.ACTIVITY();
        activities->SetContactScope(QStringLiteral("C1"));
        EXPECT_EQ(Walk(*activities), c.linked);
    }
}

// An activity's start joins its DATE and TIME, row by row, however often either repeats.
TEST(VBActDatabase, StartsJoinEachRowsDateAndTime)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("starts.dbf"));
    ASSERT_TRUE(WriteDbf(file, {{"ID", 'C', 10}}, {{"C1"}}));
    // A1 and A3 share both values, A2 differs from them in the time alone and A4 in the date
    // alone, so reusing a start by only one of the two columns would fail. A5 has no date and A6
    // no time.
    ASSERT_TRUE(WriteDbf(dir.filePath(QStringLiteral("starts_act.dbf")),
                         {{"ID", 'C', 10}, {"TYPE", 'N', 1}, {"DATE", 'D', 8}, {"TIME", 'C', 5}},
                         {{"A1", "0", "20040302", "09:30"},
                          {"A2", "1", "20040302", "14:00"},
                          {"A3", "0", "20040302", "09:30"},
                          {"A4", "0", "20040303", "09:30"},
                          {"A5", "", "", "09:30"},
                          {"A6", "2", "20040302", ""}}));
    VBActDatabase db;
    db.Open(file);
    ASSERT_TRUE(db.IsOpen());
    const VBActTableRef activities = db.ACTIVITY();
    QStringList starts;
    for (activities->MoveFirst(); !activities->IsEOF(); activities->MoveNext()) {
        const VBVariant start = activities->Data(28);
        // The dash keeps a place in the list for a row without a start. A time without a date
        // gives Empty, as in A5, while a date without a time gives midnight, as in A6.
        starts << (start.IsEmpty()
                       ? QStringLiteral("-")
                       : start.ToDate().ToDateTime().toString(QStringLiteral("MM-dd hh:mm")));
    }
    EXPECT_EQ(starts, QStringList({"03-02 09:30", "03-02 14:00", "03-02 09:30", "03-03 09:30", "-",
                                   "03-02 00:00"}));
    // Each row keeps its own type for the filters.
    activities->SetTypeFilter(0);
    // Leaving out type 0 drops A1, A3 and A4. The blank type of A5 doesn't count as 0, so that row
    // stays.
    EXPECT_EQ(Walk(*activities), QStringList({"A2", "A5", "A6"}));
}

TEST_F(VBActDatabaseTest, GivesTheSeriesOfARecurringActivity)
{
    const VBActTableRef activities = db.ACTIVITY();
    // Under this scope the rows are A1 and A3, so a single step from the first reaches the
    // recurring one.
    activities->SetGroupScope("G1");
    activities->MoveFirst();
    activities->MoveNext(); // A3, the weekly review
    // Stops the test if the cursor is elsewhere, as all the values below belong to this row.
    ASSERT_EQ(activities->Data(1).ToString(), QStringLiteral("A3"));
    EXPECT_TRUE(activities->IsRecurring());
    EXPECT_EQ(activities->recurringType().ToLong(), 2);
    EXPECT_EQ(activities->GetRecurringFrequency().ToLong(), 1);
    EXPECT_EQ(activities->GetRecurringUntilDate().ToDate(), VBDate::FromParts(2004, 3, 31));
    // The days are a bit mask: 8 has one bit set, 1 << 3, so the series falls on one day of the
    // week. The two masks for the month read 0.
    EXPECT_EQ(activities->GetDaysOfWeekBits().ToLong(), 8);
    EXPECT_EQ(activities->GetDaysOfMonthBits().ToLong(), 0);
    EXPECT_EQ(activities->GetWeeksOfMonthBits().ToLong(), 0);
    activities->MoveNext();
    EXPECT_TRUE(activities->IsEOF());
    // With no current row every read is an error, even for field 1, which each row has.
    EXPECT_THROW(activities->Data(1), VBRuntimeError);
}

TEST(VBActDatabase, SharedDatabaseOpensForAValidUserOnly)
{
    // Opening a shared database only gets as far as finding that it has users. Until a user is
    // accepted it doesn't count as open, and asking for a table throws.
    VBActDatabase db;
    db.Open(ActData(QStringLiteral("work/team.dbf")));
    EXPECT_TRUE(db.IsMultiUser());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_THROW(db.CONTACT(), VBRuntimeError);
    // The one valid pair comes last, so every refusal is checked on a database that hasn't been
    // opened yet, and the contacts can be read after the loop. The password that works for DANA is
    // refused for omar and nobody, so it has to belong to the user named.
    const struct
    {
        const char *user;
        const char *password;
        bool isValid;
    } tries[] = {
        {"dana", "wrong", false},    {"omar", "s3cret", false}, {"", "", false},
        {"nobody", "s3cret", false}, {"DANA", "s3cret", true},
    };
    for (const auto &t : tries) {
        SCOPED_TRACE(t.user + std::string("/") + t.password);
        QString user = QString::fromLatin1(t.user);
        QString password = QString::fromLatin1(t.password);
        db.ValidateUser(user, password);
        // Error tells of the latest try only: it is set by each refusal and false again once the
        // last pair is accepted.
        EXPECT_EQ(db.Error(), !t.isValid);
        EXPECT_EQ(db.IsOpen(), t.isValid);
    }
    EXPECT_EQ(db.CONTACT()->RecordCount(), 4);
    db.Close();
    EXPECT_FALSE(db.IsOpen());
}

TEST(VBActDatabase, DamagedSiblingIsNamedAndLeftOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(ActData(QStringLiteral("work/work.dbf")), dir.filePath("w.dbf")));
    // The copy is named after the stem of the contact file, w, so that opening w.dbf takes it for
    // the activity table.
    ASSERT_TRUE(QFile::copy(ActData(QStringLiteral("damaged/short-header.dbf")),
                            dir.filePath("w_act.dbf")));
    VBActDatabase db;
    db.Open(dir.filePath("w.dbf"));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.CONTACT()->RecordCount(), 4);
    // A table that was left out is still given as an object, with no rows, so callers can walk it
    // without a special case.
    EXPECT_EQ(db.ACTIVITY()->RecordCount(), 0);
    EXPECT_EQ(db.Faults(), QStringList({QStringLiteral("The file '%1' is damaged: its header is "
                                                       "short; the table was left out")
                                            .arg(dir.filePath("w_act.dbf"))}));

    // Without its activity and group tables a database holds contacts only.
    ASSERT_TRUE(QFile::remove(dir.filePath("w_act.dbf")));
    // The same object is opened again without a Close. The fault of the first opening must be
    // gone, and a sibling that doesn't exist is no fault, unlike a damaged one.
    db.Open(dir.filePath("w.dbf"));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.ACTIVITY()->RecordCount(), 0);
    EXPECT_EQ(db.Group()->RecordCount(), 0);
    EXPECT_EQ(db.Faults(), QStringList());
}

// Reading on without the users would open a shared database to everyone.
TEST(VBActDatabase, UnreadableUsersFileLeavesItClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(ActData(QStringLiteral("work/team.dbf")), dir.filePath("t.dbf")));
    ASSERT_TRUE(QFile::copy(ActData(QStringLiteral("damaged/short-header.dbf")),
                            dir.filePath("t_usr.dbf")));
    VBActDatabase db;
    // The error's text is checked too, to see that it names the users file, so the exception is
    // caught here. Without one, the line after Open fails the test.
    try {
        db.Open(dir.filePath("t.dbf"));
        ADD_FAILURE() << "opened";
    } catch (const VBRuntimeError &e) {
        EXPECT_TRUE(e.Err().Description.contains(dir.filePath("t_usr.dbf")))
            << e.Err().Description.toStdString();
    }
    // The failed opening leaves nothing behind: the database is neither open nor marked as shared.
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.IsMultiUser());
}

TEST(VBActDatabase, SiblingNamesFollowTheExtensionsCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // All three names are put in upper case, extension included. Where the file system tells case
    // apart, looking for a lower-case _act.dbf would miss the table.
    for (const char *name : {"work.dbf", "work_act.dbf", "work_act.dbt"})
        ASSERT_TRUE(QFile::copy(ActData(QStringLiteral("work/") + QLatin1String(name)),
                                dir.filePath(QString::fromLatin1(name).toUpper())));
    VBActDatabase db;
    db.Open(dir.filePath("WORK.DBF"));
    // The count is what shows that the sibling was found, since a missing activity table would
    // give 0 rows and no error.
    EXPECT_EQ(db.ACTIVITY()->RecordCount(), 7);
}

TEST(VBActDatabase, IsCreatedByItsClassName)
{
    // The class name has to be registered before anything can be created by it.
    RegisterActStandIn();
    // The cast gives null both when nothing was created and when the object is of another class,
    // so one check covers both.
    EXPECT_NE(std::dynamic_pointer_cast<VBActDatabase>(
                  VBComponents::Create(QStringLiteral("ACTOLE.DATABASE"))),
              nullptr);
}

} // namespace
