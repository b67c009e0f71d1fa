#include "Journey.h"

#include "VBTabStripControl.h"
#include "VBTreeViewControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace {

class OptionsJourney : public Journey
{
protected:
    // Opens Options from the File menu; `onSheet` acts on the sheet, then OK closes it.
    void Options(const std::function<void(QWidget *)> &onSheet)
    {
        WhenModal([&, onSheet](QWidget *sheet) {
            onSheet(sheet);
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
        });
        ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
        EXPECT_TRUE(AreModalsMet());
    }
    void ChooseSource(QWidget *sheet, const QString &sSource)
    {
        auto *strip = sheet->findChild<VBTabStripControl *>();
        ASSERT_TRUE(strip);
        QTabBar *bar = strip->TabBar();
        Click(bar, bar->tabRect(0).center());
        auto *combo = sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum2"));
        ASSERT_TRUE(combo);
        const QPoint at = combo->rect().center();
        Click(combo, at);
        QAbstractItemView *view = combo->view();
        ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); }, 5000)) << "no list opened";
        Shot(QStringLiteral("sources"));
        // The list takes no click as quick as a double click after it opened.
        Settle(QApplication::doubleClickInterval());
        const int row = combo->findText(sSource);
        ASSERT_GE(row, 0) << "no source " << sSource.toStdString();
        const QModelIndex index = view->model()->index(row, combo->modelColumn());
        view->scrollTo(index);
        Click(view->viewport(), view->visualRect(index).center());
        EXPECT_EQ(combo->currentText(), sSource);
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
        auto *strip = sheet->findChild<VBTabStripControl *>();
        ASSERT_TRUE(strip);
        QTabBar *bar = strip->TabBar();
        for (int i = 0; i < bar->count(); ++i) {
            Click(bar, bar->tabRect(i).center());
            EXPECT_EQ(bar->currentIndex(), i);
            Shot(QStringLiteral("tab-%1").arg(i + 1));
        }
        auto *combo = sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum2"));
        home = combo->currentText();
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

} // namespace
