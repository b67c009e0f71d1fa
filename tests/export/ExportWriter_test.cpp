/*
 * Builds small trees of property bags by hand and compares the text CVBPropsExport makes of them,
 * to the character where layout matters. Bags of one type name take their columns from the tree's
 * registry, so a setting made through one bag holds for its siblings too. A test first fills and
 * relates the bags, then sets up columns and kinds, and only then asks for a text or a file. Two
 * shapes are covered, delimited rows and nested mark-up. Refused and failed exports are followed
 * through a ReportRecorder subscribed to the writer.
 */
#include "CVBPropExportInfo.h"
#include "CVBProps.h"
#include "CVBPropsExport.h"
#include "CVBPropsExportInfo.h"
#include "Printers.h"
#include "ReportRecorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A small tree of bags whose kinds share column sets through one registry.
struct Tree
{
    VBCollectionRef registry = std::make_shared<VBCollection>();

    CVBPropsRef Bag(const QString &sType, const std::vector<std::pair<QString, QString>> &values)
    {
        auto bag = std::make_shared<CVBProps>();
        EXPECT_TRUE(bag->VBPropInfosInit(sType, registry));
        for (const auto &[key, value] : values)
            EXPECT_TRUE(bag->VBPropAdd(key, VBVariant(value)));
        return bag;
    }
    static void Relate(const CVBPropsRef &parent, const CVBPropsRef &child)
    {
        if (!parent->CollRelatedVBProps())
            parent->SetCollRelatedVBProps(std::make_shared<VBCollection>());
        parent->CollRelatedVBProps()->Add(VBVariant(child));
    }
};

// The reference leads into data shared by the whole kind: Col(one, "Notes") also changes how two
// is written. The lookup is dereferenced unchecked, so the key has to be one the bag was filled
// with.
CVBPropExportInfo &Col(const CVBPropsRef &bag, const char *key)
{
    return *bag->VBPropInfo(VBVariant(key))->VBPropExportInfo();
}

CVBPropsExportInfo &Kind(const CVBPropsRef &bag)
{
    return *bag->VBPropInfos()->VBPropsExportInfo();
}

// Every column of the bag's kind written, tagged and delimited as given.
void Rows(const CVBPropsRef &bag, const QString &sDelim)
{
    for (const CVBPropInfoRef &c : bag->VBPropInfos()->Columns()) {
        c->VBPropExportInfo()->SetIsExported(true);
        c->VBPropExportInfo()->Tag = c->Key;
    }
    Kind(bag).PropsDelimiter = sDelim;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives a marker instead of an empty array, so it cannot be taken for a
    // file that was emptied.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(ExportWriterTest, RowsWithHeaderAndExpandedColumn)
{
    Tree t;
    auto parent = t.Bag("Parent", {{"Title", "x"}});
    auto one = t.Bag("Child", {{"Date", "1/5/2026"},
                               {"Notes", "first note line\r\nsecond note line"},
                               {"Amount", "12.50"}});
    auto two = t.Bag("Child", {{"Date", "1/6/2026"}, {"Notes", "its note line"}, {"Amount", "3"}});
    Tree::Relate(parent, one);
    Tree::Relate(parent, two);
    // Formatting through one is enough: two is of the same kind, and its row comes out with the
    // same columns.
    Rows(one, "\t");
    // Notes is split at its line breaks into two fields, and the suffix "1" counts up in the
    // headings: Notes1, Notes2. The second child has one line only, so its Notes2 stays empty but
    // keeps its TAB, and 3 still falls under Amount.
    Col(one, "Notes").IsExpandedToColumns = true;
    Col(one, "Notes").ExpandedToColumnsCount = 2;
    Col(one, "Notes").ExpandedToColumnsSuffix = "1";

    CVBPropsExport writer;
    const auto text = writer.BuildExportText(parent, nullptr, false, false, true, false, true);
    ASSERT_TRUE(text);
    // The delimiter ends a field rather than parting two, hence the TAB before each CR LF.
    EXPECT_EQ(*text, "Date\tNotes1\tNotes2\tAmount\t\r\n"
                     "1/5/2026\tfirst note line\tsecond note line\t12.50\t\r\n"
                     "1/6/2026\tits note line\t\t3\t\r\n");
}

TEST(ExportWriterTest, NestedMarkupWithHeaderInFront)
{
    Tree t;
    auto root = t.Bag("Order", {{"Name", "Acme"}});
    auto line = t.Bag("Line", {{"Price", "9.99"}});
    Tree::Relate(root, line);
    for (const auto &[bag, tag] : {std::pair{root, "Order"}, std::pair{line, "Line"}}) {
        // With CR LF as the delimiter each property ends its own line. The indent comes from the
        // depth: one TAB for Name and for the Line tags, two for Price.
        Rows(bag, "\r\n");
        Kind(bag).IsMarkup = true;
        Kind(bag).Tag = tag;
    }
    Kind(root).Header = "H\r\n";

    CVBPropsExport writer;
    const auto text = writer.BuildExportText(root, nullptr, false, true, true, true, false);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "H\r\n"
                     "\r\n<Order>\r\n"
                     "\t<Name>Acme</Name>\r\n"
                     "\r\n\t<Line>\r\n"
                     "\t\t<Price>9.99</Price>\r\n"
                     "\r\n\t</Line>\r\n"
                     "\r\n</Order>\r\n");
}

// What a user types into a subject must not break the file: escaped in mark-up, flattened to
// one field in rows.
TEST(ExportWriterTest, AwkwardValuesSurviveInBothShapes)
{
    const QString subject = "Fish & <chips>\tand\r\nmore\nend";
    Tree t;
    auto root = t.Bag("Order", {{"Name", subject}});
    Rows(root, "\r\n");
    Kind(root).IsMarkup = true;
    Kind(root).Tag = "Order";
    CVBPropsExport writer;
    const auto xml = writer.BuildExportText(root, nullptr, false, true, false, false, false);
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->contains("<Name>Fish &amp; &lt;chips&gt;\tand\r\nmore\nend</Name>"))
        << xml->toStdString();
    QXmlStreamReader reader(*xml);
    QString read;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Name")
            read = reader.readElementText();
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // An XML reader reads a CR LF as LF.
    EXPECT_EQ(read, "Fish & <chips>\tand\nmore\nend");

    Tree rows;
    auto parent = rows.Bag("P", {});
    auto child = rows.Bag("C", {{"Name", subject}, {"Other", "x"}});
    Tree::Relate(parent, child);
    Rows(child, "\t");
    const auto text = writer.BuildExportText(parent, nullptr, false, false, true, false, false);
    ASSERT_TRUE(text);
    // The TAB, the CR LF pair and the lone LF each become one space, so the pair leaves no double
    // space. The & and the angle brackets stay as they are, since rows need no escaping.
    EXPECT_EQ(*text, "Fish & <chips> and more end\tx\t\r\n");
}

TEST(ExportWriterTest, SeveralTopElementsAreRefused)
{
    Tree t;
    // Level is mark-up without a tag, so it gives no element that could enclose the two Invoice
    // groups, and an XML document has room for one root element only.
    auto level = t.Bag("Level", {});
    for (int i = 0; i < 2; ++i) {
        auto group = t.Bag("Invoice", {{"Name", QString::number(i)}});
        Rows(group, "\r\n");
        Kind(group).IsMarkup = true;
        Kind(group).Tag = "Invoice";
        Tree::Relate(level, group);
    }
    Kind(level).IsMarkup = true;

    CVBPropsExport writer;
    ReportRecorder heard;
    writer.VBObj()->Subscribe(&heard);
    EXPECT_FALSE(writer.BuildExportText(level, nullptr, false, true, true, true, false));
    writer.VBObj()->Unsubscribe(&heard);
    ASSERT_EQ(heard.errors.size(), 1);
    EXPECT_TRUE(heard.errorTexts.value(0).contains("single group"))
        << heard.errorTexts.value(0).toStdString();
}

// A failure, while building or while writing, keeps what was in the file and says which file.
TEST(ExportWriterTest, FailedExportLeavesTheFileAndNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("out.txt");
    auto writeOld = [&] {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    };
    writeOld();

    Tree t;
    auto parent = t.Bag("P", {});
    auto child = t.Bag("C", {{"A", "new"}});
    Tree::Relate(parent, child);
    Rows(child, "\t");
    CVBPropsExport writer;
    ReportRecorder heard;
    writer.VBObj()->Subscribe(&heard);

    // A text that cannot be built: the join names no column.
    Col(child, "A").ConcatPropKey = "NoSuchColumn";
    EXPECT_FALSE(writer.Export(parent, target, false, nullptr, false, false, true, false, true));
    EXPECT_EQ(ReadAll(target), "old contents\r\n");
    // With the join cleared the text can be built again, so the failures that follow come from the
    // folder alone.
    Col(child, "A").ConcatPropKey.clear();

    // A folder that does not exist.
    heard.Clear();
    const QString missing = dir.filePath("no/such/folder/out.txt");
    EXPECT_FALSE(writer.Export(parent, missing, false, nullptr, false, false, true, false, true));
    ASSERT_EQ(heard.errorTexts.size(), 1);
    EXPECT_TRUE(heard.errorTexts[0].contains(QDir::toNativeSeparators(missing)))
        << heard.errorTexts[0].toStdString();

    // A folder that cannot be written to (the file itself could be: it is replaced, not
    // rewritten in place).
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not bind root, so an attempt to create a file decides whether the folder
    // is really closed.
    const bool isFolderReadOnly = !QFile(dir.filePath("probe")).open(QIODevice::WriteOnly);
    if (isFolderReadOnly) {
        heard.Clear();
        EXPECT_FALSE(
            writer.Export(parent, target, false, nullptr, false, false, true, false, true));
        EXPECT_EQ(ReadAll(target), "old contents\r\n");
        ASSERT_EQ(heard.errorTexts.size(), 1);
        EXPECT_TRUE(heard.errorTexts[0].contains(QDir::toNativeSeparators(target)));
    }
    // Write permission has to come back for the good export below and for QTemporaryDir to remove
    // the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writer.VBObj()->Unsubscribe(&heard);

    // A good write replaces the file, as UTF-8.
    child->SetVBPropValue(VBVariant("A"), VBVariant(QStringLiteral("n\u00e9w")));
    EXPECT_TRUE(writer.Export(parent, target, false, nullptr, false, false, true, false, true));
    // The accented letter is one QChar but the two bytes C3 A9 in the file. The column name A
    // comes first because the last argument asks for the line of names.
    EXPECT_EQ(ReadAll(target), "A\t\r\nn\xc3\xa9w\t\r\n");
    // Skipping comes last, so the other checks have already run even when the read-only one could
    // not.
    if (!isFolderReadOnly)
        GTEST_SKIP() << "the folder stayed writable (running as root): read-only case not run";
}

TEST(ExportWriterTest, RandomNumbersDoNotRepeatWithinOneExport)
{
    Tree t;
    auto parent = t.Bag("P", {});
    std::vector<CVBPropsRef> items;
    for (int i = 0; i < 80; ++i) {
        auto item = t.Bag("Item", {{"N", "x"}});
        Tree::Relate(parent, item);
        items.push_back(item);
    }
    // Settings made on the first item reach the other 79 through their common kind.
    Rows(items.front(), "\t");
    Col(items.front(), "N").IsRandomNumber = true;
    // Two digits leave 90 numbers for 80 records: repeats would be near certain by chance.
    Kind(items.front()).RandomNumberSize = 2;
    CVBPropsExport writer;
    const auto text = writer.BuildExportText(parent, nullptr, false, false, true, false, false);
    ASSERT_TRUE(text);
    // The text ends with CR LF, so a plain split would give 81 parts, the last one empty.
    const QStringList lines = text->split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 80);
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), 80);
    for (const QString &line : lines)
        EXPECT_TRUE(QRegularExpression("^[1-9][0-9]\t$").match(line).hasMatch())
            << line.toStdString();
}
