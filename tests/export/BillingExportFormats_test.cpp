/*
 * Runs the billing export from a scripted folder to a real file and checks the bytes in formats 1
 * to 4, against golden files or by their shape. For each test the fixture loads the folder, groups
 * it by contact and leaves two nodes, the contact level and John's group inside it. Exported
 * writes one of them, keeps the exporter's answer in lastResult and returns what was written,
 * while reported errors gather in heard. The next export overwrites lastResult but only adds to
 * heard, so a test reads the first right after its export and can check the second once at the
 * end.
 */
#include "CVBPrintReport.h"
#include "CVBQuorvelDataExport.h"
#include "CVBQuorvelDataExportDefs.h"
#include "DriverFixture.h"
#include "GoldenFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// The ampersand and angle brackets need escaping in XML, while a raw tab or line end would split a
// row of the delimited text formats.
const QString AwkwardSubject = QStringLiteral("Fish & <chips>\tand\r\nmore");

// The contacts text is spelled exactly like the full name of a scripted contact, because the tests
// expect a group to show the address from that contact's record.
ScriptedEntry Entry(const QString &subject, const VBVariant &date, const char *contacts,
                    float hours)
{
    ScriptedEntry e;
    e.subject = subject;
    e.date = date;
    e.categories = QStringLiteral("Work");
    e.contacts = QString::fromLatin1(contacts);
    e.hours = VBVariant(hours);
    return e;
}

// The hourly rate travels as text in billInfo: "rate 100 h" is the $100 behind John's $350.00.
ScriptedContact Contact(const char *name, const char *company, const char *street, const char *city,
                        const char *billInfo)
{
    ScriptedContact c;
    c.fullName = QString::fromLatin1(name);
    c.company = QString::fromLatin1(company);
    c.street = QString::fromLatin1(street);
    c.city = QString::fromLatin1(city);
    c.email = c.fullName.split(' ').first().toLower() + QStringLiteral("@example.com");
    c.billInfo = QString::fromLatin1(billInfo);
    return c;
}

// Three items of two clients, one with a subject that breaks naive writers, grouped by contact.
class BillingExportTest : public DriverTest
{
protected:
    // A fatal assertion here also keeps the test body from running, so the tests use level and
    // john without checking them for null.
    void SetUp() override
    {
        DriverTest::SetUp();
        ScriptedFolder clients{"Clients", {}, {}, {}};
        // Day(4) is March 4, 2024: the XML test expects 2024-03-04 for this entry. Changing a day,
        // an hour figure or a rate changes the golden files too.
        clients.entries = {Entry(AwkwardSubject, Day(4), "John Smith", 2),
                           Entry("Review", Day(5, 14), "John Smith", 1.5),
                           Entry("Design", Day(6), "Jane Roe", 3)};
        clients.contacts = {
            Contact("John Smith", "Acme & Sons", "1 Main St", "Springfield", "rate 100 h"),
            Contact("Jane Roe", "Globex", "5 Oak Ave", "Shelbyville", "rate 60 h")};
        script.folders = {clients};
        // The tax is given in per cent, not as a fraction: 7 on $350.00 makes $24.50.
        SetSetting("OLBillAccountTaxPerCentFees", VBVariant(7.0f));
        // The range must be in place before Load and must cover days 4 to 6. Exported repeats it
        // as fixed text in its date caption, so the two have to be changed together.
        ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(1), Day(31)));
        ASSERT_TRUE(Load());
        // The path runs by caption from the root through the folder and the grouped node to the
        // "Contact" level and then to one contact. Where a later step finds nothing, the message
        // lists the captions that were there.
        const CVBPropsRef folder = Child(load->State().VBPropsRoot, "Clients");
        ASSERT_NE(folder, nullptr);
        const CVBPropsRef grouped = GroupAll(folder);
        ASSERT_NE(grouped, nullptr);
        level = Child(grouped, "Contact");
        ASSERT_NE(level, nullptr) << Captions(grouped).join(',').toStdString();
        john = Child(level, "John Smith");
        ASSERT_NE(john, nullptr) << Captions(level).join(',').toStdString();
        // Drops whatever loading reported, so that a check for no errors speaks of the export
        // alone.
        heard.Clear();
    }

    // Exports the node in the format and gives the file's bytes ("" when none was written).
    QByteArray Exported(const CVBPropsRef &node, qint32 format)
    {
        const QString file =
            dir.filePath("export." + CVBQuorvelDataExportDefs::FileDefaultExtension(format));
        // Formats 1 and 2 share the extension txt and thus the file name. Without the removal, an
        // export that writes nothing would hand back the bytes of the one before.
        QFile::remove(file);
        CVBQuorvelDataExport exporter;
        auto report = std::make_shared<CVBPrintReport>();
        lastResult =
            exporter.Export(node, file, CVBQuorvelDataExportDefs::IsFormatRecursive(format), report,
                            format, "John Smith\r\n", VBVariant(Day(20)).ToDate(),
                            "Mar 1, 2024 - Mar 31, 2024", load->VBPropsFormatColl, listener);
        QFile f(file);
        // The file is opened without text translation, so each CR LF reaches the tests as written.
        // An empty file and a missing one both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The random item numbers differ from run to run.
    static QByteArray Masked(QByteArray text)
    {
        // Only a nine-digit number without a leading zero, between a date with its space and a
        // tab, is masked: "3/4/2024 123456789" becomes "3/4/2024 #########". A number of another
        // length stays and makes the golden comparison fail.
        return QString::fromUtf8(text)
            .replace(QRegularExpression("(\\d+/\\d+/\\d+ )[1-9]\\d{8}\t"), "\\1#########\t")
            .toUtf8();
    }

    // level is the node whose children are the contact groups, and john is one of those children.
    // Which of the two is exported decides, in QuickBooks format, whether items or customers are
    // listed.
    CVBPropsRef level, john;
    bool lastResult = false;
};

// Every row of an IIF list has as many fields as its header line, and header lines begin
// with "!".
void ExpectIIFShape(const QByteArray &iif, const QByteArray &header)
{
    // Splitting at the LF leaves a CR at the end of each line and an empty last element after the
    // final line end. An empty file gives a single element and stops at the size check, which ends
    // this helper but not the calling test.
    const QList<QByteArray> lines = iif.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().startsWith("!" + header + "\t")) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().isEmpty()) << "the file ends with a line end";
    // Rows end in a tab before the CR, so tabs stand for fields. A tab left inside a subject would
    // raise the count of its row and show up here.
    const qsizetype fields = lines.first().count('\t');
    // Starts after the header and stops before the empty last element.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_TRUE(lines[i].endsWith("\t\r"));
        EXPECT_EQ(lines[i].count('\t'), fields);
        EXPECT_TRUE(lines[i].startsWith(header + "\t"));
    }
}

} // namespace

// The amounts in the golden files, by hand: John 2 h + 1.5 h at $100 = $350.00, 7% tax $24.50,
// $374.50 due; Jane 3 h at $60 = $180.00, tax $12.60, $192.60 due.
TEST_F(BillingExportTest, SpreadsheetTextOfAGroupAndOfALevel)
{
    EXPECT_TRUE(MatchesGolden(Exported(john, 1), "export/group.spreadsheet.txt"));
    EXPECT_TRUE(lastResult);
    EXPECT_TRUE(MatchesGolden(Exported(level, 1), "export/level.spreadsheet.txt"));
    // Covers both exports, since nothing clears heard between them.
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(',').toStdString();
}

TEST_F(BillingExportTest, PrintFormatTextOfAGroup)
{
    const QByteArray text = Exported(john, 2);
    EXPECT_TRUE(lastResult);
    EXPECT_TRUE(MatchesGolden(text, "export/group.print.txt"));
    // The tab and the CR LF of the subject each become one space, which keeps the entry on one
    // line and in its columns.
    EXPECT_TRUE(text.contains("\tFish & <chips> and more\t"));
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(',').toStdString();
}

// Each contact's group shows the address the contact's record gives, in the spreadsheet text
// and, once the user prints the column, in the print-format text.
TEST_F(BillingExportTest, EachContactsGroupShowsItsEmail)
{
    const QList<QByteArray> rows = Exported(level, 1).split('\n');
    ASSERT_GE(rows.size(), 3);
    // The column is looked up in the header row, so a new column before it does no harm. The order
    // of the rows does matter: John's is expected before Jane's.
    const qsizetype email = rows[0].split('\t').indexOf("Email");
    ASSERT_GE(email, 0) << rows[0].toStdString();
    EXPECT_EQ(rows[1].split('\t').value(email), "john@example.com") << rows[1].toStdString();
    EXPECT_EQ(rows[2].split('\t').value(email), "jane@example.com") << rows[2].toStdString();

    // The column is switched on through John's group only, yet Jane's row must show it as well:
    // the test counts on the setting reaching the whole level.
    john->VBPropInfos()->FindColumn(QStringLiteral("OLEmail"))->SetIsVisiblePrint(true);
    const QByteArray text = Exported(level, 2);
    EXPECT_TRUE(text.contains("\tEmail\t")) << text.toStdString();
    // The two tabs in a row stand for an empty column between name and address.
    for (const char *row : {"John Smith\t\tjohn@example.com\t", "Jane Roe\t\tjane@example.com\t"})
        EXPECT_TRUE(text.contains(row)) << row << "\n" << text.toStdString();
}

TEST_F(BillingExportTest, QuickBooksListsOfItemsAndOfCustomers)
{
    const QByteArray items = Exported(john, 3);
    EXPECT_TRUE(lastResult);
    // Masking serves the golden comparison only; the shape check below reads the bytes as written.
    EXPECT_TRUE(MatchesGolden(Masked(items), "export/group.iif"));
    ExpectIIFShape(items, "INVITEM");
    const QByteArray customers = Exported(level, 3);
    EXPECT_TRUE(MatchesGolden(customers, "export/level.iif"));
    ExpectIIFShape(customers, "CUST");
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(',').toStdString();
}

// QuickBooks reads a price with a point wherever the user's region puts a comma.
TEST_F(BillingExportTest, QuickBooksPricesTakeAPointInEveryRegion)
{
    const CVBPropsRef review = Child(john, "3/5/2024");
    ASSERT_NE(review, nullptr) << Captions(john).join(',').toStdString();
    // The currency counts ten-thousandths, so 875000 units are 87.5. John's own amounts, 200 and
    // 150, have no decimals and would never show which separator was used.
    review->SetVBPropValue("BillSubTotal", VBCurrency::FromUnits(875000));
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray items = Exported(john, 3);
    // The region is set outside the fixture, so it is put back right after the export, before any
    // check and before another test formats a number.
    PinUSRegional();
    EXPECT_TRUE(items.contains("\t87.5\t\r\n")) << items.toStdString();
    EXPECT_TRUE(items.contains("\t200\t\r\n")) << items.toStdString();
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(',').toStdString();
}

TEST_F(BillingExportTest, XmlInvoiceOfAGroupParsesAndKeepsTheSubject)
{
    const QByteArray xml = Exported(john, 4);
    EXPECT_TRUE(lastResult);
    EXPECT_TRUE(MatchesGolden(xml, "export/group.xml"));
    QXmlStreamReader reader(xml);
    QStringList descriptions;
    QString root, encoding;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument)
            encoding = reader.documentEncoding().toString();
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The first start element met is the root, as later ones find the name already filled.
        if (root.isEmpty())
            root = reader.name().toString();
        if (reader.name() == u"ItemDescription")
            descriptions << reader.readElementText();
    }
    // The loop also ends when the reader hits an error, so only this check tells a complete
    // document from a broken one.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(root, "Invoice");
    EXPECT_EQ(encoding, "UTF-8");
    // An XML reader gives a CR LF back as LF.
    EXPECT_EQ(descriptions,
              (QStringList{"2024-03-04 Fish & <chips>\tand\nmore", "2024-03-05 Review"}));
}

// Several groups would be several documents in one file: refused, and the user told why.
TEST_F(BillingExportTest, XmlInvoiceOfALevelIsRefused)
{
    EXPECT_EQ(Exported(level, 4), QByteArray());
    EXPECT_FALSE(lastResult);
    ASSERT_EQ(heard.errorTexts.size(), 1);
    EXPECT_TRUE(heard.errorTexts[0].contains("single group")) << heard.errorTexts[0].toStdString();
}

// The same refusal is told before any file is asked for, for the XML invoice of a level only;
// telling it reports nothing as an error.
TEST_F(BillingExportTest, TheRefusalIsKnownBeforeAFileIsAskedFor)
{
    const struct
    {
        const char *name;
        CVBPropsRef node;
        qint32 format;
        // Speaks of the single-group refusal only. Format 5 is false here because it is turned
        // down with a different text, by the export itself.
        bool isRefused;
    } rows[] = {{"XML of a level", level, 4, true},
                {"XML of a group", john, 4, false},
                {"spreadsheet of a level", level, 1, false},
                {"QuickBooks of a level", level, 3, false},
                {"a number that names no format", level, 5, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        heard.Clear();
        CVBQuorvelDataExport exporter;
        // Export is handed the listener as an argument, but it is not called here, so the listener
        // is attached by hand. Otherwise the check for no error texts would prove nothing.
        exporter.VBObj()->VBObjEventListener = listener;
        const QString refusal =
            exporter.ExportRefusal(row.node, row.format, load->VBPropsFormatColl);
        EXPECT_EQ(refusal.contains("single group"), row.isRefused) << refusal.toStdString();
        EXPECT_TRUE(heard.errorTexts.isEmpty()) << heard.errorTexts.join('\n').toStdString();
    }
}

TEST_F(BillingExportTest, AnUnknownFormatIsReportedAndWritesNothing)
{
    EXPECT_EQ(Exported(john, 5), QByteArray());
    EXPECT_FALSE(lastResult);
    EXPECT_EQ(
        heard.errorTexts,
        QStringList{"Export format 5 is not one the program knows, so nothing was exported."});
    // errors holds the name of the reporting procedure, which shows that the export stopped while
    // laying the format's settings.
    EXPECT_EQ(heard.errors, QStringList{"VBPropInfosSetDefaultForExportAll"});
}

// A number that names no format never falls through to one that does: the export refuses it
// with or without format bags to lay settings on, and so does laying the settings alone.
TEST_F(BillingExportTest, ANumberThatNamesNoFormatIsRefusedWhereverItEnters)
{
    const struct
    {
        const char *name;
        VBCollectionRef formats;
    } rows[] = {{"the load's format bags", load->VBPropsFormatColl}, {"no format bags", nullptr}};
    const QString file = dir.filePath("export.txt");
    for (const auto &row : rows) {
        // 0 and 5 lie just outside the known formats 1 to 4, and -1 stands for negative numbers.
        for (const qint32 format : {0, 5, -1}) {
            SCOPED_TRACE(std::string(row.name) + ", format " + std::to_string(format));
            heard.Clear();
            QFile::remove(file);
            CVBQuorvelDataExport exporter;
            EXPECT_FALSE(exporter.Export(john, file, false, std::make_shared<CVBPrintReport>(),
                                         format, "John Smith\r\n", VBVariant(Day(20)).ToDate(), "",
                                         row.formats, listener));
            EXPECT_FALSE(QFile::exists(file));
            // Runs on the exporter that has just been given the listener by Export, so this
            // refusal is heard too. That is why the same text is expected twice.
            EXPECT_FALSE(exporter.VBPropInfosSetDefaultForExportAll(row.formats, format));
            const QString refusal = QStringLiteral("Export format %1 is not one the program "
                                                   "knows, so nothing was exported.")
                                        .arg(format);
            EXPECT_EQ(heard.errorTexts, (QStringList{refusal, refusal}));
        }
    }
}
