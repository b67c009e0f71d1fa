/*
 * Drives the Options sheet from the File menu as a user would, and checks what it leaves behind in
 * the main window. Each test passes its steps as a callback to one helper, which runs them while
 * the sheet is open and then confirms with OK. Values needed later are captured by reference and
 * checked once the sheet has closed.
 */
#include "Journey.h"

#include "VBTreeViewControl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class OptionsJourney : public Journey
{
protected:
    // Opens Options from the File menu; `onSheet` acts on the sheet, then OK closes it.
    void Options(const std::function<void(QWidget *)> &onSheet)
    {
        // The handler is registered before the menu choice, so that it is in place when the sheet
        // opens.
        WhenModal([&, onSheet](QWidget *sheet) {
            // A failed ASSERT in the callback leaves only the callback, so OK is still clicked.
            onSheet(sheet);
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
        });
        ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
        EXPECT_TRUE(AreModalsMet());
    }
    void ChooseSource(QWidget *sheet, const QString &sSource)
    {
        ClickTab(sheet, 0);
        ChooseInCombo(sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum2")), sSource);
        Shot(QStringLiteral("source-chosen"));
    }
    QString SourceLabel() const
    {
        return Window().findChild<QLabel *>(QStringLiteral("LabelDataSource"))->text();
    }
};

TEST_F(OptionsJourney, J6_EveryTabAndEveryDataSource)
{
    Start();
    QStringList sources;
    QString home;
    Options([&](QWidget *sheet) {
        const int tabs = TabCount(sheet);
        ASSERT_GT(tabs, 0);
        for (int i = 0; i < tabs; ++i) {
            ClickTab(sheet, i);
            Shot(QStringLiteral("tab-%1").arg(i + 1));
        }
        auto *combo = sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum2"));
        home = combo->currentText();
        // The current source is left out here and appended to the loop below: with A current among
        // A, B, C and D, the order is B, C, D, A, which ends on the source the test began with.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i) != home)
                sources << combo->itemText(i);
    });
    ASSERT_GE(sources.size(), 3);
    EXPECT_TRUE(SourceLabel().endsWith(home)) << SourceLabel().toStdString();

    for (const QString &source : sources + QStringList{home}) {
        SCOPED_TRACE(source.toStdString());
        Options([&](QWidget *sheet) { ChooseSource(sheet, source); });
        EXPECT_TRUE(SourceLabel().endsWith(source)) << SourceLabel().toStdString();
        LoadDemoRange();
        Shot(QStringLiteral("loaded"));
        EXPECT_GT(Explorer().TreeViewMain()->NodeCount(), 3);
    }
    Exit();
}

// Tab goes only to what the user sees: from Folder Name on the General tab, two Tabs and a "7"
// leave the Taxes tab's Fees as they were, and the key goes to a control on the screen.
TEST_F(OptionsJourney, TabStaysOnTheChosenTab)
{
    Start();
    Options([&](QWidget *sheet) {
        ClickTab(sheet, 0);
        // The field is found by name although its tab is not the one showing.
        auto *fees = sheet->findChild<QLineEdit *>(QStringLiteral("TextTaxPerCentFees"));
        ASSERT_TRUE(fees);
        const QString before = fees->text();
        Click(sheet->findChild<QLineEdit *>(QStringLiteral("TextVBPropValue10")));
        // The focus is asked for anew each time, because the first Tab may have moved it.
        for (int i = 0; i < 2; ++i)
            Key(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
        QTest::keyClicks(focus, QStringLiteral("7"));
        Shot(QStringLiteral("tab-tab-7"));
        EXPECT_EQ(fees->text(), before);
    });
    Exit();
}

} // namespace
