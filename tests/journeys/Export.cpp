#include "Journey.h"

#include "VBTreeViewControl.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>

namespace {

// The demo's bill items related to Sofia Marquez from September to December 2026: three calls
// and a store visit with her, two journal entries and a task; a fourth call is excluded
// ("exclude: goodwill"). In all 992.70: 12.33 hours at 80/h = 986.67, 9 mi at 0.67 = 6.03.
constexpr int kItems = 6;
const QString kTotal = QStringLiteral("992.70");

// Spreadsheet text as Python's csv reads it, tab-separated: the rows below the header row and
// the sum of their "Sub Total".
const char kSpreadsheet[] = R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter='\t'))
col = rows[0].index('Sub Total')
total = sum(float(r[col].replace(',', '')) for r in rows[1:] if r[col])
print(len(rows) - 1, '%.2f' % total)
)PY";

// QuickBooks IIF lists as Python's csv reads them, tab-separated: the header rows (marked by
// "!"), the rows below them, whether each has its header's fields, and the sum of the prices.
const char kIif[] = R"PY(
import csv, sys
rows = [r for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter='\t') if r]
heads = [r for r in rows if r[0].startswith('!')]
items = [r for r in rows if not r[0].startswith('!')]
whole = all(r[0] == heads[0][0][1:] and len(r) == len(heads[0]) for r in items)
total = sum(float(r[heads[0].index('PRICE')]) for r in items)
print(len(heads), len(items), whole, '%.2f' % total)
)PY";

// The XML invoice as Python's xml.etree reads it: the buyer, the item lines and their sum.
const char kXml[] = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
items = root.findall('InvoiceDetail')
total = sum(float(i.find('InvoiceUnitPrice').text) for i in items)
print(root.tag, root.find('Buyer/Name1').text, len(items), '%.2f' % total, sep='|')
)PY";

class ExportJourney : public Journey
{
protected:
    // Save on the tool bar: the Options sheet comes on its Export tab, where the user chooses
    // the format ("" keeps the one set), then the file.
    void Export(const QString &sFormat, const QString &sFile)
    {
        WhenModal([&, sFormat, sFile](QWidget *sheet) {
            if (!sFormat.isEmpty())
                ChooseInCombo(sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum3")), sFormat);
            Shot(QStringLiteral("export-format"));
            WhenModal([this, sFile](QWidget *files) {
                if (auto *dialog = qobject_cast<QFileDialog *>(files)) {
                    m_openedIn = dialog->directory().absolutePath();
                    const auto *name =
                        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    m_proposed = name ? name->text() : QString();
                }
                ChooseFile(files, sFile);
            });
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
        });
        ClickButton(&Window(), QStringLiteral("Export"));
        EXPECT_TRUE(AreModalsMet());
        EXPECT_TRUE(WaitUntil([&] { return QFile(sFile).size() > 0; }))
            << "not written: " << sFile.toStdString();
        // Every export ends naming the file it wrote.
        EXPECT_EQ(Window().StatusPanelText(QStringLiteral("Status")),
                  QStringLiteral("Exported to \"%1\"").arg(QDir::toNativeSeparators(sFile)));
        Shot(QStringLiteral("exported"));
    }
    // Where the last export's file dialog opened, and the name it proposed.
    QString m_openedIn;
    QString m_proposed;

    static QByteArray Bytes(const QString &sFile)
    {
        QFile file(sFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The print-format text: every line, the cover's too, ends in CR LF; the cover's last
    // banner ends its line before the contact's name; the summary comes under its own caption.
    void CheckPrintFormat(const QString &sFile, const QString &sContact)
    {
        const QByteArray bytes = Bytes(sFile);
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast(); // after the last line break
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].endsWith('\r') && !lines[i].chopped(1).contains('\r'))
                << "line " << i + 1 << ": " << lines[i].toStdString();
        const QStringList text = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        const qsizetype cover = text.indexOf(QString(65, u'='), 1);
        EXPECT_GT(cover, 0) << "no banner line closes the cover";
        EXPECT_EQ(text.value(cover + 1), sContact) << "not after the cover's banner";
        const qsizetype summary = text.indexOf(sContact + QStringLiteral(" (Summary)"));
        const qsizetype itemized = text.indexOf(sContact + QStringLiteral(" (Itemized)"));
        ASSERT_GT(summary, cover) << "no summary caption after the cover";
        ASSERT_GT(itemized, summary) << "no itemised caption after the summary";
        for (qsizetype caption : {summary, itemized}) {
            EXPECT_EQ(text[caption - 1], QString(text[caption].size(), u'='));
            EXPECT_EQ(text[caption + 1], QString(text[caption].size(), u'='));
        }
        EXPECT_TRUE(text[summary + 3].contains(kTotal)) << text[summary + 3].toStdString();
    }
    // The user sets the export format in the settings file, as for the XML invoice, which the
    // Options sheet does not list; the program reads it at its next start.
    void SetExportFormatInTheSettingsFile(int nFormat)
    {
        QByteArray text = Bytes(SettingsFile());
        static const QRegularExpression stored(QStringLiteral("\r\nOLExpFmt=\\d+\r\n"));
        ASSERT_TRUE(stored.match(QString::fromLatin1(text)).hasMatch());
        text = QString::fromLatin1(text)
                   .replace(stored, QStringLiteral("\r\nOLExpFmt=%1\r\n").arg(nFormat))
                   .toLatin1();
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Every export format through the Save command on a contact's group, each file read back by
// an independent reader and held against the group's items worked out from the demo.
TEST_F(ExportJourney, J8_EveryExportFormatOfAContactGroup)
{
    const QString sofia = QStringLiteral("Sofia Marquez");
    Start();
    LoadDemoRange();
    ChooseContactGroup(sofia);

    const QString spreadsheet = Folder() + QStringLiteral("/sofia.txt");
    Export(QStringLiteral("Spreadsheet"), spreadsheet);
    EXPECT_EQ(Python(kSpreadsheet, spreadsheet).trimmed(),
              QStringLiteral("%1 %2").arg(kItems).arg(kTotal));
    // The first export opens where the user keeps documents, never in the folder the program
    // runs in, and proposes the group's name with the range.
    const QDir home(QString::fromLocal8Bit(qgetenv("HOME")));
    EXPECT_EQ(m_openedIn, home.exists(QStringLiteral("Documents"))
                              ? home.filePath(QStringLiteral("Documents"))
                              : home.absolutePath());
    EXPECT_NE(m_openedIn, QDir::currentPath());
    EXPECT_EQ(m_proposed, QStringLiteral("Sofia Marquez (01-Sep-26 - 31-Dec-26).txt"));

    const QString print = Folder() + QStringLiteral("/sofia-print.txt");
    Export(QStringLiteral("Print Format (text)"), print);
    CheckPrintFormat(print, sofia);
    // The next opens where the last went.
    EXPECT_EQ(m_openedIn, Folder());

    const QString iif = Folder() + QStringLiteral("/sofia.iif");
    Export(QStringLiteral("QuickBooks"), iif);
    EXPECT_EQ(Python(kIif, iif).trimmed(), QStringLiteral("1 %1 True %2").arg(kItems).arg(kTotal));

    // The XML invoice, set in the settings file and kept by the next start.
    Exit();
    SetExportFormatInTheSettingsFile(4);
    Start();
    LoadDemoRange();
    ChooseContactGroup(sofia);
    const QString xml = Folder() + QStringLiteral("/sofia.xml");
    Export(QString(), xml);
    EXPECT_EQ(Python(kXml, xml).trimmed(),
              QStringLiteral("Invoice|%1|%2|%3").arg(sofia).arg(kItems).arg(kTotal));
    Exit();
}

// An export into a folder that is not there: the box and the status bar name the file and the
// reason, and nothing claims the file was written; the next export to a good place says so.
TEST_F(ExportJourney, J45_AnExportThatCannotBeWrittenSaysWhy)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    const QString missing = Folder() + QStringLiteral("/missing/sofia.txt");
    QString told;
    WhenModal([&](QWidget *sheet) {
        ChooseInCombo(sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum3")),
                      QStringLiteral("Spreadsheet"));
        WhenModal([&](QWidget *files) {
            WhenModal([&](QWidget *box) {
                auto *message = qobject_cast<QMessageBox *>(box);
                ASSERT_TRUE(message) << "not a message box";
                told = message->text();
                Shot(QStringLiteral("cannot-export"));
                Click(message->defaultButton());
            });
            ChooseFile(files, missing);
        });
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
    });
    ClickButton(&w, QStringLiteral("Export"));
    EXPECT_TRUE(AreModalsMet());
    Shot(QStringLiteral("status-after-failure"));
    const QString reason = QStringLiteral("No such file or directory");
    const QString native = QDir::toNativeSeparators(missing);
    EXPECT_TRUE(told.contains(native) && told.contains(reason)) << told.toStdString();
    const QString status = w.StatusPanelText(QStringLiteral("Status"));
    EXPECT_FALSE(status.contains(QStringLiteral("Exported to"))) << status.toStdString();
    EXPECT_TRUE(status.contains(native) && status.contains(reason)) << status.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    Export(QString(), Folder() + QStringLiteral("/sofia.txt"));
    Exit();
}

// With the XML invoice set in the settings file, the Export tab shows that format, greyed in the
// list that does not offer it; the All group, several invoices, is refused before any file is
// asked for.
TEST_F(ExportJourney, J25_TheXmlInvoiceShownRefusedEarlyAndItsFileNamed)
{
    Start();
    Exit();
    SetExportFormatInTheSettingsFile(4);
    FVBMDIOLBill &w = Start();
    LoadDemoRange();

    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "All"}));
    QString refusal;
    WhenModal([&](QWidget *sheet) {
        auto *formats = sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum3"));
        EXPECT_EQ(formats->currentText(), QStringLiteral("XML CBL"));
        const auto *model = qobject_cast<QStandardItemModel *>(formats->model());
        ASSERT_TRUE(model);
        for (int i = 0; i < formats->count(); ++i)
            EXPECT_EQ(model->item(i)->isEnabled(),
                      formats->itemText(i) != QStringLiteral("XML CBL"))
                << formats->itemText(i).toStdString();
        Shot(QStringLiteral("xml-shown"));
        // The next modal is the refusal, not a file dialog.
        WhenModal([&](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            if (!message) {
                ADD_FAILURE() << "asked for a file first: " << box->metaObject()->className();
                box->close();
                return;
            }
            refusal = message->text();
            Shot(QStringLiteral("all-refused"));
            message->accept();
        });
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
    });
    ClickButton(&w, QStringLiteral("Export"));
    EXPECT_TRUE(AreModalsMet());
    EXPECT_TRUE(refusal.contains(QStringLiteral("single group"))) << refusal.toStdString();
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Ready"));

    Exit();
}

} // namespace
