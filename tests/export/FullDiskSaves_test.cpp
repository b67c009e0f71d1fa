/*
 * Runs the program's file-saving routines on a disk without room and checks that the file already
 * there keeps its bytes and that the message gives the path and the system's reason. SetUp loads
 * one scripted entry and keeps its John Smith group for the export cases. A table pairs each kind
 * of file with a closure that saves to a path and returns success and message, since the routines
 * report failure in different ways: a result, an error text, the listener or an exception. One
 * loop runs the closures, first under the limit and then without it.
 */
#include "CVBPrintReport.h"
#include "CVBQuorvelDataExport.h"
#include "CVBQuorvelDataExportDefs.h"
#include "DriverFixture.h"
#include "FullDisk.h"
#include "VBError.h"
#include "VBPrintEngine.h"
#include "VBProfile.h"
#include "VBRichTextBoxControl.h"

#include <QFile>

#include <functional>

namespace {

// These are 11 bytes, under the limit of 48, so a file larger than the limit after a save cannot
// be the old one.
const QByteArray kOld = QByteArrayLiteral("old bytes\r\n");
// Below every file a row writes, and above its old bytes.
constexpr rlim_t kLimit = 48;

using Save = std::function<std::pair<bool, QString>(const QString &path)>;

// Every file the program writes, each saved by its own routine over a file with known bytes
// on a disk that takes no more than kLimit bytes of a file.
class FullDiskSaveTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ScriptedEntry entry;
        entry.subject = QStringLiteral("Design review");
        entry.date = Day(4);
        entry.categories = QStringLiteral("Work");
        entry.contacts = QStringLiteral("John Smith");
        entry.hours = VBVariant(2.0f);
        ScriptedContact contact;
        contact.fullName = QStringLiteral("John Smith");
        contact.company = QStringLiteral("Acme");
        contact.billInfo = QStringLiteral("rate 100 h");
        script.folders = {ScriptedFolder{"Clients", {entry}, {contact}, {}}};
        ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(1), Day(31)));
        ASSERT_TRUE(Load());
        // The exports need one client's bag, reached from the folder through the Contact level of
        // the grouped data. An assertion that fails here ends SetUp and keeps the test body from
        // running with a null group.
        const CVBPropsRef folder = Child(load->State().VBPropsRoot, "Clients");
        ASSERT_NE(folder, nullptr);
        const CVBPropsRef grouped = GroupAll(folder);
        ASSERT_NE(grouped, nullptr);
        const CVBPropsRef level = Child(grouped, "Contact");
        ASSERT_NE(level, nullptr);
        group = Child(level, "John Smith");
        ASSERT_NE(group, nullptr);
        // Messages from loading and grouping must not pass for messages of a save.
        heard.Clear();
    }

    // What the listener heard, errors and assertion details, as the user would read it.
    QString Heard() const { return (heard.errorTexts + heard.assertDetails).join(u'\n'); }

    Save Exported(qint32 format)
    {
        // The group is read when the closure runs, not when it is made. The closure holds this, so
        // it must not outlive the test object.
        return [this, format](const QString &path) {
            CVBQuorvelDataExport exporter;
            const bool ok = exporter.Export(
                group, path, CVBQuorvelDataExportDefs::IsFormatRecursive(format),
                std::make_shared<CVBPrintReport>(), format, "John Smith\r\n",
                VBVariant(Day(20)).ToDate(), "Mar 2024", load->VBPropsFormatColl, listener);
            return std::pair(ok, Heard());
        };
    }

    // A small document of the print engine, ended and ready to save.
    static void Document(VBPrintEngine &engine)
    {
        engine.StartDoc();
        engine.AddParagraph(QStringLiteral("Invoice for John Smith"));
        engine.AddParagraph(QStringLiteral("Design review, 2 hours"));
        engine.EndDoc();
    }

    // The engine's own error text, whether the routine returned false or raised.
    template <class F> static std::pair<bool, QString> EngineSave(F &&save)
    {
        // The engine stands outside the try block because its error text is read after a raise as
        // well.
        VBPrintEngine engine;
        try {
            const bool ok = save(engine);
            return std::pair(ok, engine.ErrorText());
        } catch (const VBRuntimeError &) {
            return std::pair(false, engine.ErrorText());
        }
    }

    CVBPropsRef group;
};

TEST_F(FullDiskSaveTest, EveryFileKeepsItsOldBytesAndTheUserIsToldWhy)
{
    const EnglishSystemMessages english;
    const struct
    {
        const char *kind;
        const char *file;
        Save save;
    } cases[] = {
        {"settings file", "Quorvel.ini",
         [](const QString &path) {
             QString fault;
             const bool ok = VBProfile::WriteSection(
                 path, "FVBMDIOLBill", "Top=1200\nLeft=2400\nHeight=7200\nWidth=9600\n", &fault);
             return std::pair(ok, fault);
         }},
        {"report format file", "Report.ini",
         [this](const QString &path) {
             CVBPrintReport report;
             report.VBObj()->VBObjEventListener = listener;
             const bool ok = report.IniFileLoadOrSave(false, path, "Cover.rtf", "Report.ini");
             return std::pair(ok, Heard());
         }},
        {"cover", "Cover.rtf",
         [](const QString &path) {
             VBRichTextBoxControl box;
             box.SetText(QStringLiteral("Invoice cover for John Smith"));
             try {
                 box.SaveFile(path, 0);
                 return std::pair(true, QString());
             } catch (const VBRuntimeError &e) {
                 return std::pair(false, e.Err().Description);
             }
         }},
        {"page file", "Invoice.qvp",
         [](const QString &path) {
             return EngineSave([&](VBPrintEngine &engine) {
                 Document(engine);
                 return engine.SaveDoc(path);
             });
         }},
        {"HTML", "Invoice.html",
         [](const QString &path) {
             return EngineSave([&](VBPrintEngine &engine) {
                 // Here the output file is named before the document starts, while the page file
                 // and PDF cases save after EndDoc. The closure returns true by itself, so a
                 // failed write counts only if the engine raises VBRuntimeError.
                 engine.SetOutputFile(path);
                 Document(engine);
                 return true;
             });
         }},
        {"PDF", "Invoice.pdf",
         [](const QString &path) {
             return EngineSave([&](VBPrintEngine &engine) {
                 Document(engine);
                 return engine.ExportPdf(path);
             });
         }},
        {"PDF printed to a file", "Printed.pdf",
         [](const QString &path) {
             return EngineSave([&](VBPrintEngine &engine) {
                 Document(engine);
                 engine.SetPrintToPdf(path);
                 // No result is taken from this call, so a failure again has to arrive as an
                 // exception.
                 engine.SetAction(VBPrintEngine::ActionPrintAll);
                 return true;
             });
         }},
        {"spreadsheet text", "Export.txt", Exported(1)},
        {"print-format text", "Export.prn", Exported(2)},
        {"IIF", "Export.iif", Exported(3)},
        {"XML invoice", "Export.xml", Exported(4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case gets a fresh folder, so that the list of its entries below can name exactly
        // one file.
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(kOld) == kOld.size());
        }
        const FullDiskSave said = SaveOnAFullDisk(kLimit, [&] { return c.save(path); });
        ASSERT_TRUE(said.isFinished);
        EXPECT_FALSE(said.isSaved);
        // "File too large" is the system's text for EFBIG, the error of a write past a process's
        // file-size limit. The words are compared in English, so the system messages have to stay
        // English for the whole loop.
        EXPECT_TRUE(said.message.contains(path) && said.message.contains("File too large"))
            << said.message.toStdString();
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), kOld);
        // A single entry means that no temporary file of the failed save is left beside the
        // target.
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{QString::fromLatin1(c.file)});

        // With room on the disk the same save succeeds and replaces the old bytes.
        heard.Clear();
        const std::pair<bool, QString> saved = c.save(path);
        EXPECT_TRUE(saved.first) << saved.second.toStdString();
        // The file is opened anew because a handle from before the save can still show the old
        // file when a new one is renamed over it.
        after.close();
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // More than 48 bytes shows that the limit did stand in the way of this save above.
        EXPECT_GT(after.size(), qint64(kLimit));
    }
}

} // namespace
