#include "AppTestSupport.h"
#include "BVBVersionInfo.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelDataExport.h"
#include "CVBQuorvelDataExportService.h"
#include "CVBQuorvelLoadData.h"
#include "FVBPropSheetOLBill.h"
#include "Printers.h"
#include "ReportRecorder.h"
#include "SheetFocus.h"
#include "TestSupport.h"
#include "VBTabStripControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The Options sheet over the data settings of a fresh engine, with the export's format list.
class OptionsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        InitVersionInfo();
        load = engine->CreateVBQuorvelLoadData(2, Ini(), dir.filePath("tool.rtf"), listener, true);
        ASSERT_TRUE(load);
        settings = load->VBQuorvelDataVBProps;
        ASSERT_TRUE(CVBQuorvelDataExport().VBPropInfosSetDefault(settings, VBNodeKey::ExpFmt));
        fileINI->FileName = Ini();
    }

    QString Ini() const { return dir.filePath("tool.ini"); }
    void Set(const QString &key, const VBVariant &value)
    {
        settings->SetVBPropValue(VBVariant(key), value);
    }
    QString Value(const QString &key) const
    {
        return settings->VBPropValue(VBVariant(key)).ToString();
    }
    // Fills the sheet and shows it without a modal loop.
    void Fill()
    {
        ASSERT_TRUE(sheet.LoadVBFileINI(fileINI));
        sheet.SetExport(std::make_shared<CVBQuorvelDataExportService>());
        ASSERT_TRUE(sheet.LoadVBQuorvelData(engine, settings));
        auto report = std::make_shared<FakePrintReport>();
        report->fontBody.Name = QStringLiteral("Liberation Serif");
        report->fontBody.Size = 10;
        report->fontBody.Bold = true;
        ASSERT_TRUE(sheet.LoadVBPrintReport(report));
        sheet.show();
    }
    template <class T> T *Child(const char *name)
    {
        T *child = sheet.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
    // Types over the box's whole text, as a user does.
    void Retype(const char *box, const QString &text)
    {
        QLineEdit *edit = Child<QLineEdit>(box);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    void Click(const char *button) { Child<QAbstractButton>(button)->click(); }
    void Choose(const char *combo, const QString &caption)
    {
        QComboBox *box = Child<QComboBox>(combo);
        const int index = box->findText(caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // The sheet's caption comes from the version information when the sheet is made.
    const bool isVersionInfoSet = (InitVersionInfo(), true);
    QTemporaryDir dir;
    ScriptedMsgBox boxes;
    CVBObjRef listener = std::make_shared<CVBObj>();
    std::shared_ptr<CVBQuorvelData> engine = std::make_shared<CVBQuorvelData>();
    std::shared_ptr<CVBQuorvelLoadData> load;
    CVBPropsRef settings;
    CVBFileINIRef fileINI = std::make_shared<CVBFileINI>();
    FVBPropSheetOLBill sheet;
};

// Every control shows its setting, by one table of keys and controls.
TEST_F(OptionsSheetTest, ControlsShowTheSettings)
{
    engine->SetTaxPerCent(settings, VBNodeKey::BillAccountTaxPerCentFees, 7.5f);
    Set("OLDataSrc", VBVariant(qint32(4)));
    Set("OLExpFmt", VBVariant(qint32(4)));
    Set("OLRateKey", VBVariant(QStringLiteral("hr")));
    Set("OLExcludedFolders", VBVariant(QStringLiteral("Archive|Public Folders")));
    Set("OLTaskLoadDateType", VBVariant(qint32(3)));
    Fill();

    struct Case
    {
        const char *control;
        QString shown;
    };
    const auto text = [&](const char *name) -> QString {
        if (auto *edit = sheet.findChild<QLineEdit *>(name))
            return edit->text();
        if (auto *combo = sheet.findChild<QComboBox *>(name))
            return combo->currentText();
        if (auto *label = sheet.findChild<QLabel *>(name))
            return label->text();
        if (auto *check = sheet.findChild<QCheckBox *>(name))
            return check->isChecked() ? "checked" : "unchecked";
        return "(no control)";
    };
    const Case cases[] = {
        {"TextTaxPerCentFees", "7.50"},
        {"TextTaxPerCentCosts", "0.00"},
        {"ComboEnum0", "Actual Work"},
        {"ComboEnum1", "Due Date"},
        {"ComboEnum2", "Lotus Notes"},
        // 4 is not offered for choosing, but it is the format set.
        {"ComboEnum3", "XML CBL"},
        {"TextVBPropValue0", "Summary"},
        {"TextVBPropValue1", "All"},
        {"TextVBPropValue2", "hr"},
        {"TextVBPropValue10", "Public Folders"},
        {"TextVBPropValue11", "category"},
        {"LabelVBPropValueDefault0", "Default: Summary"},
        {"LabelVBPropValueDefault1", "Default: All"},
        {"LabelVBPropValueDefault2", "Default: h"},
        {"LabelVBPropValueDefault3", "Default: cost"},
        {"LabelVBPropValueDefault4", "Default: m"},
        {"LabelVBPropValueDefault5", "Default: exclude"},
        {"LabelVBPropValueDefault6", "Default: account"},
        {"LabelVBPropValueDefault7", "Default: billing"},
        {"LabelVBPropValueDefault8", "Default: hours"},
        {"LabelVBPropValueDefault9", "Default: mileage"},
        {"LabelVBPropValueDefault10", "Default: Public Folders"},
        {"LabelVBPropValueDefault11", "Default: category"},
        {"CheckRelateCategories", "checked"},
        {"CheckLoadPublicFolders", "unchecked"},
        {"LabelFontMainView", "Liberation Serif, 10, B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(text(c.control), c.shown);
    }
    EXPECT_EQ(Child<QCheckBox>("CheckRelateCategories")->text(),
              "Use CATEGORIES to relate billable entries to Contacts.");
    QStringList sources;
    for (int i = 0; i < Child<QComboBox>("ComboEnum2")->count(); ++i)
        sources << Child<QComboBox>("ComboEnum2")->itemText(i);
    EXPECT_EQ(sources.mid(0, 4), (QStringList{"Lotus Notes", "Lotus Organizer", "Microsoft Outlook",
                                              "Symantec Act!"}));
    // The formats offered, and the one set, greyed.
    auto *formats = Child<QComboBox>("ComboEnum3");
    QStringList offered;
    for (int i = 0; i < formats->count(); ++i)
        offered << formats->itemText(i) +
                       (formats->model()->flags(formats->model()->index(i, 0)) & Qt::ItemIsEnabled
                            ? ""
                            : " (greyed)");
    EXPECT_EQ(offered, (QStringList{"Print Format (text)", "QuickBooks", "Spreadsheet",
                                    "XML CBL (greyed)"}));
    EXPECT_FALSE(Child<QPushButton>("CommandApply")->isEnabled());
    EXPECT_EQ(sheet.windowTitle(), "Quorvel Options");
}

// Apply writes what the user changed and nothing else: a stored value the list does not offer,
// and other excluded folders, stay; an empty tax box is an empty setting and the rest applies.
TEST_F(OptionsSheetTest, ApplyWritesOnlyWhatTheUserChanged)
{
    engine->SetTaxPerCent(settings, VBNodeKey::BillAccountTaxPerCentFees, 7.5f);
    Set("OLExpFmt", VBVariant(qint32(4)));
    Set("OLExcludedFolders", VBVariant(QStringLiteral("Archive|Public Folders")));
    Fill();

    Retype("TextVBPropValue2", "rate");
    EXPECT_TRUE(Child<QPushButton>("CommandApply")->isEnabled());
    Click("CheckLoadPublicFolders");
    Click("CommandApply");
    EXPECT_FALSE(Child<QPushButton>("CommandCancel")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("CommandApply")->isEnabled());
    EXPECT_EQ(Child<QPushButton>("CommandOK")->text(), "Close");
    EXPECT_EQ(Value("OLRateKey"), "rate");
    EXPECT_EQ(Value("OLExpFmt"), "4");
    EXPECT_EQ(Value("OLExcludedFolders"), "Archive");
    EXPECT_EQ(Value("OLBillAccountTaxPerCentFees"), "7.5");

    Click("CheckLoadPublicFolders");
    Retype("TextTaxPerCentFees", "");
    Retype("TextVBPropValue3", "expense");
    Choose("ComboEnum2", "Lotus Organizer");
    Click("CommandApply");
    EXPECT_EQ(Value("OLExcludedFolders"), "Archive|Public Folders");
    EXPECT_EQ(Value("OLBillAccountTaxPerCentFees"), "");
    EXPECT_EQ(Value("OLCostKey"), "expense");
    EXPECT_EQ(Value("OLDataSrc"), "2");
    EXPECT_EQ(Value("OLExpFmt"), "4");

    Choose("ComboEnum3", "Spreadsheet");
    Click("CommandOK");
    EXPECT_EQ(Value("OLExpFmt"), "1");
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(sheet.VBPropSheet()->IsCanceled);
    EXPECT_TRUE(boxes.shown.empty());
}

// A tax box takes only what reads as a per cent from 0 to 100, keystroke by keystroke.
TEST_F(OptionsSheetTest, TaxBoxesRefuseKeystrokesThatMakeNoPerCent)
{
    Fill();
    struct Case
    {
        const char *name, *before, *typed, *after;
    };
    const Case cases[] = {
        {"a letter after 12", "12", "a", "12"}, {"101 digit by digit", "", "101", "10"},
        {"100 is the top", "", "100", "100"},   {"a minus sign", "", "-5", "5"},
        {"decimals", "", "7.25", "7.25"},
    };
    QLineEdit *box = Child<QLineEdit>("TextTaxPerCentCosts");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Retype("TextTaxPerCentCosts", QString::fromLatin1(c.before));
        ASSERT_EQ(box->text(), c.before);
        box->end(false);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), c.after);
    }
    // Clearing is accepted while typing.
    Retype("TextTaxPerCentCosts", "");
    EXPECT_EQ(box->text(), "");
}

// The close box: without an Apply it is a Cancel; after one it asks "Save changes?".
TEST_F(OptionsSheetTest, CloseBoxAsksAfterApplyAndCancelsWithout)
{
    struct Case
    {
        const char *name;
        bool isApplied;
        std::deque<int> answers;
        bool isOpenAfter, isCanceled;
        const char *hourlyKey;
    };
    const Case cases[] = {
        {"no Apply: cancelled, nothing asked", false, {}, false, true, "h"},
        {"Yes: applied once more and closed", true, {vbYes}, false, false, "third"},
        {"No: closed, the Apply stays", true, {vbNo}, false, false, "second"},
        {"Cancel: stays open", true, {vbCancel}, true, false, "second"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Set("OLRateKey", VBVariant(QStringLiteral("h")));
        boxes.shown.clear();
        boxes.answers = c.answers;
        Fill();
        if (c.isApplied) {
            Retype("TextVBPropValue2", "second");
            Click("CommandApply");
            Retype("TextVBPropValue2", "third");
        }
        QTest::keyClick(&sheet, Qt::Key_Escape);
        EXPECT_EQ(sheet.isVisible(), c.isOpenAfter);
        EXPECT_EQ(sheet.VBPropSheet()->IsCanceled, c.isCanceled);
        EXPECT_EQ(Value("OLRateKey"), c.hourlyKey);
        if (c.isApplied) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].Prompt, "Save changes?");
            EXPECT_EQ(boxes.shown[0].Style, vbYesNoCancel);
            EXPECT_EQ(boxes.shown[0].Title, "Quorvel");
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        sheet.UnloadByCode();
    }
}

// Apply saves the data settings; a settings file that cannot be written is reported, and the
// applied settings stay in memory for the save at exit.
TEST_F(OptionsSheetTest, AFailedSaveOnApplyIsReportedAndLosesNothing)
{
    const EnglishSystemMessages english;
    engine->SetVBObjEventListener(listener);
    ReportRecorder heard(listener);
    // A folder where the file should be cannot be written, whoever runs the test.
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.ini"));
    fileINI->FileName = dir.filePath("blocked.ini");
    Fill();
    Retype("TextVBPropValue2", "rate");
    Click("CommandApply");
    EXPECT_EQ(Value("OLRateKey"), "rate");
    ASSERT_EQ(heard.errorTexts.size(), 1) << heard.errorTexts.join('\n').toStdString();
    // What failed, why, and what the program does instead.
    EXPECT_EQ(heard.errorTexts[0],
              QStringLiteral("The settings could not be saved to \"%1\": Is a directory. That "
                             "file is as it was; the settings in use stay until the program ends.")
                  .arg(dir.filePath("blocked.ini")));

    // Once the file can be written, the next Apply saves what was applied before.
    fileINI->FileName = Ini();
    Retype("TextVBPropValue3", "expense");
    Click("CommandApply");
    QFile saved(Ini());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains("\r\nOLRateKey=rate\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nOLCostKey=expense\r\n"));

    // Closing saves the sheet's placement; that failure is reported too.
    sheet.VBForm()->VBObj()->VBObjEventListener = listener;
    fileINI->FileName = dir.filePath("blocked.ini");
    boxes.answers = {vbNo};
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(heard.errorTexts.size(), 2) << heard.errorTexts.join('\n').toStdString();
    EXPECT_TRUE(heard.errorTexts[1].contains("blocked.ini")) << heard.errorTexts[1].toStdString();
}

// The sheet opens on the tab its opener names; a key box left empty shows the setting again.
TEST_F(OptionsSheetTest, OpensOnTheNamedTabAndRefillsAnEmptiedKeyBox)
{
    Fill();
    auto *tabs = Child<VBTabStripControl>("TabStripMain");
    struct Case
    {
        const char *name;
        VBVariant item;
        int selected;
    };
    const Case cases[] = {
        {"the Export key", VBVariant(QStringLiteral("Export")), 4},
        {"a key no tab has", VBVariant(QStringLiteral("Nowhere")), 4},
        {"the number 1", VBVariant(qint32(1)), 1},
        {"the number 6", VBVariant(qint32(6)), 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sheet.SetTabsItem(c.item);
        EXPECT_EQ(tabs->SelectedIndex(), c.selected);
    }

    Set("OLRateKey", VBVariant(QStringLiteral("hr")));
    QLineEdit *rate = Child<QLineEdit>("TextVBPropValue2");
    rate->setFocus();
    Retype("TextVBPropValue2", "");
    Child<QLineEdit>("TextVBPropValue3")->setFocus();
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(rate, &out);
    EXPECT_EQ(rate->text(), "hr");
    sheet.UnloadByCode();
}

// Print options stand in for the sheet: the user picks another table font there.
class FontChangingPrintOptions : public IVBPrintOptions
{
public:
    const CVBObjRef &VBObj() const override { return m_obj; }
    void LoadOrSaveReportCoverRTF(IVBPrintReport &, bool, const QString &) override {}
    bool ShowModal(IVBPrintReport &rVBPrintReport, const CVBFormAppearanceRef &,
                   const CVBFileINIRef &) override
    {
        VBFontInfo &font = dynamic_cast<FakePrintReport &>(rVBPrintReport).fontBody;
        font.Name = QStringLiteral("Liberation Mono");
        font.Size = 14;
        font.Bold = false;
        font.Italic = true;
        return true;
    }

private:
    CVBObjRef m_obj = std::make_shared<CVBObj>();
};

// The Main View Font label shows the table font as the print options leave it.
TEST_F(OptionsSheetTest, MainViewFontFollowsThePrintOptions)
{
    Fill();
    sheet.SetPrintOptions(std::make_shared<FontChangingPrintOptions>());
    QLabel *label = Child<QLabel>("LabelFontMainView");
    EXPECT_EQ(label->text(), "Liberation Serif, 10, B");
    Click("CommandPrintOptions");
    EXPECT_EQ(label->text(), "Liberation Mono, 14, I");
    sheet.UnloadByCode();
}

// Ctrl+Tab steps to the next tab and Ctrl+Shift+Tab back, round the ends, wherever the focus is.
TEST_F(OptionsSheetTest, CtrlTabStepsThroughTheTabs)
{
    Fill();
    auto *tabs = Child<VBTabStripControl>("TabStripMain");
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from, to;
    };
    const Case cases[] = {
        {"next", Qt::Key_Tab, Qt::ControlModifier, 1, 2},
        {"next from the last", Qt::Key_Tab, Qt::ControlModifier, 8, 1},
        {"previous", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3, 2},
        {"previous from the first", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tabs->SetSelectedIndex(c.from);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &sheet, c.key, c.modifiers);
        EXPECT_EQ(tabs->SelectedIndex(), c.to);
    }
    sheet.UnloadByCode();
}

// Tab and Shift+Tab stop only at what the user sees: the chosen tab's controls, the tabs and the
// buttons; Folder Name, Tab, Tab no longer lands in the Taxes tab's Fees box.
TEST_F(OptionsSheetTest, TabStopsOnlyAtControlsOfTheChosenTab)
{
    Fill();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    const QStringList unseen = UnseenFocusStops(&sheet, FocusStopsOf(&sheet));
    EXPECT_TRUE(unseen.isEmpty()) << unseen.size() << " unseen stops, the first:\n"
                                  << unseen.mid(0, 12).join(u'\n').toStdString();
    sheet.UnloadByCode();
}

} // namespace
