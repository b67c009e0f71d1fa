#include "BVBDataSources.h"
#include "CVBPrintReport.h"
#include "CVBQuorvelDataExport.h"
#include "CVBQuorvelDataExportDefs.h"
#include "DriverFixture.h"
#include "VBRegional.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// The demo store as the program reads it, September to December 2026, in the region named.
class DemoInvoiceTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        qunsetenv("QUORVEL_STORE");
        InstallDataSources();
        SetSetting("dStart", VBVariant(VBDate::FromParts(2026, 9, 1)));
        SetSetting("dEnd", VBVariant(VBDate::FromParts(2026, 12, 31)));
        SetSetting("OLExcludedFolders", VBVariant(QString()));
    }
    void TearDown() override
    {
        PinUSRegional();
        DriverTest::TearDown();
    }

    // The XML invoice of the client's group, loaded and grouped in the region; the group's
    // sub-total as the report shows it into *pSubTotal.
    QByteArray Invoice(const char *region, const QString &client, VBCurrency *pSubTotal)
    {
        VBRegional::SetCurrent(QLocale(QString::fromLatin1(region)));
        if (!Load())
            return {};
        // Every item of the store, as its summary holds them, grouped by category.
        const CVBPropsRef summary = Child(load->State().VBPropsRoot, "Summary");
        const CVBPropsRef grouped = summary ? GroupAll(summary) : nullptr;
        const CVBPropsRef level = grouped ? Child(grouped, "Category") : nullptr;
        const CVBPropsRef group = level ? Child(level, client) : nullptr;
        if (!group)
            return {};
        *pSubTotal = Get(group, "BillSubTotal").ToCurrency();
        const QString file = dir.filePath(QStringLiteral("invoice.xml"));
        QFile::remove(file);
        CVBQuorvelDataExport exporter;
        if (!exporter.Export(group, file, true, std::make_shared<CVBPrintReport>(), 4,
                             client + "\r\n", VBVariant(VBDate::FromParts(2026, 12, 31)).ToDate(),
                             "Sep 1, 2026 - Dec 31, 2026", load->VBPropsFormatColl, listener))
            return {};
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The first line where two files differ, for a message.
std::string FirstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> linesA = a.split('\n'), linesB = b.split('\n');
    for (qsizetype i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
        if (linesA.value(i) != linesB.value(i))
            return "line " + std::to_string(i + 1) + ": " + linesA.value(i).toStdString() + " | " +
                   linesB.value(i).toStdString();
    }
    return {};
}

} // namespace

// An XML invoice is read by programs: its prices are XML decimals and its dates XML dates, so
// the same data gives the same file in every region, and the prices add up to the sub-total
// the report shows.
TEST_F(DemoInvoiceTest, TheInvoiceIsTheSameInEveryRegionAndItsPricesAddUp)
{
    const QString client = QStringLiteral("Harbor Logistics");
    VBCurrency subTotal;
    const QByteArray xml = Invoice("C", client, &subTotal);
    ASSERT_FALSE(xml.isEmpty()) << Captions(load->State().VBPropsRoot).join(',').toStdString();
    for (const char *region : {"de_DE", "fr_FR"}) {
        SCOPED_TRACE(region);
        VBCurrency regionSubTotal;
        const QByteArray other = Invoice(region, client, &regionSubTotal);
        EXPECT_TRUE(other == xml) << FirstDifference(xml, other);
        EXPECT_EQ(regionSubTotal, subTotal);
    }

    // Each price as an XML reader reads it: a decimal, no grouping, no currency, a point.
    QXmlStreamReader reader(xml);
    QStringList prices;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == u"InvoiceUnitPrice")
            prices << reader.readElementText();
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    ASSERT_GE(prices.size(), 2);
    static const QRegularExpression xmlDecimal(QStringLiteral("^-?[0-9]+\\.[0-9]{2,4}$"));
    qint64 units = 0;
    for (const QString &price : prices) {
        ASSERT_TRUE(xmlDecimal.match(price).hasMatch()) << price.toStdString();
        const QStringList parts = price.split(u'.');
        const qint64 whole = parts[0].toLongLong();
        const qint64 fraction = (parts[1] + QString(4 - parts[1].size(), u'0')).toLongLong();
        units += price.startsWith(u'-') ? whole * 10000 - fraction : whole * 10000 + fraction;
    }
    EXPECT_EQ(units, subTotal.Units()) << prices.join(' ').toStdString();
    // The client's payment, as the store's journal writes it ("-6380 payment").
    EXPECT_TRUE(prices.contains("-6380.00")) << prices.join(' ').toStdString();
}
