#include "AppTestSupport.h"
#include "CVBQuorvelApp.h"
#include "Contrast.h"
#include "FocusLook.h"
#include "ReportRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <map>

namespace {

// The settings file's sections, each as its lines.
std::map<QString, QStringList> Sections(const QByteArray &bytes)
{
    std::map<QString, QStringList> out;
    QString current;
    for (const QString &line : QString::fromUtf8(bytes).split(QRegularExpression("\r\n|\n"))) {
        if (line.startsWith(u'[')) {
            current = line;
            out[current];
        } else if (!line.isEmpty()) {
            out[current] << line;
        }
    }
    return out;
}

TEST(CVBQuorvelAppTest, CoverDocumentIsNamedAfterTheExecutable)
{
    CVBQuorvelApp app;
    VBAppInfo info;
    info.Path = QStringLiteral("/opt/F");
    info.EXEName = QStringLiteral("tool");
    EXPECT_EQ(app.FileNameForRFTCover(&info), "/opt/F/tool.rtf");
    EXPECT_EQ(app.VBApp()->IniFileNameForAppDirectory(info), "/opt/F/tool.ini");
    EXPECT_EQ(app.FileNameForRFTCover(nullptr), "");
}

// The panels as the cases of the status bar say: per cent 0 and "" clear it, a status ""
// clears both, and only a changed status runs the pending-events pass.
TEST_F(MainWindowTest, StatusAndPerCentPanelsFollowTheirRules)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    const CVBObjRef &reporter = w->VBObj();
    struct Case
    {
        const char *name;
        std::function<void()> report;
        const char *status, *perCent;
        long long passes;
    };
    const Case cases[] = {
        {"per cent 37", [&] { reporter->StatusPerCent(37); }, "Ready", "37%", 1},
        {"per cent 100", [&] { reporter->StatusPerCent(100); }, "Ready", "100%", 1},
        {"per cent 0 clears", [&] { reporter->StatusPerCent(0); }, "Ready", "", 1},
        {"a new text", [&] { reporter->Status("Loading Calendar"); }, "Loading Calendar", "", 1},
        {"the same text again", [&] { reporter->Status("Loading Calendar"); }, "Loading Calendar",
         "", 0},
        {"per cent 50", [&] { reporter->StatusPerCent(50); }, "Loading Calendar", "50%", 1},
        {"per cent unchanged still runs the pass", [&] { reporter->StatusPerCent(50); },
         "Loading Calendar", "50%", 1},
        // The status pass and the one of the per cent it clears.
        {"empty text clears both", [&] { reporter->Status(""); }, "", "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const long long before = VBDoEvents::CallCount();
        c.report();
        EXPECT_EQ(w->StatusPanelText("Status"), c.status) << c.name;
        EXPECT_EQ(w->StatusPanelText("PerCent"), c.perCent) << c.name;
        EXPECT_EQ(VBDoEvents::CallCount() - before, c.passes) << c.name;
    }
    EXPECT_NE(w->StatusPanelText("DateNow"), "");
    EXPECT_NE(w->StatusPanelText("TimeNow"), "");
}

// The menu bar, with each item's (menu, item) numbers kept for the dispatch.
TEST_F(MainWindowTest, MenuBarHoldsTheMenusWithTheirNumbers)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    QStringList seen;
    for (QAction *top : w->menuBar()->actions()) {
        const QPoint t = top->data().toPoint();
        seen << QStringLiteral("%1 %2").arg(t.x()).arg(top->text());
        for (QAction *item : top->menu()->actions()) {
            const QPoint i = item->data().toPoint();
            seen << QStringLiteral("%1.%2 %3")
                        .arg(i.x())
                        .arg(i.y())
                        .arg(item->isSeparator() ? QStringLiteral("-") : item->text());
        }
    }
    const QStringList expected = {
        "0 &File",
        "0.0 &Options...",
        "0.1 -",
        "0.2 &Save Data (Export)...",
        "0.3 -",
        "0.4 &Exit",
        "1 &Print",
        "1.0 &Print Preview...",
        "1.1 Print &Envelope",
        "2 &Load Data",
        "2.0 &Load Data",
        "2.4 -",
        "2.5 Select &Categories",
        "2.6 -",
        "2.7 &Open Data File",
        "3 &Help",
        "3.0 &Help Contents",
        "3.1 -",
        "3.4 &About Quorvel ...",
    };
    EXPECT_EQ(seen, expected);
    // The calendar program reads no data files: Open is off in the toolbar and the menu.
    EXPECT_FALSE(w->findChild<QAction *>("FileOpen")->isEnabled());
    EXPECT_FALSE(w->menuBar()->actions()[2]->menu()->actions().back()->isEnabled());
}

// The toolbar's buttons in order; a button without a command leaves the window idle.
TEST_F(MainWindowTest, ToolbarButtonsAndAClickWithoutCommand)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    auto *bar = w->findChild<QToolBar *>("Toolbar");
    QStringList seen;
    for (QAction *a : bar->actions())
        seen << (a->isSeparator() ? QStringLiteral("|")
                                  : a->objectName() + u':' + a->text() + u':' + a->toolTip());
    EXPECT_EQ(seen, (QStringList{"FileOpen:Open:Select Data Source File",
                                 "Export:Save:Save Data (Export)", "|",
                                 "PrintReport:Preview:Print Preview",
                                 "PrintEnvelope:Letter:Print Preview Envelope Label", "|",
                                 "Outlook:Outlook:Open Outlook", "Options:Options:Set Options",
                                 "Help:Help:Help", "PlaceholderLastButton::"}));
    ReportRecorder heard(w->VBObj());
    emit bar->actionTriggered(bar->actions()[6]); // Outlook: no command
    EXPECT_EQ(heard.asserts, QStringList{"Toolbar_ButtonClick"});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(w->IsBusy());
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
}

// The pickers keep each other's bounds and write the range into the data settings at once.
TEST_F(MainWindowTest, DatePickersKeepTheRangeAndTheSettings)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    SetDateRange(*w, QDate(2026, 3, 2), QDate(2026, 4, 30));
    auto *start = w->findChild<QDateEdit *>("DTPickerStart");
    auto *end = w->findChild<QDateEdit *>("DTPickerEnd");
    EXPECT_EQ(start->maximumDate(), QDate(2026, 4, 30));
    EXPECT_EQ(end->minimumDate(), QDate(2026, 3, 2));
    EXPECT_EQ(Setting(*w, "dStart").ToDate().Date(), QDate(2026, 3, 2));
    EXPECT_EQ(Setting(*w, "dEnd").ToDate().Date(), QDate(2026, 4, 30));
    // An end before the start cannot be picked.
    end->setDate(QDate(2026, 1, 1));
    EXPECT_EQ(end->date(), QDate(2026, 3, 2));
    EXPECT_EQ(Setting(*w, "dEnd").ToDate().Date(), QDate(2026, 3, 2));
}

// In a German region, whose "Sept." is the longest month, both fields show every month's date
// whole beside their calendar's arrow, and nothing in the row covers them.
TEST_F(MainWindowTest, DateFieldsShowEveryMonthWholeInAGermanRegion)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto w = Start();
    PinUSRegional();
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (const char *name : {"DTPickerStart", "DTPickerEnd"}) {
        auto *picker = w->findChild<QDateEdit *>(name);
        ASSERT_TRUE(picker);
        SCOPED_TRACE(name);
        EXPECT_TRUE(picker->parentWidget()->rect().contains(picker->geometry()));
        QLineEdit *edit = picker->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        for (int month = 1; month <= 12; ++month) {
            SetDateRange(*w, QDate(2026, month, 1), QDate(2026, month, 1));
            // The text box keeps 2 pixels at each side and one for the cursor.
            const int room = edit->contentsRect().width() - edit->textMargins().left() -
                             edit->textMargins().right() - 5;
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room)
                << edit->text().toStdString() << " in " << room << " pixels";
        }
        SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 1));
        EXPECT_EQ(picker->text(), "01-Sept.-26");
    }
}

// A start date typed with a two-digit year of the last century is that date, which the end
// takes as its earliest, and the settings hold it.
TEST_F(MainWindowTest, ATypedStartDateOfTheLastCenturyIsKept)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const auto w = Start();
    ASSERT_TRUE(w);
    QDateEdit *start = ShownOverSeptemberToDecember(*w);
    ASSERT_TRUE(start);
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(start, "15-Sep-97");
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(start->date(), QDate(1997, 9, 15));
    EXPECT_EQ(w->findChild<QDateEdit *>("DTPickerEnd")->minimumDate(), QDate(1997, 9, 15));
    EXPECT_EQ(Setting(*w, "dStart").ToDate().Date(), QDate(1997, 9, 15));
    EXPECT_EQ(Setting(*w, "dEnd").ToDate().Date(), QDate(2026, 12, 31));
}

// A typed text that is no date leaves the date and the settings as they were, and the status
// bar says why, without a box; the next date read well gives the status bar back.
TEST_F(MainWindowTest, ATextThatIsNoDateIsToldInTheStatusBar)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const auto w = Start();
    ASSERT_TRUE(w);
    QDateEdit *start = ShownOverSeptemberToDecember(*w);
    ASSERT_TRUE(start);
    start->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString status = w->StatusPanelText("Status");
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(start, "31-Feb-26");
    QTest::keyClick(start, Qt::Key_Return);
    const QString notice = "Start Date: \"31-Feb-26\" is not a date (February 2026 has no day "
                           "31); type it as 01-Sep-26, 9/1/26 or 2026-09-01; the date stays "
                           "01-Sep-26.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->StatusPanelText("Status") == notice; }))
        << w->StatusPanelText("Status").toStdString();
    EXPECT_EQ(start->date(), QDate(2026, 9, 1));
    EXPECT_EQ(Setting(*w, "dStart").ToDate().Date(), QDate(2026, 9, 1));
    EXPECT_TRUE(boxes.shown.empty());

    QTest::keyClicks(start, "2-Sep-26");
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->StatusPanelText("Status") == status; }))
        << w->StatusPanelText("Status").toStdString();
    EXPECT_EQ(Setting(*w, "dStart").ToDate().Date(), QDate(2026, 9, 2));
}

// A start typed after the end is told and taken neither as typed nor as the end: the range
// and the settings stay, and the typed text waits in the field to be mended.
TEST_F(MainWindowTest, AStartTypedAfterTheEndIsToldNotMoved)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const auto w = Start();
    ASSERT_TRUE(w);
    QDateEdit *start = ShownOverSeptemberToDecember(*w);
    ASSERT_TRUE(start);
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(start, "5-Jan-27");
    QTest::keyClick(start, Qt::Key_Return);
    const QString notice = "Start Date: 05-Jan-27 is after 31-Dec-26, the latest date this field "
                           "takes; the date stays 01-Sep-26.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->StatusPanelText("Status") == notice; }))
        << w->StatusPanelText("Status").toStdString();
    // However narrow the window, the whole notice is read in the panel's tool tip.
    EXPECT_EQ(w->findChild<QLabel *>("Status")->toolTip(), notice);
    EXPECT_EQ(start->text(), "5-Jan-27");
    EXPECT_EQ(start->date(), QDate(2026, 9, 1));
    EXPECT_EQ(Setting(*w, "dStart").ToDate().Date(), QDate(2026, 9, 1));
    EXPECT_EQ(Setting(*w, "dEnd").ToDate().Date(), QDate(2026, 12, 31));
    EXPECT_TRUE(boxes.shown.empty());
}

// The Filter Categories button shows when it has the focus, by a contrast of 3:1 over at least
// as many pixels as a line round it; the window is granted the keyboard's focus change.
TEST_F(MainWindowTest, TheFilterCategoriesButtonShowsItsFocus)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto *button = w->findChild<QPushButton *>("CommandCategories");
    ASSERT_TRUE(button);
    w->setAttribute(Qt::WA_KeyboardFocusChange);
    w->findChild<QDateEdit *>("DTPickerEnd")->setFocus(Qt::TabFocusReason);
    const QImage without = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_GE(FocusPixels(without, button->grab().toImage()),
              2 * (button->width() + button->height()));
}

// The start-up screen's texts read on a light and on a dark desktop: the company name keeps
// its designed blue only where blue reads.
TEST_F(MainWindowTest, TheStartUpScreenReadsOnALightAndADarkDesktop)
{
    const QPalette dark = DarkPalette();
    const struct
    {
        const char *name;
        const QPalette *palette;
    } desktops[] = {{"light", nullptr}, {"dark", &dark}};
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.name);
        FusionDesktop desktop(d.palette);
        const auto w = Start();
        ASSERT_TRUE(w);
        for (const char *name : {"LabelSplashProductName", "LabelSplashComments",
                                 "LabelSplashCompanyName", "LabelSplashWarning"}) {
            auto *label = w->findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_TRUE(label) << name;
            ASSERT_FALSE(label->text().isEmpty()) << name;
            const QImage shown = label->grab().toImage();
            const QColor back = CommonColour(shown);
            const QColor text = StandOutColour(shown, back);
            EXPECT_GE(ContrastRatio(text, back), 4.5)
                << name << ": " << text.name().toStdString() << " on " << back.name().toStdString();
        }
    }
}

// Exit writes the window's section and the data settings; a start-up that an error ended
// half-way writes nothing over what the user had.
TEST_F(MainWindowTest, ExitWritesTheSettingsAndAFailedStartUpKeepsThem)
{
    {
        const auto w = Start();
        ASSERT_TRUE(w);
        SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 12, 31));
        w->close();
    }
    const QByteArray saved = IniBytes();
    const auto sections = Sections(saved);
    ASSERT_TRUE(sections.count("[FVBMDIOLBill]"));
    EXPECT_TRUE(sections.at("[FVBMDIOLBill]").join(u'\n').contains("WindowState="));
    EXPECT_TRUE(saved.contains("dStart=2026-09-01")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("dEnd=2026-12-31"));

    struct Case
    {
        const char *name;
        int failAfterStep;
    };
    for (const Case c :
         {Case{"window made", 4}, Case{"window placed", 5}, Case{"application bound", 7}}) {
        boxes.shown.clear();
        const auto w = Start([&](int step) {
            if (step == c.failAfterStep)
                VBRaise(vbErrApplication, "Test", "start-up fails");
        });
        EXPECT_FALSE(w) << c.name;
        // Once the application is bound, the error itself is shown first.
        ASSERT_EQ(boxes.shown.size(), c.failAfterStep >= 7 ? 2u : 1u) << c.name;
        if (c.failAfterStep >= 7)
            EXPECT_TRUE(boxes.shown.front().Prompt.contains("start-up fails")) << c.name;
        EXPECT_EQ(boxes.shown.back().Prompt,
                  "Quorvel could not start: its main window could not be set up. It ended.")
            << c.name;
        auto after = Sections(IniBytes());
        // The window's own section holds what start-up read; the rest is untouched.
        auto before = sections;
        if (c.failAfterStep >= 5) {
            after.erase("[FVBMDIOLBill]");
            before.erase("[FVBMDIOLBill]");
        } else {
            EXPECT_EQ(IniBytes(), saved) << c.name;
        }
        EXPECT_EQ(after, before) << c.name;
    }
}

// The category strip and the source label reach the right edge of the toolbar area; a window
// narrower than the strip's left edge leaves the strip and its label as they were.
TEST_F(MainWindowTest, ToolbarAreaFollowsTheWindowWidth)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    auto *area = w->findChild<QWidget *>("PictureToolbar");
    auto *strip = w->findChild<QWidget *>("PictureCategories");
    auto *label = w->findChild<QLabel *>("LabelCategories");
    auto *source = w->findChild<QLabel *>("LabelDataSource");
    w->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->geometry().right(), area->width() - 1);
    EXPECT_EQ(label->geometry().right(), strip->width() - 1);
    EXPECT_EQ(source->geometry().right(), area->width() - 1);
    const int stripWidth = strip->width();
    const int labelWidth = label->width();

    area->resize(strip->x() - 10, area->height());
    EXPECT_EQ(strip->width(), stripWidth);
    EXPECT_EQ(label->width(), labelWidth);
}

// However small the user makes the window, "Source: ..." never covers the toolbar's buttons,
// whatever the source is called; the window keeps its least size, its design size.
TEST_F(MainWindowTest, TheSourceLabelNeverCoversTheToolbar)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    auto *toolbar = w->findChild<QToolBar *>("Toolbar");
    auto *source = w->findChild<QLabel *>("LabelDataSource");
    ASSERT_TRUE(toolbar && source);
    for (const char *caption : {"Microsoft Outlook", "A source with a very much longer name"}) {
        source->setText(QStringLiteral("Source: ") + QString::fromLatin1(caption));
        source->resize(source->sizeHint());
        w->resize(200, 150);
        QCoreApplication::processEvents();
        EXPECT_GE(w->width(), w->minimumWidth()) << caption;
        for (const char *button : {"PrintReport", "PrintEnvelope", "Help"}) {
            QWidget *shown = toolbar->widgetForAction(w->findChild<QAction *>(button));
            ASSERT_TRUE(shown) << button;
            const QRect place(shown->mapTo(w.get(), QPoint()), shown->size());
            const QRect label(source->mapTo(w.get(), QPoint()), source->size());
            EXPECT_FALSE(place.intersects(label)) << caption << " over " << button;
        }
    }
}

} // namespace

// Two copies of the program on one settings file, as a second start from the menu makes: copy B
// changes its date range; copy A sets the taxes and presses OK; copy B opens Options and presses
// OK without touching the taxes; copy A exits, then copy B (in one process, A's exit closes B's
// windows too, after A saved). Both users' changes are in the file.
TEST_F(MainWindowTest, TwoCopiesOnOneSettingsFileKeepEachOthersChanges)
{
    const auto a = Start();
    const auto b = Start();
    ASSERT_TRUE(a && b);
    const auto optionsOK = [](FVBMDIOLBill &w, const char *fees, const char *costs) {
        WhenModal([=](QWidget *sheet) {
            ASSERT_TRUE(sheet);
            if (fees) {
                sheet->findChild<QLineEdit *>("TextTaxPerCentFees")->setText(fees);
                sheet->findChild<QLineEdit *>("TextTaxPerCentCosts")->setText(costs);
            }
            sheet->findChild<QPushButton *>("CommandOK")->click();
        });
        w.findChild<QAction *>(QStringLiteral("Options"))->trigger();
    };
    SetDateRange(*b, QDate(2026, 9, 1), QDate(2026, 12, 31));
    optionsOK(*a, "7.5", "5");
    optionsOK(*b, nullptr, nullptr);
    a->close();
    b->close();

    const QStringList values = Sections(IniBytes()).at("[CVBQuorvelData|CVBProp]");
    for (const char *entry : {"OLBillAccountTaxPerCentFees=7.5", "OLBillAccountTaxPerCentCosts=5",
                              "dStart=2026-09-01", "dEnd=2026-12-31"})
        EXPECT_TRUE(values.contains(entry)) << entry << "\n" << values.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.shown.empty());
}

// Lines a user added to the settings file: a section appended a second time and a key written
// twice take their last line, a date that is none is told with what is used instead; each is told
// once at start with the file and its line, and exit keeps what was used.
TEST_F(MainWindowTest, LinesTheUserWroteAreToldAtStartAndKeptAsUsed)
{
    {
        const auto w = Start();
        ASSERT_TRUE(w);
        SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 12, 31));
        w->close();
    }
    QByteArray bytes = IniBytes();
    ASSERT_TRUE(bytes.contains("\r\ndStart=2026-09-01\r\n"));
    ASSERT_EQ(LinesOf(bytes, "OLExpFmt=").size(), 1);
    bytes.replace("\r\ndStart=2026-09-01\r\n", "\r\ndStart=2026-13-45\r\n");
    bytes += "[CVBQuorvelData|CVBProp]\r\nOLExpFmt=4\r\n";
    {
        QFile f(IniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const int firstHeader = LinesOf(bytes, "[CVBQuorvelData|CVBProp]").front();
    const int firstFormat = LinesOf(bytes, "OLExpFmt=").front();
    const int lastHeader = LinesOf(bytes, "[CVBQuorvelData|CVBProp]").back();
    const int badDate = LinesOf(bytes, "dStart=2026-13-45").front();

    const auto w = Start();
    ASSERT_TRUE(w);
    EXPECT_EQ(Setting(*w, "OLExpFmt").ToLong(), 4);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(boxes.lists.size(), 1u);
    const QStringList told = boxes.lists.front().Lines;
    EXPECT_EQ(boxes.lists.front().Prompt, "Quorvel read its settings, with these notices:");
    const QString named = "The settings file \"" + IniFile() + "\"";
    const QString used = Setting(*w, "dStart").ToDate().Date().toString(Qt::ISODate);
    EXPECT_EQ(told,
              QStringList({named + QStringLiteral(": the section [CVBQuorvelData|CVBProp] is "
                                                  "written more than once, at lines %1 and %2. "
                                                  "They are read as one section, and saved as "
                                                  "one at line %1.")
                                       .arg(firstHeader)
                                       .arg(lastHeader),
                           named + QStringLiteral(": \"OLExpFmt\" is set more than once in "
                                                  "[CVBQuorvelData|CVBProp], at lines %1 and %2. "
                                                  "Line %2 is used; line %1 is dropped when that "
                                                  "setting is saved.")
                                       .arg(firstFormat)
                                       .arg(lastHeader + 1),
                           named + QStringLiteral(", line %1 (dStart=2026-13-45): this is not a "
                                                  "date; %2 is used instead.")
                                       .arg(badDate)
                                       .arg(used)}))
        << told.join(u'\n').toStdString();
    w->close();

    const QByteArray after = IniBytes();
    EXPECT_EQ(LinesOf(after, "[CVBQuorvelData|CVBProp]").size(), 1);
    EXPECT_EQ(LinesOf(after, "OLExpFmt=4").size(), 1);
    EXPECT_TRUE(LinesOf(after, "OLExpFmt=").isEmpty());
    EXPECT_EQ(LinesOf(after, "dStart=2026-13-45").size(), 1);
    EXPECT_EQ(boxes.lists.size(), 1u);
}
