// The Organizer reader over the fixture file: the tree of both passes, the keys of each section
// class, several files in one load, files and sections closed, damaged files, and the decoding
// of every field type.

#include "CVBOrgData.h"
#include "OLSourceFixture.h"
#include "TestData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <optional>

namespace {

QString FixtureOrgPath()
{
    return TestDataDir() + QStringLiteral("/organizer/fixture.or6");
}

// The bytes of a record's value as the API hands them out, by the size it reports.
QByteArray FieldBytes(qint32 record, qint32 field)
{
    // The API hands addresses as whole numbers.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return QByteArray(reinterpret_cast<const char *>(OrgAPIFieldGet(record, field)),
                      OrgAPIFieldGetSize(record, field));
}

// Writes the text as a file of the folder and opens it through an API started for it (*api);
// 0 when either fails.
qint32 OpenWritten(const QTemporaryDir &dir, const QByteArray &text, qint32 *api)
{
    const QString path = dir.filePath(QStringLiteral("written.or6"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return 0;
    file.close();
    qint32 data = 0;
    *api = OrgAPIInit(0, 0, 0, &data, "", "PIM", "", 0, &data);
    return OrgAPIFileOpen(*api, 0, path.toLocal8Bit().constData(), "", 2, 2);
}

} // namespace

class OrgSourceTest : public OLSourceTest
{
protected:
    void SetUp() override
    {
        OLSourceTest::SetUp();
        SetSetting("OLDataSrc", VBVariant(qint32(2)));
        SetFiles({FixtureOrgPath()});
    }

    void SetFiles(const QStringList &files)
    {
        SetSetting("OLDataSrcFile", VBVariant(files.join(u',')));
    }
    CVBPropsRef Section(const char *name, qsizetype file = 0) const
    {
        const std::vector<CVBPropsRef> files = Root()->Children();
        if (file >= qsizetype(files.size()))
            return nullptr;
        return At(files[size_t(file)], {QString::fromLatin1(name)});
    }
};

TEST_F(OrgSourceTest, TheFiveSectionClassesLoadWithTheirKeys)
{
    SetSetting("OLTaskLoadDateType", VBVariant(qint32(1)));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(u'\n').toStdString();
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join(u'\n').toStdString();
    ASSERT_EQ(Captions(Root()).first(), "fixture.or6");
    // Bill-item sections first, then the address section of the second pass; the other class
    // and the sections without items get no node.
    EXPECT_EQ(Captions(Root()->Children().front()),
              QStringList({"Calendar", "Planner", "To Do", "Calls", "Addresses", "Summary"}));

    // The search starts at the load's start, the engine keeps September; worked out by hand.
    const CVBPropsRef calendar = Section("Calendar");
    EXPECT_EQ(Column(calendar, "OLSubject"),
              QStringList({"Call with Sofia", "Kickoff with Brightline", "No end"}));
    EXPECT_EQ(Column(calendar, "OLDateStart"),
              QStringList({"2026-09-03 14:00", "2026-09-15 09:00", "2026-09-20 10:00"}));
    EXPECT_EQ(Column(calendar, "Hours"), QStringList({"0.75", "2.5", ""}));
    EXPECT_EQ(Column(calendar, "OLItemType"), QStringList({"Calendar", "Calendar", "Calendar"}));
    EXPECT_EQ(Column(calendar, "OLFolder").first(),
              FixtureOrgPath() + QStringLiteral("\\Calendar"));
    EXPECT_EQ(Column(calendar, "OLContacts").first(), QStringLiteral("Sofia Marquez"));
    EXPECT_EQ(Column(calendar, "OLCategories").first(), QStringLiteral("Brightline"));

    EXPECT_EQ(Column(Section("Planner"), "OLSubject"), QStringList({"Trade fair week"}));
    EXPECT_EQ(Column(Section("Planner"), "Hours"), QStringList({""}));

    const CVBPropsRef todo = Section("To Do");
    EXPECT_EQ(Column(todo, "OLSubject"), QStringList({"Draft proposal"}));
    EXPECT_EQ(Column(todo, "OLDateDue"), QStringList({"2026-09-12 00:00"}));
    EXPECT_EQ(Column(todo, "OLPriority"), QStringList({"1"}));
    EXPECT_EQ(Column(todo, "OLItemType"), QStringList({"To Do"}));

    // A call whose flag is off gives nothing; the caller's name joins the contacts.
    const CVBPropsRef calls = Section("Calls");
    EXPECT_EQ(Column(calls, "OLSubject"), QStringList({"Follow-up call"}));
    EXPECT_EQ(Column(calls, "OLItemType"), QStringList({"Calls Phone-Outgoing"}));
    EXPECT_EQ(Column(calls, "OLContacts"), QStringList({"Sofia Marquez,Tom Reed"}));
    EXPECT_EQ(Column(calls, "Hours"), QStringList({"0.333333333333333"}));

    // Named by an entry, or sharing its category; a first name may be missing.
    const CVBPropsRef addresses = Section("Addresses");
    ASSERT_TRUE(addresses);
    EXPECT_EQ(Captions(addresses), QStringList({"Sofia Marquez", "Tom Reed", "Keystone"}));
    const CVBPropsRef sofia = addresses->Children().front();
    EXPECT_EQ(Text(sofia, "OLCompanyName"), QStringLiteral("Brightline Retail"));
    EXPECT_EQ(Text(sofia, "OLEmail"), QStringLiteral("sofia@brightline.example"));
    EXPECT_EQ(Text(sofia, "OLBillInfo"), QStringLiteral("80/h"));
    EXPECT_EQ(Text(sofia, "OLAccountString"), QStringLiteral("Balance 850"));
    EXPECT_EQ(Text(addresses->Children()[1], "OLBillInfo"), QStringLiteral("75/h"));
}

TEST_F(OrgSourceTest, TasksAreSearchedByTheirDateType)
{
    struct Case
    {
        qint32 dateType;
        QStringList subjects;
    };
    const Case cases[] = {
        {1, {"Draft proposal"}},
        {2, {"Close the books"}},
        {3, {"Close the books", "Draft proposal"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dateType);
        SetSetting("OLTaskLoadDateType", VBVariant(c.dateType));
        ASSERT_TRUE(Load());
        EXPECT_EQ(Column(Section("To Do"), "OLSubject"), c.subjects);
        // The start date stays the item's date, whatever the search's key.
        if (c.dateType == 2)
            EXPECT_EQ(Column(Section("To Do"), "OLDateStart"), QStringList({"2026-08-20 00:00"}));
    }
}

TEST_F(OrgSourceTest, EveryFileIsListedAndClosedInBothPasses)
{
    const QString second = dir.filePath(QStringLiteral("Müller – Kopie.or6"));
    ASSERT_TRUE(QFile::copy(FixtureOrgPath(), second));
    SetFiles({FixtureOrgPath(), second, FixtureOrgPath()});
    // What is open while a section is read: its file and itself.
    struct OpenHandles : CVBObjEvents
    {
        void OnStatusChange(const QString &) override
        {
            most = std::max(most, OrgAPIOpenHandleCount());
        }
        qint32 most = 0;
    } open;
    listener->Subscribe(&open);
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(Load());
        EXPECT_EQ(Captions(Root()),
                  QStringList({"fixture.or6", "Müller – Kopie.or6", "fixture.or6", "Summary"}));
        for (qsizetype file = 0; file < 3; ++file) {
            SCOPED_TRACE(file);
            EXPECT_EQ(Column(Section("Calendar", file), "OLSubject").size(), 3);
            EXPECT_EQ(Captions(Section("Addresses", file)).size(), 3);
        }
        EXPECT_EQ(OrgAPIOpenHandleCount(), 0);
    }
    listener->Unsubscribe(&open);
    EXPECT_EQ(open.most, 2);
}

TEST_F(OrgSourceTest, ARelationsOnlyLoadBuildsNoNodesButMeetsTheNames)
{
    ASSERT_TRUE(Load(true, true));
    EXPECT_TRUE(All(Root(), QStringLiteral("OLBillItem")).empty());
    EXPECT_TRUE(All(Root(), QStringLiteral("OLCont")).empty());
    QStringList categories;
    for (const VBVariant &category : *load->State().CollCategories)
        categories << category.ToString();
    // From the dated sections; the address section's own category is never offered.
    EXPECT_TRUE(categories.contains(QStringLiteral("Brightline")))
        << categories.join(u'|').toStdString();
    EXPECT_FALSE(categories.contains(QStringLiteral("Private")));
    EXPECT_EQ(OrgAPIOpenHandleCount(), 0);
}

TEST_F(OrgSourceTest, DamagedAndForeignFilesAreNamedAndSkipped)
{
    const std::pair<const char *, QByteArray> bad[] = {
        {"cut.or6", "{\"organizer\": 1, \"sections\": [{\"name\": \"Cal"},
        {"foreign.or6", "{\"version\": 3, \"items\": []}"},
        {"typed.or6", "{\"organizer\": 1, \"sections\": [{\"name\": \"C\", \"class\": 256, "
                      "\"fields\": [{\"number\": 6, \"type\": \"date\"}], "
                      "\"records\": [{\"6\": \"15.09.2026\"}]}]}"},
    };
    QStringList files{FixtureOrgPath()};
    for (const auto &[name, data] : bad) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        files << path;
    }
    files << dir.filePath(QStringLiteral("missing.or6"));
    SetFiles(files);

    ASSERT_TRUE(Load());
    // Each bad file once, under the routine the message has always named.
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(u'\n').toStdString();
    ASSERT_EQ(heard.noticeTexts.size(), 4) << heard.noticeTexts.join(u'\n').toStdString();
    for (qsizetype i = 0; i < 4; ++i) {
        SCOPED_TRACE(files[i + 1].toStdString());
        EXPECT_TRUE(heard.noticeTexts[i].startsWith(QStringLiteral("Cannot open File '") +
                                                    files[i + 1] +
                                                    QStringLiteral("' for read-only access.")));
        EXPECT_TRUE(Captions(Root()->Children()[size_t(i + 1)]).isEmpty());
    }
    EXPECT_EQ(heard.notices.first(), QStringLiteral("Init"));
    EXPECT_EQ(Column(Section("Calendar"), "OLSubject").size(), 3);
    EXPECT_EQ(OrgAPIOpenHandleCount(), 0);
}

// The reader keeps the text of the "no date" record from its construction on, so the
// regional settings are pinned before it is made.
struct PinnedUSRegional
{
    PinnedUSRegional() { PinUSRegional(); }
};

// The field reader over a file of one record holding a value of each kind.
class OrgFieldTest : private PinnedUSRegional, public ::testing::Test, protected CVBOrgData
{
protected:
    void SetUp() override
    {
        const QString memo1023 = QString(1023, u'm');
        const QString memo1500 = QString(1400, u'a') + QString(100, u'b');
        QJsonObject values{
            {"1", -1234},
            {"2", 70000},
            {"3", true},
            {"4", false},
            {"5", QStringLiteral("  Harbor Logistics \t\x01 ")},
            {"6", QStringLiteral(" \t \x02\x1f ")},
            {"7", QStringLiteral("Logo {\\object\\objclass Paint.Picture  }{\\pict }")},
            {"8", QStringLiteral("2026-09-15T09:05:30")},
            {"9", QJsonValue()},
            {"10", QStringLiteral("2026-09-15")},
            {"11", QString::fromLatin1("one\0two\0three", 13)},
            {"12", memo1023},
            {"13", memo1500},
            {"14", QString::fromLatin1("kept\0\0dropped", 13)},
            {"15", QStringLiteral("Box {\\objclass Sheet")},
        };
        const char *types[] = {"int16", "int32", "flag", "flag", "text", "text", "text", "date",
                               "date",  "date",  "memo", "memo", "memo", "memo", "text", "text"};
        QJsonArray fields;
        for (int n = 1; n <= 16; ++n)
            fields.append(QJsonObject{{"number", n}, {"type", types[n - 1]}});
        const QJsonObject file{
            {"organizer", 1},
            {"sections", QJsonArray{QJsonObject{{"name", "All"},
                                                {"class", 256},
                                                {"fields", fields},
                                                {"records", QJsonArray{values}}}}}};
        const QString path = dir.filePath(QStringLiteral("fields.or6"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(file).toJson());
        out.close();
        qint32 data = 0;
        api = OrgAPIInit(0, 0, 0, &data, "", "PIM", "", 0, &data);
        handle = OrgAPIFileOpen(api, 0, path.toLocal8Bit().constData(), "", 2, 2);
        ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
        section = OrgAPISectionOpen(handle, "All");
        record = OrgAPIRecordOpen(section, -1);
        ASSERT_NE(record, 0);
    }
    void TearDown() override { OrgAPITerm(api); }

    QTemporaryDir dir;
    qint32 api = 0, handle = 0, section = 0, record = 0;
};

TEST_F(OrgFieldTest, EachTypeReadsAsItsText)
{
    struct Case
    {
        qint32 field;
        QString text;
    };
    const Case cases[] = {
        {1, "-1234"},
        {2, "70000"},
        {3, "True"},
        {4, "False"},
        {5, "Harbor Logistics"},
        {6, ""},
        {7, "Embedded Object of class:  Paint.Picture"},
        {8, "9/15/2026 9:05:30 AM"},
        // The "no date" record.
        {9, ""},
        {10, "9/15/2026"},
        // Single NULs in a memo separate its parts; two end it.
        {11, "one,two,three"},
        // Memos longer than 1,024 bytes, and one whose end mark lies past its 1,023rd byte.
        {12, QString(1023, u'm')},
        {13, QString(1400, u'a') + QString(100, u'b')},
        {14, "kept"},
        // An embedded object whose class never ends cannot be read.
        {15, ""},
        // No value, and no such field.
        {16, ""},
        {17, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(GetField(section, record, c.field), c.text);
    }
}

TEST_F(OrgFieldTest, AListingGivesTheLastSectionAskedFor)
{
    // The component's one call answers "no more" together with the section it fills.
    const QList<OrgSectionRec> sections = ListSections(handle);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(DisplayName(sections[0]), QStringLiteral("All"));
    EXPECT_EQ(sections[0].sectionClass, 256);
    // A listing always starts at the first section.
    EXPECT_EQ(ListSections(handle).size(), 1);
    EXPECT_EQ(DisplayName(ListSections(handle)[0]), QStringLiteral("All"));
}

TEST(OrgFieldTexts, ManyDistinctTextsEachReadAsTheirOwn)
{
    // Thousands of distinct texts between repeats of one: each is made text once and kept by
    // its bytes, so texts met before must come back as they were, as more are kept.
    QByteArray records;
    for (int i = 0; i < 3000; ++i)
        records += (i > 0 ? "," : "") + QByteArray(R"({"8": "Client )") + QByteArray::number(i) +
                   R"("}, {"8": "The same"})";
    const QByteArray text = R"({"organizer": 1, "sections": [{"name": "A", "class": 256,
        "fields": [{"number": 8, "type": "text"}], "records": [)" +
                            records + "]}]}";
    QTemporaryDir dir;
    qint32 api = 0;
    const qint32 handle = OpenWritten(dir, text, &api);
    ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
    struct Reader : CVBOrgData
    {
        using CVBOrgData::GetField;
    } reader;
    const qint32 section = OrgAPISectionOpen(handle, "A");
    // Twice over, the second time every text already kept.
    for (int round = 0; round < 2; ++round) {
        qint32 record = OrgAPIRecordOpen(section, -1);
        for (int i = 0; i < 3000; ++i) {
            ASSERT_EQ(reader.GetField(section, record, 8), QStringLiteral("Client %1").arg(i));
            record = OrgAPIRecordOpen(section, -2);
            ASSERT_EQ(reader.GetField(section, record, 8), QStringLiteral("The same"));
            record = OrgAPIRecordOpen(section, -2);
        }
    }
    OrgAPITerm(api);
}

TEST(OrgDateRec, DatesAndRecordsConvertBothWays)
{
    PinUSRegional();
    struct Case
    {
        const char *name;
        OrgDateRec record;
        QString text;
    };
    const Case cases[] = {
        {"date and time", {2026, 9, 15, 14, 30, 0, 0}, "9/15/2026 2:30:00 PM"},
        {"midnight", {2026, 9, 15, 0, 0, 0, 0}, "9/15/2026"},
        {"no date", {2, 2, 2, 2, 2, 2, 2}, "2/2/2002 2:02:02 AM"},
        {"two-digit year", {95, 1, 31, 0, 0, 0, 0}, "1/31/1995"},
        {"month out of range", {2026, 13, 1, 8, 0, 0, 0}, "8:00:00 AM"},
    };
    struct Reader : CVBOrgData
    {
        using CVBOrgData::DateToOrgDateRec;
        using CVBOrgData::OrgDateRecToText;
        using CVBOrgData::TrimName;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reader::OrgDateRecToText(c.record), c.text);
    }
    const OrgDateRec start = Reader::DateToOrgDateRec(VBVariant(VBDate::FromParts(2026, 9, 1, 17)));
    EXPECT_EQ(std::make_tuple(start.year, start.month, start.day, start.hour, start.last),
              std::make_tuple(qint16(2026), quint8(9), quint8(1), quint8(0), quint8(0)));
    const OrgDateRec null = Reader::DateToOrgDateRec(VBVariant(QStringLiteral("2/2/02")));
    EXPECT_EQ(std::make_tuple(null.year, null.month, null.last),
              std::make_tuple(qint16(2), quint8(2), quint8(2)));
    EXPECT_EQ(Reader::DateToOrgDateRec(VBVariant(QStringLiteral("soon"))).year, 0);
    EXPECT_EQ(Reader::TrimName(QStringLiteral("  To Do \x01\x1f  ")), QStringLiteral("To Do"));
}

// A date field's value is the date its text reads back as, whatever the regional settings: the
// reader takes it from the record without reading the text back only where the two agree.
TEST(OrgDateField, TheValueIsTheDateItsTextReadsAs)
{
    const char *dates[] = {"0100-01-01",          "1899-12-29T06:00:00", "1899-12-30T12:00",
                           "1900-02-28T00:30",    "1929-07-04T11:59:59", "1930-01-01",
                           "2026-01-02T13:00",    "2026-09-15T09:05:30", "2026-12-31T23:59:59",
                           "2026-10-05T00:00:01", "9999-12-31T23:59:59"};
    QJsonArray fields;
    QJsonObject values;
    for (int n = 1; n <= int(std::size(dates)); ++n) {
        fields.append(QJsonObject{{"number", n}, {"type", "date"}});
        values.insert(QString::number(n), QString::fromLatin1(dates[n - 1]));
    }
    const QJsonObject file{{"organizer", 1},
                           {"sections", QJsonArray{QJsonObject{{"name", "All"},
                                                               {"class", 256},
                                                               {"fields", fields},
                                                               {"records", QJsonArray{values}}}}}};
    QTemporaryDir dir;
    struct Reader : CVBOrgData
    {
        using CVBOrgData::GetDateField;
    };
    const QLocale locales[] = {
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Finnish, QLocale::Finland),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Korean, QLocale::SouthKorea),
    };
    for (const QLocale &locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        VBRegional::SetCurrent(locale);
        Reader reader;
        qint32 api = 0;
        const qint32 handle = OpenWritten(dir, QJsonDocument(file).toJson(), &api);
        const qint32 section = OrgAPISectionOpen(handle, "All");
        const qint32 record = OrgAPIRecordOpen(section, -1);
        ASSERT_NE(record, 0);
        for (int n = 1; n <= int(std::size(dates)); ++n) {
            SCOPED_TRACE(dates[n - 1]);
            const auto field = reader.GetDateField(section, record, n);
            // Where the settings' texts do not read as dates (Arabic digits), there is none.
            const VBVariant read(field.text);
            ASSERT_EQ(field.value.IsDate(), read.IsDate());
            if (read.IsDate())
                EXPECT_EQ(field.value.ToDate().Serial(), read.ToDate().Serial());
        }
        OrgAPITerm(api);
    }
    PinUSRegional();
}

TEST_F(OrgSourceTest, TheDemoFileLoads)
{
    EXPECT_TRUE(DemoDataFiles(1).isEmpty());
    const QStringList demo = DemoDataFiles(2);
    EXPECT_EQ(demo, QStringList({ShippedDataDir() + QStringLiteral("/organizer/dana.or6")}));
    SetFiles(demo);
    SetSetting("dStart", VBVariant(VBDate::FromParts(2026, 9, 1)));
    SetSetting("dEnd", VBVariant(VBDate::FromParts(2026, 12, 31)));
    SetSetting("OLTaskLoadDateType", VBVariant(qint32(2)));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(u'\n').toStdString();
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join(u'\n').toStdString();
    // Counted by hand: five appointments (the introduction call carries the exclude word), the
    // fair, two to-dos by their completion, one call; every person is named by an entry.
    EXPECT_EQ(Captions(Section("Calendar")).size(), 5);
    EXPECT_EQ(Captions(Section("Planner")).size(), 1);
    EXPECT_EQ(Captions(Section("To Do")).size(), 2);
    EXPECT_EQ(Captions(Section("Calls")).size(), 1);
    EXPECT_EQ(Captions(Section("Addresses")),
              QStringList(
                  {"Marcus Bell", "Priya Raman", "Sofia Marquez", "Elena Sorensen", "Tom Avery"}));
}

TEST_F(OrgSourceTest, AFileThatCannotBeOpenedIsNamedWithItsReason)
{
    QFile fixture(FixtureOrgPath());
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray text = fixture.readAll();
    const QString advice = QStringLiteral(
        "\r\n"
        "* Verify the file is saved as a multi-user access type (if currently opened by another "
        "application).\r\n"
        "* Verify file was saved with the current version of Organizer.\r\n"
        "* Verify Password is correct (if used).\r\n");
    struct Row
    {
        const char *name;
        // Makes the file at the path; the reason is what follows its name.
        std::function<bool(const QString &)> make;
        QString reason;
    };
    const auto write = [](const QByteArray &data) {
        return [data](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
        };
    };
    // Worked out by hand from the fixture's text.
    const Row rows[] = {
        {"cut short", write(text.left(text.indexOf("\"Before the range\""))),
         "it is no JSON text (JSON document ended early in the middle of an object or array at "
         "line 20, "
         "column 65)"},
        {"a date out of form",
         write(QByteArray(text).replace("\"2026-09-03T14:00\"", "\"03.09.2026 14:00\"")),
         "section 1 record 2 field 6: a date (2026-09-15T09:00) is expected (at line 18, "
         "column 34)"},
        {"missing", [](const QString &) { return true; }, "cannot open %1: no such file"},
        {"a folder", [](const QString &path) { return QDir().mkpath(path); },
         "cannot open %1: it is not a regular file"},
        // Left sparse: only its size counts.
        {"too large",
         [](const QString &path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.resize(qint64(257) << 20);
         },
         "cannot open %1: it is larger than 256 MB"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name) + QStringLiteral(".or6"));
        ASSERT_TRUE(row.make(path));
        SetFiles({path, FixtureOrgPath()});
        heard.Clear();

        ASSERT_TRUE(Load());
        // The reason first, beside the file's name; the fixed advice after it.
        const QString message =
            QStringLiteral("Cannot open File '") + path +
            QStringLiteral("' for read-only access. ") +
            QStringLiteral("The Organizer file \"%1\" cannot be opened: ").arg(path) +
            row.reason.arg(path) + advice;
        // Once, though each file is read in two passes; the file's node stays empty and the
        // other file loads.
        EXPECT_TRUE(heard.errors.isEmpty());
        EXPECT_EQ(heard.noticeTexts, QStringList({message}));
        EXPECT_EQ(Captions(Root()->Children().front()), QStringList());
        EXPECT_EQ(Column(Section("Calendar", 1), "OLSubject").size(), 3);
        QFile::remove(path);
    }
}

TEST_F(OrgSourceTest, EntriesOnTheWindowsFirstDayLoadWhateverTheStartsTime)
{
    // Two entries on the first day, one just before it.
    const QByteArray data = R"({"organizer": 1, "sections": [{"name": "Calendar", "class": 256,
        "fields": [{"number": 6, "type": "date"}, {"number": 7, "type": "date"},
                   {"number": 8, "type": "text"}],
        "records": [
            {"6": "2026-09-01T08:00", "7": "2026-09-01T09:00", "8": "Eight o'clock"},
            {"6": "2026-08-31T23:59", "7": "2026-09-01T00:30", "8": "The evening before"},
            {"6": "2026-09-01", "7": "2026-09-01T01:00", "8": "Midnight"}]}]})";
    const QString path = dir.filePath(QStringLiteral("first.or6"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    SetFiles({path});
    struct Row
    {
        const char *name;
        VBVariant start;
    };
    const Row rows[] = {
        {"midnight", VBVariant(VBDate::FromParts(2026, 9, 1))},
        {"eight o'clock", VBVariant(VBDate::FromParts(2026, 9, 1, 8))},
        {"late afternoon", VBVariant(VBDate::FromParts(2026, 9, 1, 17, 30))},
        {"a moment before the next day", VBVariant(VBDate::FromParts(2026, 9, 1, 23, 59, 59))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetSetting("dStart", row.start);
        ASSERT_TRUE(Load());
        EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(u'\n').toStdString();
        EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join(u'\n').toStdString();
        // By their start, as the search finds them.
        EXPECT_EQ(Column(Section("Calendar"), "OLSubject"),
                  QStringList({"Midnight", "Eight o'clock"}));
    }
}

TEST(OrgFile, MembersReadAlikeInAnyOrder)
{
    // The records come before the fields that type them and "organizer" comes last; a field
    // named twice in a record keeps its last value, as in any JSON object; names may be
    // written with escapes.
    const QByteArray text = R"({"sections": [{"records": [
            {"8": "first", "\u0036": "2026-09-15T09:30", "8": "Kept", "2": ""},
            {"8": "Second"}],
        "class": 256, "name": "Late name", "name": "Calendar",
        "fields": [{"type": "text", "number": 8}, {"number": 6, "type": "date"},
                   {"number": 2, "type": "text"}]}],
        "organizer": 1})";
    QTemporaryDir dir;
    qint32 api = 0;
    const qint32 handle = OpenWritten(dir, text, &api);
    ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
    const qint32 section = OrgAPISectionOpen(handle, "Calendar");
    ASSERT_NE(section, 0);
    const qint32 first = OrgAPIRecordOpen(section, -1);
    EXPECT_EQ(FieldBytes(first, 8), QByteArray("Kept", 5));
    const OrgDateRec start{2026, 9, 15, 9, 30, 0, 0};
    EXPECT_EQ(FieldBytes(first, 6), QByteArray(reinterpret_cast<const char *>(&start), 8));
    // The empty text is no value.
    EXPECT_EQ(OrgAPIFieldGetSize(first, 2), 0);
    EXPECT_EQ(FieldBytes(OrgAPIRecordOpen(section, -2), 8), QByteArray("Second", 7));
    EXPECT_EQ(OrgAPIRecordOpen(section, -2), 0);
    OrgAPITerm(api);
}

TEST(OrgFile, AMemberGivenAgainAfterTheRecordsIsTheOneThatCounts)
{
    // Records are read as soon as their fields are known; a member that comes again after them
    // changes what they read as, and the text is read again, its plain texts as written.
    struct Case
    {
        const char *name;
        QByteArray section;
        QByteArray bytes;
    };
    const QByteArray text8 = R"("fields": [{"number": 8, "type": "text"}])";
    const QByteArray memo8 = R"("fields": [{"number": 8, "type": "memo"}])";
    const Case cases[] = {
        {"the fields again, as a memo",
         text8 + R"(, "records": [{"8": "plain", "8": "last"}], )" + memo8,
         QByteArray("last\0\0", 6)},
        {"the records again", text8 + R"(, "records": [{"8": "first"}], "records": [{"8": "b"}])",
         QByteArray("b", 2)},
        {"the records again, empty", text8 + R"(, "records": [{"8": "first"}], "records": [])",
         QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray section = R"({"name": "A", "class": 256, )" + c.section + "}";
        // Each also with the sections given twice, the first list read and dropped.
        for (const QByteArray &sections :
             {"[" + section + "]", R"([{"name": "Z", "class": 256, )" + text8 +
                                       R"(, "records": [{"8": "dropped"}]}], "sections": [)" +
                                       section + "]"}) {
            QTemporaryDir dir;
            qint32 api = 0;
            const qint32 handle =
                OpenWritten(dir, R"({"organizer": 1, "sections": )" + sections + "}", &api);
            ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
            const qint32 open = OrgAPISectionOpen(handle, "A");
            ASSERT_NE(open, 0);
            EXPECT_EQ(OrgAPISectionOpen(handle, "Z"), 0);
            const qint32 record = OrgAPIRecordOpen(open, -1);
            if (c.bytes.isEmpty()) {
                EXPECT_EQ(record, 0);
            } else {
                EXPECT_EQ(FieldBytes(record, 8), c.bytes);
            }
            OrgAPITerm(api);
        }
    }
}

TEST(OrgFile, RecordsOfSectionsOpenTogetherKeepTheirOwnValues)
{
    // Texts written plainly, with escapes, beyond ASCII and as memos end in their NULs alike;
    // the section "A" is opened twice, so that three walks hand out records at once.
    const QByteArray text = R"({"organizer": 1, "sections": [
        {"name": "A", "class": 256, "fields": [{"number": 8, "type": "text"},
                                               {"number": 9, "type": "memo"}],
         "records": [{"8": "plain", "9": "memo"}, {"8": "tab\there", "9": "caf\u00e9"}]},
        {"name": "B", "class": 768, "fields": [{"number": 8, "type": "text"}],
         "records": [{"8": "b1"}, {"8": "Café"}, {"8": "b3"}]}]})";
    QTemporaryDir dir;
    qint32 api = 0;
    const qint32 handle = OpenWritten(dir, text, &api);
    ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
    const qint32 a = OrgAPISectionOpen(handle, "A");
    const qint32 b = OrgAPISectionOpen(handle, "B");
    const qint32 again = OrgAPISectionOpen(handle, "A");
    const qint32 a1 = OrgAPIRecordOpen(a, -1), b1 = OrgAPIRecordOpen(b, -1);
    const qint32 again1 = OrgAPIRecordOpen(again, -1), b2 = OrgAPIRecordOpen(b, -2);
    const qint32 a2 = OrgAPIRecordOpen(a, -2);
    EXPECT_EQ(QSet<qint32>({a1, a2, b1, b2, again1}).size(), 5);
    struct Row
    {
        const char *name;
        qint32 record, field;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"plain text", a1, 8, QByteArray("plain", 6)},
        {"plain memo", a1, 9, QByteArray("memo\0", 6)},
        {"escaped text", a2, 8, QByteArray("tab\there", 9)},
        {"memo beyond ASCII", a2, 9, QByteArray("caf\xe9\0", 6)},
        {"the other section", b1, 8, QByteArray("b1", 3)},
        {"text beyond ASCII", b2, 8, QByteArray("Caf\xe9", 5)},
        {"the section opened again", again1, 8, QByteArray("plain", 6)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FieldBytes(row.record, row.field), row.bytes);
    }
    // A closed section's records have no values; the others' keep theirs.
    OrgAPISectionClose(a);
    EXPECT_EQ(OrgAPIFieldGet(a1, 8), 0u);
    EXPECT_EQ(FieldBytes(again1, 8), QByteArray("plain", 6));
    EXPECT_EQ(FieldBytes(b2, 8), QByteArray("Caf\xe9", 5));
    OrgAPITerm(api);
}

TEST(OrgFile, TextsAndBlanksReadAlikeWhereverTheirBytesFall)
{
    // A quote, a backslash, a character beyond ASCII or the closing quote itself at every place
    // of a text up to 17 bytes in, each record's members parted by runs of 0 to 17 blanks and
    // line ends: the text is walked several bytes at a time, so every place in a word counts.
    struct Special
    {
        const char *name;
        QByteArray written, read;
    };
    const Special specials[] = {
        {"nothing", "", ""},
        {"an escaped quote", R"(\")", "\""},
        {"an escaped backslash", R"(\\)", "\\"},
        {"a character beyond ASCII", "\xc3\xa9", "\xe9"},
        {"a tab escaped", R"(\t)", "\t"},
    };
    QByteArray records;
    QList<QByteArray> expected;
    for (const Special &special : specials) {
        for (int at = 0; at <= 17; ++at) {
            const QByteArray blanks = QByteArray(at, ' ');
            const QByteArray head(at, 'x');
            const QByteArray tail = special.written.isEmpty() ? QByteArray() : "yyyyyyyyy";
            if (!records.isEmpty())
                records += ",\n" + blanks;
            records += "{" + blanks + R"("8")" + blanks + ":" + blanks + "\"" + head +
                       special.written + tail + "\"" + blanks + ",\r\n\t" + blanks + R"("9": ")" +
                       head + "\"" + blanks + "}";
            expected << head + special.read + tail;
        }
    }
    const QByteArray text = R"({"organizer": 1, "sections": [{"name": "A", "class": 256,
        "fields": [{"number": 8, "type": "text"}, {"number": 9, "type": "text"}],
        "records": [)" + records +
                            "]}]}";
    QTemporaryDir dir;
    qint32 api = 0;
    const qint32 handle = OpenWritten(dir, text, &api);
    ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
    const qint32 section = OrgAPISectionOpen(handle, "A");
    qint32 record = OrgAPIRecordOpen(section, -1);
    for (qsizetype i = 0; i < expected.size(); ++i, record = OrgAPIRecordOpen(section, -2)) {
        const Special &special = specials[i / 18];
        SCOPED_TRACE(std::string(special.name) + " at " + std::to_string(i % 18));
        ASSERT_NE(record, 0);
        // The empty text is no value.
        EXPECT_EQ(FieldBytes(record, 8), expected[i].isEmpty() ? QByteArray() : expected[i] + '\0');
        const QByteArray head(i % 18, 'x');
        EXPECT_EQ(FieldBytes(record, 9), head.isEmpty() ? QByteArray() : head + '\0');
    }
    EXPECT_EQ(OrgAPIRecordOpen(section, -2), 0);
    OrgAPITerm(api);
}

TEST(OrgFile, AHeldParseIsTakenAgainOnlyForTheFileAsItWas)
{
    // Each row writes a file, opens and closes it, changes it behind the reader's back and opens
    // it again. Setting the time of change back hides a change of the same size, which shows
    // the parse taken again rather than the file read anew.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.or6"));
    const QDateTime changed = QDateTime::currentDateTime().addDays(-1);
    const auto write = [&](const QByteArray &subject, const QDateTime &time) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write(R"({"organizer": 1, "sections": [{"name": "Calendar", "class": 256,
                  "fields": [{"number": 8, "type": "text"}], "records": [{"8": ")" +
                          subject + "\"}]}]}") > 0 &&
               file.flush() && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    qint32 data = 0;
    const qint32 api = OrgAPIInit(0, 0, 0, &data, "", "PIM", "", 0, &data);
    const auto subject = [&] {
        const qint32 file = OrgAPIFileOpen(api, 0, path.toLocal8Bit().constData(), "", 2, 2);
        const qint32 section = OrgAPISectionOpen(file, "Calendar");
        const qint32 record = OrgAPIRecordOpen(section, -1);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the API hands addresses as numbers.
        QByteArray text(reinterpret_cast<const char *>(OrgAPIFieldGet(record, 8)));
        OrgAPIFileClose(file);
        return text;
    };
    struct Row
    {
        const char *name;
        bool isHeld;
        QByteArray subject;
        QDateTime time;
        QByteArray expected;
    };
    const Row rows[] = {
        {"held, the same size and time", true, "Bravo", changed, "Alpha"},
        {"held, a new time", true, "Bravo", changed.addSecs(10), "Bravo"},
        {"held, another size", true, "Charlie", changed, "Charlie"},
        {"not held", false, "Bravo", changed, "Bravo"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(write("Alpha", changed));
        std::optional<OrgAPIParseHold> hold;
        if (row.isHeld)
            hold.emplace();
        EXPECT_EQ(subject(), "Alpha");
        ASSERT_TRUE(write(row.subject, row.time));
        EXPECT_EQ(subject(), row.expected);
        hold.reset();
        // With the hold gone, the file is read as it is.
        EXPECT_EQ(subject(), row.subject);
    }
    EXPECT_EQ(OrgAPIOpenHandleCount(), 0);
    OrgAPITerm(api);
}

TEST(OrgFile, ARecordsValuesAtOnceAreThoseOfItsFieldsOneByOne)
{
    // Every record of every section of the fixture, the sections open one after the other.
    qint32 data = 0;
    const qint32 api = OrgAPIInit(0, 0, 0, &data, "", "PIM", "", 0, &data);
    const qint32 file =
        OrgAPIFileOpen(api, 0, FixtureOrgPath().toLocal8Bit().constData(), "", 2, 2);
    ASSERT_NE(file, 0) << OrgAPIGetErrorText().toStdString();
    OrgSectionRec listed{};
    qint32 index = 1;
    int records = 0;
    for (qint32 more = 1; more == 1;) {
        more = OrgAPISectionClass(file, &listed, &index);
        const qint32 section = OrgAPISectionOpen(file, listed.openName);
        ASSERT_NE(section, 0);
        qint32 last = 0;
        for (qint32 record = OrgAPIRecordOpen(section, -1); record != 0;
             last = record, record = OrgAPIRecordOpen(section, -2), ++records) {
            QMap<qint32, QByteArray> atOnce, oneByOne;
            const OrgFieldValue *values = nullptr;
            const qint32 count = OrgAPIRecordValues(record, &values);
            for (qint32 i = 0; i < count; ++i)
                atOnce.insert(values[i].field, QByteArray(values[i].bytes, values[i].size));
            EXPECT_EQ(atOnce.size(), count) << "a field given twice";
            for (qint32 field = 1; field < 256; ++field) {
                if (const QByteArray bytes = FieldBytes(record, field); !bytes.isEmpty())
                    oneByOne.insert(field, bytes);
            }
            EXPECT_EQ(atOnce, oneByOne) << "record " << record;
        }
        // A closed section's records have no values.
        OrgAPISectionClose(section);
        const OrgFieldValue *values = nullptr;
        EXPECT_EQ(OrgAPIRecordValues(last, &values), 0);
        EXPECT_EQ(values, nullptr);
    }
    EXPECT_GT(records, 10);
    OrgAPITerm(api);
}

TEST(OrgFile, DatesReadAsWrittenOrAreNamedAsFaults)
{
    // Each as the one date of a record; a date that is not one names the field.
    struct Row
    {
        const char *name;
        QByteArray written;
        std::optional<OrgDateRec> read;
    };
    const Row rows[] = {
        {"a day", R"("2026-09-15")", OrgDateRec{2026, 9, 15, 0, 0, 0, 0}},
        {"minutes", R"("2026-09-15T09:30")", OrgDateRec{2026, 9, 15, 9, 30, 0, 0}},
        {"seconds", R"("2026-12-31T23:59:59")", OrgDateRec{2026, 12, 31, 23, 59, 59, 0}},
        {"29 February of a leap year", R"("2028-02-29T00:00")",
         OrgDateRec{2028, 2, 29, 0, 0, 0, 0}},
        {"an escaped digit", R"("2026-09-1\u0035")", OrgDateRec{2026, 9, 15, 0, 0, 0, 0}},
        {"no date", "null", OrgDateRec{2, 2, 2, 2, 2, 2, 2}},
        {"the 31st of a short month", R"("2026-04-31")", std::nullopt},
        {"29 February otherwise", R"("2026-02-29T10:00")", std::nullopt},
        {"day 0", R"("2026-09-00")", std::nullopt},
        {"month 13", R"("2026-13-01")", std::nullopt},
        {"hour 24", R"("2026-09-15T24:00")", std::nullopt},
        {"minute 60", R"("2026-09-15T09:60")", std::nullopt},
        {"second 60", R"("2026-09-15T09:30:60")", std::nullopt},
        {"a year before 100", R"("0099-01-01")", std::nullopt},
        {"a blank for the T", R"("2026-09-15 09:30")", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = R"({"organizer": 1, "sections": [{"name": "A", "class": 256,
            "fields": [{"number": 6, "type": "date"}], "records": [{"6": )" +
                                row.written + "}]}]}";
        QTemporaryDir dir;
        qint32 api = 0;
        const qint32 handle = OpenWritten(dir, text, &api);
        if (!row.read) {
            EXPECT_EQ(handle, 0);
            EXPECT_TRUE(OrgAPIGetErrorText().contains(
                "section 1 record 1 field 6: a date (2026-09-15T09:00) is expected"))
                << OrgAPIGetErrorText().toStdString();
            OrgAPITerm(api);
            continue;
        }
        ASSERT_NE(handle, 0) << OrgAPIGetErrorText().toStdString();
        const qint32 record = OrgAPIRecordOpen(OrgAPISectionOpen(handle, "A"), -1);
        EXPECT_EQ(FieldBytes(record, 6), QByteArray(reinterpret_cast<const char *>(&*row.read), 8));
        OrgAPITerm(api);
    }
}
