#include "Journey.h"

#include "VBTreeViewControl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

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
