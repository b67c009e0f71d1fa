// The Notes stand-in: date-times as the export format writes them, the documents of an export,
// the search formulas it understands, and the data folder as the server's directory.

#include "PinnedTimeZone.h"
#include "TestSupport.h"
#include "VBNotesDxl_p.h"
#include "VBNotesSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Shown(const VBDate &date)
{
    return date.Date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           date.Time().toString(QStringLiteral("HH:mm:ss"));
}

QString RaisedBy(const std::function<void()> &body)
{
    try {
        body();
    } catch (const VBRuntimeError &e) {
        return e.Err().Description;
    }
    return QString();
}

void WriteFile(const QString &path, const QByteArray &data)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Every document, item and value of a database, with the faults met, one to a line.
QStringList Described(const VBNotesDxl::Database &database)
{
    QStringList lines{database.title};
    for (const VBNotesDocumentRef &document : database.documents) {
        lines << QStringLiteral("document");
        for (const VBNotesDocument::Item &item : document->Items()) {
            QStringList values;
            for (const VBVariant &value : item.second)
                values << QString::number(value.VarType()) + u':' + value.ToString() +
                              (value.IsDate() ? u'@' + QString::number(value.ToDate().Serial())
                                              : QString());
            lines << item.first + u'=' + values.join(u'|');
        }
    }
    return lines + database.faults;
}

// An export as the Notes client writes one, trimmed to what the reader looks at.
const QByteArray kExport = R"(<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE database SYSTEM 'xmlschemas/domino_9_0_1.dtd'>
<database xmlns='http://www.lotus.com/dxl' version='9.0' maintenanceversion='1.0'
 replicaid='85257A1C0043E5F6' path='calendar.nsf' title='Calendar'>
<databaseinfo dbid='85257A1C0043E5F6' odsversion='51'/>
<document form='Appointment'>
<noteinfo noteid='8fa' unid='A1B2C3D4E5F60718293A4B5C6D7E8F90' sequence='2'>
<created><datetime dst='true'>20260901T101500,12+02</datetime></created>
</noteinfo>
<item name='Form'><text>Appointment</text></item>
<item name='Categories'><textlist><text>Brightline</text><text>Meetings</text></textlist></item>
<item name='Repeats'><number>1</number></item>
<item name='RepeatDates'><datetimelist><datetime dst='true'>20260908T140000,00+02</datetime><datetimepair><datetime>20260922T140000,00+02</datetime><datetime>20260922T153000,00+02</datetime></datetimepair></datetimelist></item>
<item name='Body'><richtext><pardef id='1'/><par def='1'>Weekly review;</par><par def='1'><run><font style='bold'/>Mileage=</run>12<break/>km</par></richtext></item>
<item name='$FILE'><object><file name='a.txt'/></object></item>
<item name='Subject' summary='true'><text>Review &amp; plan</text></item>
</document>
<document form='Task'>
<item name='Form'><text>Task</text></item>
<item name='Importance'><number>2.5</number></item>
</document>
</database>
)";

} // namespace

TEST(VBNotesDxl, DateTimesAreTheLocalTimeOfTheMomentWritten)
{
    // Expected local times from Python's zoneinfo.
    struct Case
    {
        const char *text;
        const char *utc, *berlin, *newYork, *auckland;
    };
    const Case cases[] = {
        {"20261025T023000,00+02", "2026-10-25 00:30:00", "2026-10-25 02:30:00",
         "2026-10-24 20:30:00", "2026-10-25 13:30:00"},
        {"20261025T023000,00+01", "2026-10-25 01:30:00", "2026-10-25 02:30:00",
         "2026-10-24 21:30:00", "2026-10-25 14:30:00"},
        {"20260915T090000,00-0430", "2026-09-15 13:30:00", "2026-09-15 15:30:00",
         "2026-09-15 09:30:00", "2026-09-16 01:30:00"},
        {"20260315T120000,00Z", "2026-03-15 12:00:00", "2026-03-15 13:00:00", "2026-03-15 08:00:00",
         "2026-03-16 01:00:00"},
        // Without an offset, with a date or a time alone, the text is read as it stands.
        {"20260915T090000,00", "2026-09-15 09:00:00", "2026-09-15 09:00:00", "2026-09-15 09:00:00",
         "2026-09-15 09:00:00"},
        {"20260915", "2026-09-15 00:00:00", "2026-09-15 00:00:00", "2026-09-15 00:00:00",
         "2026-09-15 00:00:00"},
        {"T143000,00", "1899-12-30 14:30:00", "1899-12-30 14:30:00", "1899-12-30 14:30:00",
         "1899-12-30 14:30:00"},
    };
    PinnedTimeZone zone("UTC");
    for (const Case &c : cases) {
        const std::pair<const char *, const char *> zones[] = {{"UTC", c.utc},
                                                               {"Europe/Berlin", c.berlin},
                                                               {"America/New_York", c.newYork},
                                                               {"Pacific/Auckland", c.auckland}};
        for (const auto &[name, expected] : zones) {
            SCOPED_TRACE(std::string(c.text) + " in " + name);
            zone.Pin(name);
            const std::optional<VBDate> date =
                VBNotesDxl::ReadDateTime(QString::fromLatin1(c.text));
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(Shown(*date), QString::fromLatin1(expected));
        }
    }
}

TEST(VBNotesDxl, TextsNotInTheFormatAreNoDateTime)
{
    for (const char *text : {"", "2026091", "20260231", "00990101", "20260915T250000",
                             "20260915T0900", "20260915T090000,0", "20260915T090000,00+2",
                             "20260915T090000,00+1500", "20260915T090000,00+02:60",
                             "20260915 090000", "20260915T090000,00+02x", "T", "2026-09-15"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(VBNotesDxl::ReadDateTime(QString::fromLatin1(text)).has_value());
    }
}

TEST(VBNotesDxl, ReadsItemsWithEveryValueInOrder)
{
    PinnedTimeZone zone("Europe/Berlin");
    const VBNotesDxl::Database database = VBNotesDxl::Read(kExport, QStringLiteral("c.nsf"));
    EXPECT_EQ(database.title, QStringLiteral("Calendar"));
    ASSERT_EQ(database.documents.size(), 2);
    const VBNotesDocumentRef first = database.documents[0];
    const VBNotesDocument &appointment = *first;

    // Item names are found whatever their case.
    const QList<VBVariant> categories = appointment.GetItemValue(QStringLiteral("CATEGORIES"));
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].ToString(), QStringLiteral("Brightline"));
    EXPECT_EQ(categories[1].ToString(), QStringLiteral("Meetings"));
    EXPECT_EQ(appointment.GetItemValue(QStringLiteral("Subject")).value(0).ToString(),
              QStringLiteral("Review & plan"));
    EXPECT_EQ(appointment.GetItemValue(QStringLiteral("Repeats")).value(0).ToDouble(), 1.0);

    // A pair in a list gives both its ends.
    const QList<VBVariant> dates = appointment.GetItemValue(QStringLiteral("RepeatDates"));
    ASSERT_EQ(dates.size(), 3);
    EXPECT_EQ(Shown(dates[0].ToDate()), QStringLiteral("2026-09-08 14:00:00"));
    EXPECT_EQ(Shown(dates[2].ToDate()), QStringLiteral("2026-09-22 15:30:00"));

    // Rich text: paragraphs and breaks end lines, formatting is dropped.
    EXPECT_EQ(appointment.GetItemValue(QStringLiteral("Body")).value(0).ToString(),
              QStringLiteral("Weekly review;\r\nMileage=12\r\nkm"));
    // An attachment has no value a reader can use; a missing item has none either.
    EXPECT_TRUE(appointment.HasItem(QStringLiteral("$FILE")));
    EXPECT_TRUE(appointment.GetItemValue(QStringLiteral("$FILE")).isEmpty());
    EXPECT_TRUE(appointment.GetItemValue(QStringLiteral("Location")).isEmpty());

    EXPECT_EQ(database.documents[1]->GetItemValue(QStringLiteral("Importance")).value(0).ToDouble(),
              2.5);
}

TEST(VBNotesDxl, EveryExportReadsAlikeWholeOrAsItComes)
{
    // A database file is read as it comes, in the pieces the file hands out: wherever one ends,
    // what is read, faults and all, is what the whole text in memory gives.
    PinnedTimeZone zone("Europe/Berlin");
    QByteArray many = "<?xml version='1.0' encoding='utf-8'?>\n<database title='Many'>\n";
    for (int i = 0; i < 400; ++i)
        many += "<document><item name='Form'><text>Task</text></item><item name='Subject'><text>"
                "entry " +
                QByteArray::number(i) + " &amp; more</text></item><item name='N" +
                QByteArray::number(i % 5) + "'><number>" + QByteArray::number(i) +
                "</number><datetime>20260915T0900" + QByteArray::number(10 + i) +
                ",00+02</datetime></item></document>\n";
    many += "</database>\n";
    const QByteArray one = "<database title='T'><document><item name='a'><text>x</text></item>";
    const auto described = Described;
    const QByteArray head = "<?xml version='1.0' encoding='utf-8'?>\n<database title='T'>";
    const auto in = [&](const QByteArray &items) {
        return head + "<document>" + items + "</document></database>\n";
    };
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    const Case cases[] = {
        {"the client's export", kExport},
        {"line ends of Windows", QByteArray(kExport).replace("\n", "\r\n")},
        {"line ends in texts and values",
         in("<item name='a'><text>one\r\ntwo\rthree\n\tfour&#13;&#10;five</text></item>")
             .replace("title='T'", "title='a\tb\r\nc&#10;d'")},
        {"references",
         in("<item name='a'><text>&lt;a&gt; &amp; &quot;x&apos; &#233;&#x20AC;&#x1F600;</text>"
            "</item>")},
        {"UTF-8", in("<item name='Zoë'><text>Brandt – € 😀 ]] ]></text></item>")},
        {"empty and nested elements",
         in("<item name='a'><text/><text>a<b>c<c/></b>d</text><number> 2.5 </number></item>"
            "<item name='b'/><item name='c'><textlist/></item><other><item name='x'/></other>")},
        {"rich text", in("<item name='a'><richtext>direct<par>one<run>two</run></par><par/><break/>"
                         "<par><break/>three</par></richtext></item>")},
        {"no declaration", "<database><document><item name='a'><text>x</text></item>"
                           "</document></database>"},
        {"a declaration in full",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><database/>"},
        {"spaces in tags",
         "<database  title = \"T\" ><document ><item\nname='a'\n><text >x</text ></item>"
         "</document\n></database >"},
        {"a comment", in("<!-- c --><item name='a'><text>x</text></item>")},
        {"CDATA", in("<item name='a'><text><![CDATA[<x>]]></text></item>")},
        {"a processing instruction", in("<?pi x?><item name='a'><text>x</text></item>")},
        {"an unknown entity", in("<item name='a'><text>&nbsp;</text></item>")},
        {"a reference to no character", in("<item name='a'><text>&#0;</text></item>")},
        {"a mismatched end", in("<item name='a'><text>x</texts></item>")},
        {"the end of CDATA in text", in("<item name='a'><text>]]></text></item>")},
        {"a control character", in("<item name='a'><text>\x01</text></item>")},
        {"bytes that are no UTF-8", in("<item name='a'><text>\xE9t\xE9</text></item>")},
        {"a long form", in("<item name='a'><text>\xC0\xAF</text></item>")},
        {"an attribute twice", in("<item name='a' name='b'><text>x</text></item>")},
        {"a '<' in an attribute", in("<item name='a<'><text>x</text></item>")},
        {"an attribute without quotes", in("<item name=a><text>x</text></item>")},
        {"a prefix", in("<n:item xmlns:n='u' name='a'><text>x</text></n:item>")},
        {"another encoding", "<?xml version='1.0' encoding='ISO-8859-1'?><database title='\xE9'/>"},
        {"a byte-order mark", "\xEF\xBB\xBF<database title='T'/>"},
        {"deep nesting", in("<item name='a'><text>" + QByteArray("<b>").repeated(300) + "x" +
                            QByteArray("</b>").repeated(300) + "</text></item>")},
        {"text after the end", in("<item name='a'/>") + "x"},
        {"cut short", in("<item name='a'><text>x</text></item>").chopped(8)},
        {"an item without a name", in("<item><text>x</text></item>")},
        {"a number out of form", in("<item name='a'><number>1,5</number></item>")},
        {"a date-time out of form", in("<item name='a'><datetime>soon</datetime></item>")},
        {"a document type with declarations",
         "<!DOCTYPE database [<!ENTITY e 'x'>]><database title='&e;'/>"},
        {"many documents", many},
        {"elements between documents",
         QByteArray(many).replace("</document>\n<document>",
                                  "</document><view name='v'><x>y</x></view><document>")},
        {"end tags with spaces", QByteArray(many).replace("</document>", "</document >")},
        {"a document in a document",
         one + "<document><item name='b'/></document><item name='c'/></document></database>"},
        {"a document after the end", many + one + "</document>"},
        {"many cut short", many.chopped(30)},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("f.nsf"));
        WriteFile(path, c.data);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(described(VBNotesDxl::Read(file, QStringLiteral("f.nsf"))),
                  described(VBNotesDxl::Read(c.data, QStringLiteral("f.nsf"))));
    }
}

TEST(VBNotesDxl, DocumentsKeepTheirOwnItemsWhateverTheCaseOfTheirNames)
{
    // Documents share one store: each must find its own items, under names written in any
    // case, and a document left out must leave nothing behind for the next one.
    const QByteArray documents =
        "<document><item name='Form'><text>Appointment</text></item>"
        "<item name='Hours'><number>nine</number></item></document>"
        "<document><item name='FORM'><text>Task</text></item>"
        "<item name='Subject'><textlist><text>a</text><text>b</text></textlist></item>"
        "</document>"
        "<document><item name='x'/><item name='form'><text>Person</text></item></document>";
    const QByteArray good = QByteArray(documents).replace("nine", "9");
    const QStringList all{"Form", "Hours", "FORM", "Subject", "x", "form"};
    const QStringList lastTwo{"FORM", "Subject", "x", "form"};
    struct Case
    {
        const char *name;
        QByteArray data;
        QStringList forms, subjectCounts, itemNames;
    };
    const Case cases[] = {
        {"plain",
         "<database>" + good + "</database>",
         {"Appointment", "Task", "Person"},
         {"0", "2", "0"},
         all},
        {"by the stream reader, after a comment",
         "<database><!-- c -->" + good + "</database>",
         {"Appointment", "Task", "Person"},
         {"0", "2", "0"},
         all},
        {"by the stream reader, the first document left out",
         "<database>" + documents + "</database>",
         {"Task", "Person"},
         {"2", "0"},
         lastTwo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VBNotesDxl::Database database = VBNotesDxl::Read(c.data, QStringLiteral("d.nsf"));
        QStringList forms, subjectCounts, itemNames;
        for (const VBNotesDocumentRef &document : database.documents) {
            forms << document->GetItemValue(QStringLiteral("Form")).value(0).ToString();
            subjectCounts << QString::number(
                document->GetItemValue(QStringLiteral("subject")).size());
            for (const VBNotesDocument::Item &item : document->Items())
                itemNames << item.first;
        }
        EXPECT_EQ(forms, c.forms);
        EXPECT_EQ(subjectCounts, c.subjectCounts);
        EXPECT_EQ(itemNames, c.itemNames);
        EXPECT_EQ(database.faults.size(), c.forms.size() == 2 ? 1 : 0);
    }
}

TEST(VBNotesDxl, DamagedOrForeignFilesKeepWhatReadsAndNameTheRest)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        // Documents kept, by their first item's name.
        QStringList kept;
        const char *fault;
    };
    const Case cases[] = {
        {"empty", QByteArray(), {}, "cannot be read: line 1: it holds no XML element"},
        {"not XML", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", {}, "cannot be read: line 1: "},
        // XML allows neither '<' nor '&' in a system literal.
        {"a system literal holding '<'",
         "<!DOCTYPE a SYSTEM '<'><database></database>",
         {},
         "cannot be read: line 1: "},
        {"another XML file",
         "<html><body/></html>",
         {},
         "cannot be read: line 1: it is no Notes database export (its first element is <html>)"},
        // The appointment is whole; the task is cut inside its first item, on line 19.
        {"cut short",
         kExport.left(kExport.indexOf("<document form='Task'>") + 30),
         {"Form"},
         "cannot be read past line 19: "},
        {"text after the end", kExport + "<database/>", {"Form", "Form"}, "past line "},
        {"item without a name",
         "<database><document><item><text>x</text></item></document>"
         "</database>",
         {},
         ": line 1: an item without a name; the document is left out"},
        // One bad value spoils its own document only.
        {"number",
         "<database>\n<document><item name='a'><text>1</text></item></document>\n"
         "<document><item name='n'><number>12,5</number></item></document>\n"
         "<document><item name='b'><text>2</text></item></document>\n</database>",
         {"a", "b"},
         ": line 3: \"12,5\" is not a number; the document is left out"},
        // A document with two faults is named by the first one met.
        {"two faults in one document",
         "<database>\n<document><item name='a'><text>1</text></item></document>\n<document>\n"
         "<item name='n'><number>x</number></item>\n"
         "<item name='d'><datetime>y</datetime></item>\n</document>\n</database>",
         {"a"},
         ": line 4: \"x\" is not a number; the document is left out"},
        {"date-time",
         "<database><document><item name='d'><datetime>2026-09-15</datetime>"
         "</item></document></database>",
         {},
         ": line 1: \"2026-09-15\" is not a date-time; the document is left out"},
        // An entity the reader does not know ends the reading, whether or not a document type
        // stands before it, as every real export has; none is read as nothing.
        {"an unknown entity",
         QByteArray(kExport)
             .replace("<!DOCTYPE database SYSTEM 'xmlschemas/domino_9_0_1.dtd'>\n", "")
             .replace("<text>Task</text>", "<text>Dispatch &undefinedthing; steering</text>"),
         {"Form"},
         "cannot be read past line 18: Entity 'undefinedthing' not declared."},
        {"an unknown entity under a document type",
         QByteArray(kExport).replace("<text>Task</text>",
                                     "<text>Dispatch &undefinedthing; steering</text>"),
         {"Form"},
         "cannot be read past line 19: Entity 'undefinedthing' not declared."},
        {"an unknown entity in rich text under a document type",
         QByteArray(kExport).replace("Weekly review;", "Weekly &review;"),
         {},
         "cannot be read: line 14: Entity 'review' not declared."},
        {"an unknown entity in a number under a document type",
         QByteArray(kExport).replace("<number>2.5</number>", "<number>2&half;</number>"),
         {"Form"},
         "cannot be read past line 20: Entity 'half' not declared."},
        // An external entity would be read as nothing: the reader never reads one.
        {"an external entity",
         QByteArray(kExport)
             .replace("<!DOCTYPE database SYSTEM 'xmlschemas/domino_9_0_1.dtd'>",
                      "<!DOCTYPE database [<!ENTITY ext SYSTEM 'file:///etc/hostname'>]>")
             .replace("<text>Task</text>", "<text>Task &ext;</text>"),
         {},
         "cannot be read: line 2: the document type declares the external entity 'ext' "
         "(file:///etc/hostname), which is not read"},
        {"a public external entity",
         QByteArray(kExport).replace(
             "<!DOCTYPE database SYSTEM 'xmlschemas/domino_9_0_1.dtd'>",
             "<!DOCTYPE database [<!ENTITY ext PUBLIC '-//Q//Ext' 'ext.ent'>]>"),
         {},
         "cannot be read: line 2: the document type declares the external entity 'ext' "
         "(ext.ent), which is not read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VBNotesDxl::Database database =
            VBNotesDxl::Read(c.data, QStringLiteral("work/broken.nsf"));
        QStringList kept;
        for (const VBNotesDocumentRef &document : database.documents)
            kept << document->Items().value(0).first;
        EXPECT_EQ(kept, c.kept);
        ASSERT_EQ(database.faults.size(), 1) << database.faults.join(u'\n').toStdString();
        const QString &fault = database.faults[0];
        EXPECT_TRUE(fault.startsWith(QStringLiteral("The Notes database \"work/broken.nsf\"")))
            << fault.toStdString();
        EXPECT_TRUE(fault.contains(QString::fromLatin1(c.fault))) << fault.toStdString();
        if (c.kept.size() > 0 && !fault.contains(u"left out"))
            EXPECT_TRUE(fault.endsWith(
                QStringLiteral("; the %1 documents before it are kept").arg(c.kept.size())))
                << fault.toStdString();
    }
}

// A document with a bad value and then damage that stops the reading is named by its own
// fault first, then by the damage; a fault already named is not named again. Lines by hand.
TEST(VBNotesDxl, ADocumentCutByDamageIsNamedByItsFirstFault)
{
    const QString name = QStringLiteral("The Notes database \"work/broken.nsf\"");
    const struct
    {
        const char *name;
        QByteArray data;
        QStringList faults; // after the database's name
    } cases[] = {
        {"a bad number, then a tag that does not close its element",
         "<database>\n<document>\n<item name='n'><number>y</number></item>\n"
         "<item name='t'><text>a</text></itm>\n</document>\n</database>",
         {": line 3: \"y\" is not a number; the document is left out",
          " cannot be read: line 4: Opening and ending tag mismatch."}},
        {"an item without a name, then the end of the file",
         "<database>\n<document><item name='a'><text>1</text></item></document>\n"
         "<document>\n<item><text>x</text></item>\n<item name='b'><text>2",
         {": line 4: an item without a name; the document is left out",
          " cannot be read past line 5: Premature end of document.; the 1 documents before it "
          "are kept"}},
        {"a document left out whole, then damage in the next one",
         "<database>\n<document><item name='d'><datetime>x</datetime></item></document>\n"
         "<document><item name='a'><text>1</text></itm></document>\n</database>",
         {": line 2: \"x\" is not a date-time; the document is left out",
          " cannot be read: line 3: Opening and ending tag mismatch."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const QString &fault : c.faults)
            expected << name + fault;
        EXPECT_EQ(VBNotesDxl::Read(c.data, QStringLiteral("work/broken.nsf")).faults, expected);
    }
}

class VBNotesSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QUORVEL_NOTES_DATA", dir.path().toUtf8());
        WriteFile(dir.filePath(QStringLiteral("mail/dana.nsf")), kExport);
        WriteFile(dir.filePath(QStringLiteral("calendar.nsf")), kExport);
        WriteFile(dir.filePath(QStringLiteral("Names.NSF")), "<database/>");
        WriteFile(dir.filePath(QStringLiteral("readme.txt")), "not a database");
        WriteFile(dir.filePath(QStringLiteral(".hidden/old.nsf")), kExport);
        session.Initialize();
    }
    void TearDown() override { qunsetenv("QUORVEL_NOTES_DATA"); }

    QTemporaryDir dir;
    VBNotesSession session;
};

TEST_F(VBNotesSessionTest, TheDirectoryListsEveryDatabaseBelowTheDataFolder)
{
    const VBNotesDbDirectoryRef directory = session.GetDbDirectory(session.ServerName());
    QStringList paths;
    for (VBNotesDatabaseRef database = directory->GetFirstDatabase(VBNotesDbDirectory::DATABASE);
         database; database = directory->GetNextDatabase())
        paths << database->FilePath();
    EXPECT_EQ(paths, QStringList({QStringLiteral("Names.NSF"), QStringLiteral("calendar.nsf"),
                                  QStringLiteral("mail/dana.nsf")}));
    EXPECT_EQ(directory->GetNextDatabase(), nullptr);
    EXPECT_FALSE(RaisedBy([&] { directory->GetFirstDatabase(1248); }).isEmpty());
}

TEST_F(VBNotesSessionTest, TheAddressBookIsTheDataFoldersNamesFile)
{
    const QList<VBNotesDatabaseRef> books = session.AddressBooks();
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0]->FilePath(), QStringLiteral("Names.NSF"));
    EXPECT_TRUE(books[0]->IsPrivateAddressBook());
    EXPECT_FALSE(
        session.GetDatabase(QString(), QStringLiteral("calendar.nsf"))->IsPrivateAddressBook());

    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Names.NSF"))));
    EXPECT_TRUE(session.AddressBooks().isEmpty());
}

TEST_F(VBNotesSessionTest, ADatabaseIsReadWhenOpened)
{
    const VBNotesDatabaseRef database =
        session.GetDatabase(QString(), QStringLiteral("mail/dana.nsf"));
    EXPECT_EQ(database->FileName(), QStringLiteral("dana.nsf"));
    EXPECT_FALSE(database->IsOpen());
    database->Open();
    EXPECT_TRUE(database->IsOpen());
    EXPECT_EQ(database->Title(), QStringLiteral("Calendar"));

    const QString missing =
        RaisedBy([&] { session.GetDatabase(QString(), QStringLiteral("gone.nsf"))->Open(); });
    EXPECT_TRUE(missing.startsWith(QStringLiteral("The Notes database \"gone.nsf\" cannot be "
                                                  "opened: ")))
        << missing.toStdString();
    EXPECT_FALSE(
        RaisedBy([&] { session.GetDbDirectory(QStringLiteral("Mail01/Acme")); }).isEmpty());
}

TEST_F(VBNotesSessionTest, SearchUnderstandsOneItemComparedWithOneText)
{
    const VBNotesDatabaseRef database =
        session.GetDatabase(QString(), QStringLiteral("calendar.nsf"));
    struct Case
    {
        const char *formula;
        qint32 count;
    };
    const Case understood[] = {
        {"Form = \"Appointment\" ", 1},
        {"Form=\"task\"", 1},
        {"  form =  \"TASK\"", 1},
        // Any value of a list matches.
        {"Categories = \"meetings\"", 1},
        {"Form = \"Person\" ", 0},
        {"Subject = \"\"", 0},
    };
    for (const Case &c : understood) {
        SCOPED_TRACE(c.formula);
        const VBNotesDocumentCollectionRef found =
            database->Search(QString::fromLatin1(c.formula), VBVariant(), 0);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Count(), c.count);
    }
    EXPECT_EQ(database->Search(QStringLiteral("Form = \"Task\""), VBVariant(), 0)
                  ->GetNthDocument(1)
                  ->GetItemValue(QStringLiteral("Importance"))
                  .value(0)
                  .ToDouble(),
              2.5);

    for (const char *formula :
         {"SELECT Form = \"Task\"", "Form = \"Task\" | Form = \"Appointment\"",
          "@IsAvailable(Form)", "Form = Task", "Form != \"Task\"", ""}) {
        SCOPED_TRACE(formula);
        const QString message =
            RaisedBy([&] { database->Search(QString::fromLatin1(formula), VBVariant(), 0); });
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("The search formula \"%1\" is not supported").arg(formula)))
            << message.toStdString();
    }
    EXPECT_FALSE(RaisedBy([&] {
                     database->Search(QStringLiteral("Form = \"Task\""),
                                      VBVariant(VBDate::FromParts(2026, 1, 1)), 0);
                 }).isEmpty());
}

TEST(VBNotesSession, AMissingDataFolderIsNamed)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none"));
    qputenv("QUORVEL_NOTES_DATA", missing.toUtf8());
    VBNotesSession session;
    const QString message = RaisedBy([&] { session.Initialize(); });
    qunsetenv("QUORVEL_NOTES_DATA");
    EXPECT_TRUE(message.contains(missing)) << message.toStdString();
    EXPECT_FALSE(RaisedBy([&] { session.ServerName(); }).isEmpty());
}
