#include "Journey.h"

#include "VBFlexGridControl.h"
#include "VBTreeViewControl.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <utility>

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

// Spreadsheet text as Python's csv reads it, tab-separated: each row below the header row as
// its label (the item's Subject, else the row's Name, else its Category), its Hours and its
// Sub Total, "" where the file has no such column.
const char kRows[] = R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter='\t'))
head = rows[0]
def cell(r, key):
    return r[head.index(key)] if key in head and head.index(key) < len(r) else ''
for r in rows[1:]:
    label = cell(r, 'Subject') or cell(r, 'Name') or cell(r, 'Category')
    print(label, cell(r, 'Hours'), cell(r, 'Sub Total'), sep='|')
)PY";

// What a grid or an exported file shows of a node: its rows' labels in order of text, the Hours
// of the row "All", and the sum of the Sub Total column.
struct NodeShown
{
    void Add(const QString &sLabel, const QString &sHours, const QString &sSubTotal)
    {
        rows << sLabel;
        rows.sort();
        if (sLabel == QStringLiteral("All"))
            allHours = sHours;
        sum += QString(sSubTotal).remove(u',').toDouble();
        subTotal = QString::number(sum, 'f', 2);
    }

    QStringList rows;
    QString allHours;
    QString subTotal;
    double sum = 0;
};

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

// The keyboard chooses what is shown and saved: arrows through five nodes of the loaded tree,
// then through five of the current view; after each, the grid and the file that Save writes
// show the node highlighted. What each shows is worked out by hand from the demo store: the
// folders of "Personal Folders" and "Calendar", the hours of the entries of Calendar (21: the
// weekly planning's 13 half hours, 10.5 of bookkeeping, 4 of meetings and a webinar), of
// Clients (81.75: Brightline 6, Harbor Logistics 46.75, Meridian 27, Kestrel's two calls of
// December) and of Travel (20.92: two days of 8 h, two trains of 2 h 05, a drive of 0.75 h),
// and Travel's items with their sums: costs 395 + 64 + 64 + 18 + 212, the drive's 0.75 h at
// 110/h and 38 mi at 0.67 (107.96), 860.96 in all; its categories hold 1,593.92, an item of two
// categories counting in each (Travel 860.96, Training 395, Business Development 212, Harbor
// Logistics 107.96, Meridian Health 18).
TEST_F(ExportJourney, J51_TheKeyboardChoosesWhatTheGridShowsAndSaveWrites)
{
    Start();
    LoadDemoRange();
    VBTreeViewControl *main = Explorer().TreeViewMain();
    VBTreeViewControl *view = Explorer().TreeViewCurrentView();
    VBFlexGridControl *grid = Explorer().MSFlexGridMain();
    // The user gives the tree the keyboard on the node it shows, the root.
    Window().activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return Window().isActiveWindow(); }));
    Click(main->viewport(), main->visualItemRect(main->currentItem()).center());
    ASSERT_TRUE(main->hasFocus());

    const QStringList groupings = {"All", "Category", "Company", "Contact", "Department", "Office"};
    const QStringList travel = {"Boston: Supply Chain Summit",
                                "Drive to Harbor Logistics (pilot week)",
                                "New York: partner network meeting",
                                "Parking, Meridian workshop",
                                "Train back from Boston",
                                "Train to Boston"};
    struct Step
    {
        VBTreeViewControl *tree;
        QStringList keys; // as xdotool names them
        QString node;
        QStringList rows;
        QString allHours; // "": not checked
        QString subTotal; // "": not checked
    };
    const Step steps[] = {
        {main,
         {"Down"},
         "Personal Folders",
         {"Calendar", "Contacts", "Journal", "Summary", "Tasks"}},
        {main, {"Right", "Right"}, "Calendar", {"All", "Clients", "Summary", "Travel"}},
        {main, {"Right", "Right"}, "All", {"All", "Category"}, "21.00"},
        {main, {"Down"}, "Clients", groupings, "81.75"},
        {main, {"Down"}, "Travel", groupings, "20.92"},
        {view, {"Tab", "Down"}, "All", travel, "", "860.96"},
        {view,
         {"Down"},
         "Category",
         {"Business Development", "Harbor Logistics", "Meridian Health", "Training", "Travel"},
         "",
         "1593.92"},
        {view, {"Right", "Right"}, "Meridian Health", {"Parking, Meridian workshop"}, "", "18.00"},
        {view, {"Down"}, "Travel", travel, "", "860.96"},
        {view, {"Down"}, "Training", {"Boston: Supply Chain Summit"}, "", "395.00"},
    };
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.node.toStdString());
        ++n;
        // Through the X server, to the control that has the keyboard, as the user's keys go.
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    QStringList{"key", "--delay", "60"} + step.keys),
                  0);
        ASSERT_TRUE(WaitUntil([&] {
            return step.tree->hasFocus() && step.tree->currentItem() &&
                   step.tree->currentItem()->text(0) == step.node;
        })) << "the keys did not highlight it";
        // Shown at once on a store this small: no more than a moment's wait.
        const bool isShown = WaitUntil(
            [&] {
                return Explorer().LabelListView()->text().startsWith(step.node +
                                                                     QStringLiteral(" ("));
            },
            5000);
        Shot(QStringLiteral("key-%1").arg(n));
        EXPECT_TRUE(isShown) << "the grid shows "
                             << Explorer().LabelListView()->text().toStdString();

        NodeShown inGrid;
        const int subject = GridColumn(grid, QStringLiteral("Subject"));
        const int name = GridColumn(grid, QStringLiteral("Name"));
        const int category = GridColumn(grid, QStringLiteral("Category"));
        const int label = subject >= 0 ? subject : name >= 0 ? name : category;
        const int hours = GridColumn(grid, QStringLiteral("Hours"));
        const int subTotal = GridColumn(grid, QStringLiteral("Sub Total"));
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            inGrid.Add(grid->TextMatrix(r, label),
                       hours < 0 ? QString() : grid->TextMatrix(r, hours),
                       subTotal < 0 ? QString() : grid->TextMatrix(r, subTotal));

        const QString file = Folder() + QStringLiteral("/node-%1.txt").arg(n);
        Export(n == 1 ? QStringLiteral("Spreadsheet") : QString(), file);
        NodeShown inFile;
        for (const QString &line : Python(kRows, file).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList cells = line.split(u'|');
            ASSERT_EQ(cells.size(), 3) << line.toStdString();
            inFile.Add(cells[0], cells[1], cells[2]);
        }

        for (const auto &[where, shown] :
             {std::pair("grid", &inGrid), std::pair("file", &inFile)}) {
            EXPECT_EQ(shown->rows, step.rows) << where;
            if (!step.allHours.isEmpty())
                EXPECT_EQ(shown->allHours, step.allHours) << where;
            if (!step.subTotal.isEmpty())
                EXPECT_EQ(shown->subTotal, step.subTotal) << where;
        }
        // The keyboard is where it was: the dialogs give it back to the tree.
        EXPECT_TRUE(WaitUntil([&] { return step.tree->hasFocus(); }, 5000));
    }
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
