#include "../ui/ScriptedDialogs.h"
#include "AppTestSupport.h"
#include "CVBPrintOptionsService.h"
#include "CVBPrintPreviewService.h"
#include "CVBPrintReportService.h"
#include "CVBQuorvelDataExportService.h"
#include "PrintOutput.h"
#include "Printers.h"
#include "ScriptedDataSrc.h"
#include "TestData.h"
#include "VBPrintView.h"
#include "VBTreeViewControl.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace {

// The program with the report definition and the export it installs: a first run without
// files leaves one settings file holding the window, the data settings with the export format's
// default, and the report with its column formats.
TEST_F(MainWindowTest, FirstRunWritesTheReportBesideTheSettings)
{
    CVBPrintReportService::Install();
    CVBQuorvelDataExportService::Install();
    {
        const auto w = Start();
        ASSERT_TRUE(w);
        EXPECT_TRUE(boxes.shown.empty());
        w->close();
    }
    const QString text = QString::fromUtf8(IniBytes());
    QStringList sections;
    for (const QRegularExpressionMatch &m :
         QRegularExpression("^\\[([^\\]]*)\\]", QRegularExpression::MultilineOption)
             .globalMatch(text))
        sections << m.captured(1);
    const QStringList expected = {
        "FVBMDIOLBill",
        "FVBMDIOLBill|CVBPrintReport|CVBPropInfo",
        "FVBMDIOLBill|CVBPrintReport|CVBProp",
        "OLFolder|CVBPropInfo",
        "OLRoot|CVBPropInfo",
        "OLBillItem|CVBPropInfo",
        "OLCategoryOrContact|CVBPropInfo",
        "OLBillBy|CVBPropInfo",
        "OLCont|CVBPropInfo",
        "CVBQuorvelData|CVBPropInfo",
        "CVBQuorvelData|CVBProp",
        "FVBExplorVBProps",
    };
    EXPECT_EQ(sections, expected);
    EXPECT_TRUE(text.contains("\r\nOLExpFmt=2\r\n"));
    EXPECT_TRUE(text.contains("\r\nOLExpFmt|Caption=Export Format\r\n"));
    // The report format and the cover were not chosen: they are the files beside the settings
    // file wherever it is, so that a copy of its folder reads its own.
    for (const char *entry :
         {"OLFileNameReport=", "OLFileNameRTFCover=", "RPIniFileName=", "RPFileNameRTFCover="})
        EXPECT_TRUE(text.contains("\r\n" + QString::fromLatin1(entry) + "\r\n")) << entry;
    EXPECT_FALSE(text.contains(dir.path())) << text.toStdString();
}

// Settings the program checks, each with a value it cannot use as a user may write one: a rate out
// of range, enumerations of the data settings, the export and the report, a range that ends
// before it starts, a file that is gone and a column width out of bounds. Each is told once at
// start with its line and what is used instead, which the program uses; exit leaves each line as
// the user wrote it.
TEST_F(MainWindowTest, ValuesThatCannotBeUsedAreToldWithWhatIsUsedInstead)
{
    CVBPrintReportService::Install();
    CVBQuorvelDataExportService::Install();
    {
        const auto w = Start();
        ASSERT_TRUE(w);
        w->close();
    }
    const QString gone = dir.filePath("gone.rtf");
    const std::pair<QString, QString> written[] = {
        {"OLBillAccountTaxPerCentCosts=", "OLBillAccountTaxPerCentCosts=-5"},
        {"OLTaskLoadDateType=2", "OLTaskLoadDateType=7"},
        {"OLDataSrc=1", "OLDataSrc=9"},
        {"OLExpFmt=2", "OLExpFmt=9"},
        {"RPTblAlign=2", "RPTblAlign=7"},
        {"dStart=" + QDate::currentDate().toString(Qt::ISODate), "dStart=2026-12-31"},
        {"dEnd=" + QDate::currentDate().addDays(7).toString(Qt::ISODate), "dEnd=2026-01-01"},
        {"OLFileNameRTFCover=", "OLFileNameRTFCover=" + gone},
    };
    QByteArray bytes = IniBytes();
    for (const auto &[was, now] : written) {
        ASSERT_EQ(LinesOf(bytes, was).size(), 1) << was.toStdString();
        bytes.replace("\r\n" + was.toUtf8() + "\r\n", "\r\n" + now.toUtf8() + "\r\n");
    }
    static const QRegularExpression width(QStringLiteral("\r\ndStart\\|WidthTwips=\\d+\r\n"));
    QString text = QString::fromUtf8(bytes);
    ASSERT_TRUE(text.contains(width));
    text.replace(width, QStringLiteral("\r\ndStart|WidthTwips=25000\r\n"));
    bytes = text.toUtf8();
    {
        QFile f(IniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const auto told = [&](const QString &line, const QString &notice) {
        return QStringLiteral("The settings file \"%1\", line %2 (%3): %4")
            .arg(IniFile())
            .arg(LinesOf(bytes, line).value(0))
            .arg(line, notice);
    };
    QStringList expected = {
        told("OLBillAccountTaxPerCentCosts=-5",
             "this is no per cent from 0 to 100; the setting is empty (no tax) instead."),
        told("OLTaskLoadDateType=7", "this is none of 1 (Start Date), 2 (Completed Date), 3 (Due "
                                     "Date); 2 is used instead."),
        told("OLDataSrc=9", "this is none of 1 (Microsoft Outlook), 2 (Lotus Organizer), 3 "
                            "(Symantec Act!), 4 (Lotus Notes); 1 is used instead."),
        told("OLExpFmt=9", "this names no export format; 2 (Print Format (text)) is used instead."),
        told("RPTblAlign=7", "this is none of 0 (left), 1 (right), 2 (center); 2 is used instead."),
        told("dStart=2026-12-31", "this start is after the end, 2026-01-01; the range 2026-01-01 "
                                  "to 2026-12-31 is used instead."),
        told("OLFileNameRTFCover=" + gone,
             "there is no such file; \"" + dir.filePath("tool.rtf") + "\" is used instead."),
        told("dStart|WidthTwips=25000",
             "this is no column width from 20 to 20000 twips; 20000 is used instead."),
    };

    const auto w = Start();
    ASSERT_TRUE(w);
    ASSERT_EQ(boxes.lists.size(), 1u);
    QStringList notices = boxes.lists.front().Lines;
    notices.sort();
    expected.sort();
    EXPECT_EQ(notices, expected) << notices.join(u'\n').toStdString();
    EXPECT_EQ(Setting(*w, "OLBillAccountTaxPerCentCosts").ToString(), "");
    EXPECT_EQ(Setting(*w, "OLTaskLoadDateType").ToLong(), 2);
    EXPECT_EQ(Setting(*w, "OLExpFmt").ToLong(), 2);
    EXPECT_EQ(w->findChild<QLabel *>("LabelDataSource")->text(), "Source: Microsoft Outlook");
    EXPECT_EQ(w->findChild<QDateEdit *>("DTPickerStart")->date(), QDate(2026, 1, 1));
    EXPECT_EQ(w->findChild<QDateEdit *>("DTPickerEnd")->date(), QDate(2026, 12, 31));
    w->close();

    const QByteArray after = IniBytes();
    for (const auto &[was, now] : written)
        EXPECT_EQ(LinesOf(after, now).size(), 1) << now.toStdString();
    EXPECT_EQ(LinesOf(after, "dStart|WidthTwips=25000").size(), 1);
}

// Export through the installed export and report definition writes the file the user chose.
TEST_F(MainWindowTest, ExportWritesTheChosenFile)
{
    CVBPrintReportService::Install();
    CVBQuorvelDataExportService::Install();
    auto src = std::make_shared<ScriptedDataSrc>();
    ScriptedEntry entry;
    entry.subject = QStringLiteral("Review");
    entry.date = VBVariant(VBDate::FromParts(2026, 9, 7, 9));
    entry.hours = VBVariant(2.0);
    src->folders.push_back(ScriptedFolder{QStringLiteral("Calendar"), {entry}, {}, {}});
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    ScriptedDialogs dialogs;
    const QString target = dir.filePath("export.txt");
    dialogs.files = {target};
    const auto w = Start();
    ASSERT_TRUE(w);
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
    ClickLoadButton(*w);
    WhenModal([](QWidget *sheet) {
        ASSERT_TRUE(sheet);
        sheet->findChild<QPushButton *>("CommandOK")->click();
    });
    w->findChild<QAction *>("Export")->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    // The export format's default, the print-format text.
    EXPECT_EQ(dialogs.fileRequests[0].DefaultExt, "txt");
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The root in view lists its folder; the range comes through the report definition.
    EXPECT_TRUE(text.contains("Date Range: 01-Sep-26 - 30-Sep-26")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nCalendar\t")) << text.toStdString();
    EXPECT_TRUE(boxes.shown.empty());
}

// The print commands with the program's preview: the report renders in the preview, numbered in
// the right footer, and leaving the preview brings the toolbar area back.
TEST_F(MainWindowTest, PrintCommandsRenderInTheProgramsPreview)
{
    CVBPrintReportService::Install();
    CVBPrintPreviewService::Install();
    const auto w = Start();
    ASSERT_TRUE(w);
    // Taken before the preview, whose own strip has the same name.
    auto *toolbarArea = w->findChild<QWidget *>(QStringLiteral("PictureToolbar"));
    w->findChild<QAction *>(QStringLiteral("PrintReport"))->trigger();
    auto *preview = w->findChild<FVBPrintPreview *>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_GE(preview->VSPrinterMain()->Engine().PageCount(), 1);
    const auto &service = dynamic_cast<CVBPrintReportService &>(*w->VBPrintReport());
    EXPECT_EQ(service.VBPrintReport()->TextFooterLeft().ToString(), QStringLiteral("[Date]"));
    EXPECT_EQ(service.VBPrintReport()->TextFooterRight().ToString(), QStringLiteral("[Page]"));
    EXPECT_TRUE(toolbarArea->isHidden());

    preview->OnUserSelect(QStringLiteral("Close"));
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(toolbarArea->isHidden());

    w->findChild<QAction *>(QStringLiteral("PrintEnvelope"))->trigger();
    EXPECT_EQ(w->findChild<FVBPrintPreview *>(), preview);
    EXPECT_EQ(preview->VSPrinterMain()->Engine().PageCount(), 1);
    EXPECT_TRUE(boxes.shown.empty());
    w->close();
}

// The cover document is read at start-up into the print-options sheet and written at exit only
// when the file is missing: a cover the user keeps in a word processor keeps its bytes.
TEST_F(MainWindowTest, TheCoverDocumentIsReadAtStartAndKeptAtExit)
{
    CVBPrintReportService::Install();
    CVBPrintOptionsService::Install();
    const QString cover = dir.filePath(QStringLiteral("tool.rtf"));
    {
        const auto w = Start();
        ASSERT_TRUE(w);
        w->close();
    }
    QFile created(cover);
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    EXPECT_TRUE(created.readAll().contains("Customize this Cover Page"));
    created.close();

    QFile word(TestDataDir() + QStringLiteral("/rtf/wordcover.rtf"));
    ASSERT_TRUE(word.open(QIODevice::ReadOnly));
    const QByteArray original = word.readAll();
    {
        QFile f(cover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original);
    }
    {
        const auto w = Start();
        ASSERT_TRUE(w);
        const auto &service = dynamic_cast<CVBPrintReportService &>(*w->VBPrintReport());
        EXPECT_TRUE(service.VBPrintReport()->CoverPageText().contains("Brightline Retail"));
        w->close();
    }
    QFile kept(cover);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original);
    EXPECT_TRUE(boxes.shown.empty());
}

// A client's group of a loaded calendar previewed as a report and printed to a PDF file: the
// cover, the contact and date block, the summary and itemised tables with their totals, and the
// page number on every page.
TEST_F(MainWindowTest, AGroupOfALoadedCalendarPrintsAsAReport)
{
    CVBPrintReportService::Install();
    CVBPrintPreviewService::Install();
    auto src = std::make_shared<ScriptedDataSrc>();
    ScriptedFolder folder{QStringLiteral("Calendar"), {}, {}, {}};
    for (int i = 1; i <= 60; ++i) {
        ScriptedEntry e;
        e.subject = QStringLiteral("Task %1").arg(i);
        e.date = VBVariant(VBDate::FromParts(2026, 9, 1 + i % 28, 9));
        e.categories = QStringLiteral("Work");
        e.contacts = QStringLiteral("John Smith");
        e.hours = VBVariant(1.0);
        folder.entries.push_back(e);
    }
    ScriptedContact john;
    john.fullName = QStringLiteral("John Smith");
    john.company = QStringLiteral("Acme Ltd");
    john.street = QStringLiteral("1 Main Street");
    john.city = QStringLiteral("Springfield");
    folder.contacts = {john};
    src->folders.push_back(folder);
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    const auto w = Start();
    ASSERT_TRUE(w);
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
    ClickLoadButton(*w);
    FVBExplorVBProps *x = w->Explorer();
    ASSERT_TRUE(x);
    const auto child = [](QTreeWidgetItem *node, const QString &text) -> QTreeWidgetItem * {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text)
                return node->child(i);
        return nullptr;
    };
    QTreeWidgetItem *calendar = child(x->TreeViewMain()->Node(1), QStringLiteral("Calendar"));
    ASSERT_TRUE(calendar);
    x->TreeViewMain_NodeClick(calendar);
    QTreeWidgetItem *group =
        child(child(x->TreeViewCurrentView()->Node(1), QStringLiteral("Contact")),
              QStringLiteral("John Smith"));
    ASSERT_TRUE(group);
    x->TreeViewCurrentView_NodeClick(group);

    const auto &service = dynamic_cast<CVBPrintReportService &>(*w->VBPrintReport());
    service.VBPrintReport()->SetCoverPage(QStringLiteral("{\\rtf1\\ansi Invoice of our firm\\par}"),
                                          QStringLiteral("Invoice of our firm"), nullptr);
    w->findChild<QAction *>(QStringLiteral("PrintReport"))->trigger();
    auto *preview = w->findChild<FVBPrintPreview *>();
    ASSERT_TRUE(preview);
    VBPrintEngine &engine = preview->VSPrinterMain()->Engine();
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(engine.ExportPdf(pdf));
    const QStringList pages =
        PrintOutput::PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), engine.PageCount());
    ASSERT_GE(pages.size(), 2);
    QStringList lines;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList page = PrintOutput::Lines(pages[p]);
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(page.last().endsWith(QStringLiteral(" %1").arg(p + 1)))
            << page.last().toStdString();
        lines += page;
    }
    qsizetype at = -1;
    for (const char *text : {"Invoice of our firm", "John Smith", "Acme Ltd", "Date:", "(Summary)",
                             "(Itemized)", "Task ", "Total"}) {
        qsizetype found = -1;
        for (qsizetype i = at + 1; i < lines.size() && found < 0; ++i)
            if (lines[i].contains(QString::fromLatin1(text)))
                found = i;
        EXPECT_GT(found, at) << text << "\n" << lines.join('\n').toStdString();
        at = qMax(at, found);
    }
    EXPECT_EQ(lines.filter(QStringLiteral("Task ")).size(), 60);
    EXPECT_TRUE(boxes.shown.empty());
    CVBQuorvelData::SetDataSrcFactory(nullptr);
    w->close();
}

} // namespace

// Exit when the settings folder cannot be written any more: one box names each file that was
// not saved, why, and what it would have kept; nothing else is shown.
TEST_F(MainWindowTest, AnExitThatCannotSaveSaysSoInOneBox)
{
    CVBPrintReportService::Install();
    CVBPrintOptionsService::Install();
    CVBQuorvelDataExportService::Install();
    const QString folder = dir.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    app.Path = folder;
    const auto w = Start();
    ASSERT_TRUE(w);
    // Each window that keeps its place in the file has been open. The real report shows its
    // status on the way, which runs pending events before a sheet is up: wait for each.
    std::function<void(QWidget *, std::function<void(QWidget *)>)> whenShownOver;
    whenShownOver = [&whenShownOver](QWidget *under, std::function<void(QWidget *)> action) {
        QTimer::singleShot(10, [=, &whenShownOver] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != under)
                action(modal);
            else
                whenShownOver(under, action);
        });
    };
    whenShownOver(nullptr, [&](QWidget *sheet) {
        whenShownOver(sheet, [](QWidget *printOptions) {
            printOptions->findChild<QPushButton *>("CommandOK")->click();
        });
        sheet->findChild<QPushButton *>("CommandPrintOptions")->click();
        sheet->findChild<QPushButton *>("CommandOK")->click();
    });
    w->findChild<QAction *>(QStringLiteral("Options"))->trigger();
    ASSERT_TRUE(boxes.shown.empty());

    // A file where the folder was: no one, root included, may write there now.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w->close();

    // Worked out by hand: the settings and the cover beside them, in the folder that is a file,
    // with the system's words for that in the region of the run.
    const QString ini = folder + QStringLiteral("/tool.ini");
    const QString rtf = folder + QStringLiteral("/tool.rtf");
    const QString why = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    EXPECT_TRUE(boxes.lists.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown.front().Prompt,
              "Quorvel could not save everything as it ended.\n\n\"" + ini +
                  "\" could not be written: " + why +
                  ". What this session changed of the windows' sizes and places, the options, "
                  "the date range and the chosen files, and the report format is not in it.\n\n\"" +
                  rtf + "\" could not be written: " + why +
                  ". What this session changed of the cover page is not in it.");
}
