// Loads of damaged copies of the fixture database tests/data/act/work: what can be read is
// kept, and each damaged file is named once.

#include "ActSourceFixture.h"

#include "VBNodeKeys.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// The bill items under a file node, one line per activity: "folder: subject|categories|
// contacts|notes", with " xN" after the subject for the N occurrences of a series.
QStringList BillItems(const CVBPropsRef &fileNode)
{
    // Equal neighbouring lines are counted as one run. The start date is not part of a line, so
    // the occurrences of a series look alike and merge, while equal items that are not adjacent
    // stay separate.
    QStringList lines;
    QString last;
    int count = 0;
    const auto flush = [&] {
        // The count is still 0 when the first item arrives, so that first flush adds nothing.
        if (count > 0) {
            // Joining four texts always gives a bar, and the first one ends the subject. A run of
            // five "Meetings: Weekly review|Clients|..." becomes "Meetings: Weekly review
            // x5|Clients|...".
            const qsizetype bar = last.indexOf(u'|');
            lines << (count == 1
                          ? last
                          : last.first(bar) + QStringLiteral(" x%1").arg(count) + last.sliced(bar));
        }
    };
    // Going through the names on the outside fixes the order of the lines whatever order the tree
    // has, and leaves out other children of the file node, such as the contacts.
    for (const char *folder : {"Calls", "Meetings", "Tasks"}) {
        for (const CVBPropsRef &node : fileNode->Children()) {
            if (node->Caption() != QLatin1String(folder))
                continue;
            for (const CVBPropsRef &item : node->Children()) {
                const auto text = [&](const QString &key) {
                    return item->VBPropValue(VBVariant(key)).ToString();
                };
                const QString line =
                    QLatin1String(folder) + QStringLiteral(": ") +
                    QStringList({text(VBNodeKey::Subject), text(VBNodeKey::Categories),
                                 text(VBNodeKey::Contacts), text(VBNodeKey::Notes)})
                        .join(u'|');
                if (line != last) {
                    flush();
                    last = line;
                    count = 0;
                }
                ++count;
            }
        }
    }
    // A run is written only when a different line follows it, so the last run needs this call;
    // with no items it adds nothing.
    flush();
    return lines;
}

// QFile::resize can also lengthen a file, so the size must lie below the present one to make a
// cut.
bool Truncate(const QString &path, qint64 size)
{
    return QFile::resize(path, size);
}

// ReadWrite keeps the bytes around the written ones, where WriteOnly alone would empty the file
// first. The result is false if opening, seeking or writing the full length fails.
bool Overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(at) && f.write(bytes) == bytes.size();
}

// The bill items of the undamaged fixture in March 2004, as its golden tree shows them.
const QStringList &WholeItems()
{
    // The damage cases pick these lines by index, so a line added or moved here changes what they
    // expect.
    static const QStringList items = {
        "Calls: Call about the quote|Clients,Harbor|Zo\u00eb Brandt|billing=120h",
        "Calls: Caf\u00e9 order|||",
        "Calls: Thursday call since February x4||Zo\u00eb Brandt|",
        "Meetings: Weekly review x5|Clients|J\u00fcrgen Haas|Agenda first",
        "Meetings: Site visit||Zo\u00eb Brandt|",
        "Tasks: Send invoice||Omar Novak|",
    };
    return items;
}

// The baseline for the damage cases: if this fails, their differences say nothing about the
// damage.
TEST_F(ActSourceTest, UndamagedFixtureGivesEveryBillItem)
{
    const QString file = ActFixture(QStringLiteral("work/work.dbf"));
    SetFiles({file});
    ASSERT_TRUE(Load());
    EXPECT_EQ(BillItems(FileNode(file)), WholeItems());
}

// The fixture's tables: header 545 bytes for contacts and activities, 129 for links; records
// of 491 (contacts), 170 (activities) and 31 (links) bytes. Activities A1 to A7 point at memo
// blocks 1 to 7 of 512 bytes; block 1 holds "billing=120h", block 3 "Agenda first".
TEST_F(ActSourceTest, DamagedFilesKeepWhatReadsAndAreNamedOnce)
{
    const QStringList &whole = WholeItems();
    const struct
    {
        const char *name;
        // Changes the copy and tells whether that worked. The cuts are header, whole records, then
        // part of the next: 545 + 3 * 170 + 100 = 1155 bytes leave A1 to A3 and 100 of the 170
        // bytes of A4.
        std::function<bool(const QDir &)> damage;
        // What must survive, with whole[n] for an untouched line. The memo cut at 3 * 512 + 4
        // leaves four bytes of block 3, hence "Agen" from "Agenda first"; the cut contacts table
        // loses only the name of Omar Novak, and his task stays.
        QStringList items;
        QString notice; // "<db>/" stands for the copy's folder
    } cases[] = {
        {"activities cut inside A4",
         [](const QDir &d) { return Truncate(d.filePath("work_act.dbf"), 545 + 3 * 170 + 100); },
         {whole[0], whole[1], whole[3]},
         "The file '<db>/work_act.dbf' is damaged: its records are cut short; the first 3 of its "
         "7 records were read"},
        {"memo file cut inside A3's memo",
         [](const QDir &d) { return Truncate(d.filePath("work_act.dbt"), 3 * 512 + 4); },
         {whole[0], whole[1], whole[2], "Meetings: Weekly review x5|Clients|J\u00fcrgen Haas|Agen",
          whole[4], whole[5]},
         "The file '<db>/work_act.dbt' is damaged: a memo is cut short; what could be read of its "
         "memos was kept"},
        {"memo file missing",
         [](const QDir &d) { return QFile::remove(d.filePath("work_act.dbt")); },
         {"Calls: Call about the quote|Clients,Harbor|Zo\u00eb Brandt|", whole[1], whole[2],
          "Meetings: Weekly review x5|Clients|J\u00fcrgen Haas|", whole[4], whole[5]},
         "The file '<db>/work_act.dbf' is damaged: its memo file '<db>/work_act.dbt' cannot be "
         "read; its memos were left empty"},
        {"groups not a table",
         [](const QDir &d) {
             // The count and fill form makes exactly one zero byte; a "\0" literal would convert
             // to an empty array and write nothing. Without the group table only the categories go
             // empty.
             return Overwrite(d.filePath("work_grp.dbf"), 0, QByteArray(1, '\0'));
         },
         {"Calls: Call about the quote||Zo\u00eb Brandt|billing=120h", whole[1], whole[2],
          "Meetings: Weekly review x5||J\u00fcrgen Haas|Agenda first", whole[4], whole[5]},
         "The file '<db>/work_grp.dbf' is damaged: it is not a dBASE III or IV table; the table "
         "was left out"},
        // The links of contacts to groups and of A1 to its groups are before the cut.
        {"links cut after six",
         [](const QDir &d) { return Truncate(d.filePath("work_lnk.dbf"), 129 + 6 * 31 + 10); },
         {"Calls: Call about the quote|Clients,Harbor||billing=120h", whole[1],
          "Calls: Thursday call since February x4|||", "Meetings: Weekly review x5|||Agenda first",
          "Meetings: Site visit|||", "Tasks: Send invoice|||"},
         "The file '<db>/work_lnk.dbf' is damaged: its records are cut short; the first 6 of its "
         "12 records were read"},
        {"contacts cut inside Omar Novak",
         [](const QDir &d) { return Truncate(d.filePath("work.dbf"), 545 + 2 * 491 + 50); },
         {whole[0], whole[1], whole[2], whole[3], whole[4], "Tasks: Send invoice|||"},
         "The file '<db>/work.dbf' is damaged: its records are cut short; the first 2 of its 4 "
         "records were read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the damage of one out of the next and leaves the
        // fixture itself untouched.
        QTemporaryDir copy;
        const QDir db(copy.path());
        for (const QString &name : QDir(ActFixture(QStringLiteral("work")))
                                       .entryList({QStringLiteral("work*")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(ActFixture(QStringLiteral("work/") + name), db.filePath(name)));
        // If the damage failed, the load would run on a whole copy and the mismatches below would
        // mislead.
        ASSERT_TRUE(c.damage(db));
        const QString file = db.filePath(QStringLiteral("work.dbf"));
        // The recorder serves all rounds of the loop, so notices of the case before would break
        // the check for exactly one.
        heard.Clear();
        SetFiles({file});
        // Damage in a table is no failure of the load: it still returns true and reports a notice,
        // not an error.
        ASSERT_TRUE(Load());
        EXPECT_TRUE(heard.errors.isEmpty());
        // Comparing the entire list proves both the wording and that there is no second notice.
        // The folder differs on each run, so it is filled in here, at both places where a text
        // names two files.
        EXPECT_EQ(heard.noticeTexts,
                  QStringList({QString(c.notice).replace(QStringLiteral("<db>"), copy.path())}));
        const CVBPropsRef fileNode = FileNode(file);
        // BillItems dereferences the node without a check, so a null one has to stop the test
        // here.
        ASSERT_TRUE(fileNode);
        EXPECT_EQ(BillItems(fileNode), c.items);
    }
}

} // namespace
