#include "EngineFixture.h"

#include "VBDate.h"
#include "VBIniText.h"
#include "VBProfile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The entries of one section of a settings file, in file order.
QList<std::pair<QString, QString>> Section(const QString &fileName, const QString &section)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<std::pair<QString, QString>> entries;
    bool inside = false;
    for (const QString &line : QString::fromLocal8Bit(file.readAll()).split('\n')) {
        const QString l = line.trimmed();
        if (l.startsWith('[')) {
            inside = l == '[' + section + ']';
            continue;
        }
        const qsizetype at = l.indexOf('=');
        if (inside && at > 0)
            entries.append({l.left(at), l.mid(at + 1)});
    }
    return entries;
}

class IniFileTest : public EngineTest
{
protected:
    // The settings node as the engine's set-up makes it, before the settings file is read. The
    // export format's column is the export's; it is given here as the export gives it.
    CVBPropsRef Settings()
    {
        CVBPropsRef node = Node("CVBQuorvelData");
        EXPECT_TRUE(engine->Schema().VBPropsAddDefault(node, 2));
        EXPECT_TRUE(engine->Schema().VBPropInfosSetDefault(node));
        EXPECT_TRUE(engine->DateRangeSet(node, VBVariant(VBDate::Today().AddDays(-7)),
                                         VBVariant(VBDate::Today())));
        return node;
    }
    static void ExportFormatColumn(const CVBPropsRef &node)
    {
        node->VBPropInfos()->SetVBPropDefaultValue(*node, "OLExpFmt", vbInteger,
                                                   VBVariant(qint16(2)));
    }

    QTemporaryDir dir;
    QString ini = dir.filePath("Quorvel.ini");
    QString cover = dir.filePath("Quorvel.rtf");
};

} // namespace

TEST_F(IniFileTest, AFirstRunWritesEverySettingWithItsDefaultAndReadsItBackUnchanged)
{
    const FixedClock clock(QDateTime(QDate(2026, 2, 26), QTime(23, 30)));
    CVBPropsRef node = Settings();
    ASSERT_TRUE(engine->IniFileLoadOrSave(ini, true, cover, node));
    EXPECT_EQ(node->VBPropValue("dStart").ToDate(), VBDate::FromParts(2026, 2, 26))
        << "a missing date range reads as the column defaults, not the week before";
    ExportFormatColumn(node);
    ASSERT_TRUE(engine->IniFileLoadOrSave(ini, false, cover, node));

    const QString today = QStringLiteral("2026-02-26");
    const QString nextWeek = QStringLiteral("2026-03-05");
    const QList<std::pair<QString, QString>> expected = {
        {"OLBillAccountTaxPerCentFees", ""},
        {"OLBillAccountTaxPerCentCosts", ""},
        {"OLIsAllCatUserSel", "True"},
        {"OLCatsUserSel", ""},
        {"OLRateKey", "h"},
        {"OLCostKey", "cost"},
        {"OLMileageRateKey", "m"},
        {"OLLblSubFoldSum", "Summary"},
        {"OLLblAllEnt", "All"},
        {"OLTaskLoadDateType", "2"},
        {"OLTaskLoadWorkType", "1"},
        {"OLDataSrc", "1"},
        {"OLCatsForDtRng", ""},
        {"OLDataSrcFile", ""},
        {"OLExpFmt", "2"},
        {"OLCategoryKey", "category"},
        {"dStart", today},
        {"dEnd", nextWeek},
        {"Caption", ""}, // no default: the file read empties it
        {"OLExcludeKey", "exclude"},
        {"OLAccountString", "account"},
        {"OLBillInfo", "billing"},
        {"OLMileageInfo", "mileage"},
        {"Hours", "hours"},
        // The files beside the settings file, wherever it is.
        {"OLFileNameReport", ""},
        {"OLFileNameRTFCover", ""},
        {"OLBitMask", "3"},
        {"OLExcludedFolders", ""},
        {"OLPublicFolderName", "Public Folders"},
    };
    EXPECT_EQ(Section(ini, "CVBQuorvelData|CVBProp"), expected);
    const auto items = Section(ini, "CVBQuorvelData|CVBPropInfo");
    EXPECT_TRUE(items.contains(std::pair<QString, QString>("OLDataSrc|Caption", "Data Source")));
    EXPECT_TRUE(items.contains(std::pair<QString, QString>("dEnd|BFBitMask", "3")));

    // The next run reads back what the first one wrote.
    CVBPropsRef again = Settings();
    ExportFormatColumn(again);
    ASSERT_TRUE(engine->IniFileLoadOrSave(ini, true, cover, again));
    for (const auto &[key, text] : expected) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(again->VBPropValue(key) == node->VBPropValue(key))
            << again->VBPropValue(key).ToString().toStdString();
        EXPECT_EQ(again->VBPropCaption(key), node->VBPropCaption(key));
    }
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

TEST_F(IniFileTest, StoredValuesReplaceTheDefaults)
{
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("[CVBQuorvelData|CVBProp]\nOLRateKey=hr\nOLBillAccountTaxPerCentFees=7.5\n"
               "OLDataSrc=4\nOLFileNameRTFCover=C:\\gone\\cover.rtf\n"
               "[CVBQuorvelData|CVBPropInfo]\nOLDataSrc|Caption=Source\n");
    file.close();

    CVBPropsRef node = Settings();
    ASSERT_TRUE(engine->IniFileLoadOrSave(ini, true, cover, node));
    EXPECT_EQ(node->VBPropValue("OLRateKey").ToString(), "hr");
    EXPECT_EQ(node->VBPropValue("OLBillAccountTaxPerCentFees").ToDouble(), 7.5);
    EXPECT_EQ(node->VBPropCaption("OLDataSrc"), "Lotus Notes");
    EXPECT_EQ(node->VBPropInfo("OLDataSrc")->Label(), "Source");
    EXPECT_EQ(node->VBPropValue("OLCostKey").ToString(), "cost");
    EXPECT_EQ(node->VBPropValue("OLFileNameReport").ToString(), ini)
        << "without a stored report file the settings file holds the report settings";
    EXPECT_EQ(node->VBPropValue("OLFileNameRTFCover").ToString(), cover)
        << "a cover that does not exist gives the default cover";
}

// Two copies of the program on one settings file, each with its engine: each one's save changes
// only what its user changed since that copy last read or wrote the file, so a copy that saves
// again without a change leaves what the other saved in between.
TEST_F(IniFileTest, TwoCopiesKeepEachOthersChanges)
{
    const auto start = [&](const CVBQuorvelDataRef &copy) {
        CVBPropsRef node = Settings();
        ExportFormatColumn(node);
        EXPECT_TRUE(copy->IniFileLoadOrSave(ini, true, cover, node));
        return node;
    };
    ASSERT_TRUE(engine->IniFileLoadOrSave(ini, false, cover, start(engine)));
    const CVBQuorvelDataRef copyA = std::make_shared<CVBQuorvelData>();
    const CVBQuorvelDataRef copyB = std::make_shared<CVBQuorvelData>();
    const CVBPropsRef a = start(copyA);
    const CVBPropsRef b = start(copyB);

    a->SetVBPropValue(VBVariant("OLRateKey"), VBVariant("hr"));
    ASSERT_TRUE(copyA->IniFileLoadOrSave(ini, false, cover, a));
    b->SetVBPropValue(VBVariant("OLRateKey"), VBVariant("hour"));
    b->SetVBPropValue(VBVariant("OLCostKey"), VBVariant("fee"));
    ASSERT_TRUE(copyB->IniFileLoadOrSave(ini, false, cover, b));
    ASSERT_TRUE(copyA->IniFileLoadOrSave(ini, false, cover, a));

    const auto values = Section(ini, "CVBQuorvelData|CVBProp");
    EXPECT_TRUE(values.contains(std::pair<QString, QString>("OLRateKey", "hour")));
    EXPECT_TRUE(values.contains(std::pair<QString, QString>("OLCostKey", "fee")));
}

// The report format file and the cover that the user did not choose lie beside the settings file
// wherever it is: kept as "", they follow a settings file copied to another folder, and so do the
// full names of them that earlier versions wrote, kept as "" from the next save on. A file the user
// chose stays as chosen; one that is gone is told, with the file used instead, and stays named.
TEST_F(IniFileTest, FilesTheUserDidNotChooseLieBesideTheSettingsFile)
{
    QTemporaryDir copied;
    const QString copiedIni = copied.filePath("Quorvel.ini");
    const QString copiedCover = copied.filePath("Quorvel.rtf");
    const QString chosenFormat = dir.filePath("chosen.ini");
    const QString chosenCover = dir.filePath("chosen.rtf");
    for (const QString &made : {chosenFormat, chosenCover, ini, cover}) {
        QFile file(made);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString gone = dir.filePath("gone.rtf");
    const struct
    {
        const char *name;
        QString report, cover;
        QString usedReport, usedCover;
        QString savedReport, savedCover;
        const char *told;
    } cases[] = {
        {"none chosen", "", "", copiedIni, copiedCover, "", "", nullptr},
        {"the defaults in full, as earlier versions wrote them", copiedIni, copiedCover, copiedIni,
         copiedCover, "", "", nullptr},
        {"chosen files", chosenFormat, chosenCover, chosenFormat, chosenCover, chosenFormat,
         chosenCover, nullptr},
        // Another folder's may be the user's choice as well: nothing tells them apart.
        {"files of another folder", ini, cover, ini, cover, ini, cover, nullptr},
        {"a chosen cover that is gone", "", gone, copiedIni, copiedCover, "", gone,
         "there is no such file; \"%1\" is used instead."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(copiedIni);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[CVBQuorvelData|CVBProp]\r\nOLFileNameReport=%1\r\n"
                                  "OLFileNameRTFCover=%2\r\n")
                       .arg(c.report, c.cover)
                       .toUtf8());
        file.close();
        VBProfile::TakeNotices();

        // A start of the program on the copied folder.
        const CVBQuorvelDataRef copy = std::make_shared<CVBQuorvelData>();
        CVBPropsRef node = Settings();
        ExportFormatColumn(node);
        ASSERT_TRUE(copy->IniFileLoadOrSave(copiedIni, true, copiedCover, node));
        EXPECT_EQ(node->VBPropValue("OLFileNameReport").ToString(), c.usedReport);
        EXPECT_EQ(node->VBPropValue("OLFileNameRTFCover").ToString(), c.usedCover);
        const QStringList told = VBProfile::TakeNotices();
        if (c.told)
            EXPECT_EQ(told, QStringList("The settings file \"" + copiedIni + "\", line 3 (" +
                                        "OLFileNameRTFCover=" + c.cover +
                                        "): " + QString::fromUtf8(c.told).arg(c.usedCover)));
        else
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();

        ASSERT_TRUE(copy->IniFileLoadOrSave(copiedIni, false, copiedCover, node));
        const auto values = Section(copiedIni, "CVBQuorvelData|CVBProp");
        EXPECT_TRUE(values.contains({"OLFileNameReport", c.savedReport}));
        EXPECT_TRUE(values.contains({"OLFileNameRTFCover", c.savedCover}));
    }
}

TEST_F(IniFileTest, ASaveThatCannotWriteTheFileIsReported)
{
    CVBPropsRef node = Settings();
    const QString nowhere = dir.filePath("missing-folder/Quorvel.ini");
    EXPECT_FALSE(engine->IniFileLoadOrSave(nowhere, false, cover, node));
    EXPECT_EQ(heard.errors, QStringList({"IniFileLoadOrSave"}));
    EXPECT_FALSE(QFile::exists(nowhere));

    EXPECT_FALSE(engine->IniFileLoadOrSave(ini, true, cover, nullptr));
    EXPECT_EQ(heard.errors.size(), 2);
}
