#include "CVBTabStrip.h"
#include "UiTestSupport.h"
#include "VBControlArray.h"
#include "VBTabStripControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A dialog with a tab strip over a control array of pages; a click fronts the selected page.
struct TabbedForm
{
    TabbedForm(int tabCount, int pageCount)
    {
        form.resize(600, 400);
        strip = new VBTabStripControl(&form);
        strip->setGeometry(10, 10, 500, 300);
        for (int i = 1; i <= tabCount; ++i)
            strip->AddTab(i == 4 ? QStringLiteral("Export") : QString(),
                          QStringLiteral("Tab %1").arg(i));
        for (int i = 0; i < pageCount; ++i) {
            auto *page = new QWidget(&form);
            page->setObjectName(QStringLiteral("page%1").arg(i));
            pageArray.Load(i, page);
        }
        QObject::connect(strip, &VBTabStripControl::Click,
                         [this] { tabs.OnClick(strip, &pageArray); });
    }

    // The page on top of its siblings.
    QString Front() const
    {
        const QObjectList children = form.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->objectName().startsWith(QLatin1String("page")))
                return (*it)->objectName();
        }
        return QString();
    }

    QWidget form;
    VBTabStripControl *strip;
    VBControlArray pageArray;
    CVBTabStrip tabs;
    ReportRecorder log{tabs.VBObj()};
};

TEST(CVBTabStripTest, ATabFrontsItsPage)
{
    TabbedForm f(8, 8);
    f.tabs.SetTabsItem(f.strip, VBVariant(qint16(8)));
    EXPECT_EQ(f.strip->SelectedIndex(), 8);
    EXPECT_EQ(f.Front(), QStringLiteral("page7"));
    f.strip->TabBar()->setCurrentIndex(1); // a user's click
    EXPECT_EQ(f.Front(), QStringLiteral("page1"));
    EXPECT_TRUE(f.log.entries.isEmpty());
}

TEST(CVBTabStripTest, ATabWithoutAPageAsserts)
{
    TabbedForm f(8, 7);
    f.tabs.SetTabsItem(f.strip, VBVariant(qint16(2)));
    f.tabs.SetTabsItem(f.strip, VBVariant(qint16(8)));
    EXPECT_EQ(f.Front(), QStringLiteral("page1"));
    EXPECT_EQ(f.log.entries, QStringList({"assert:OnClick"}));
}

TEST(CVBTabStripTest, TabsAreSelectedByKeyNumberOrEmpty)
{
    TabbedForm f(8, 8);
    f.tabs.SetTabsItem(f.strip, VBVariant("export")); // keys ignore case
    EXPECT_EQ(f.strip->SelectedIndex(), 4);
    EXPECT_EQ(f.Front(), QStringLiteral("page3"));
    for (const VBVariant &unknown : {VBVariant("Print"), VBVariant(qint16(9)), VBVariant("4")}) {
        SCOPED_TRACE(Row(unknown));
        f.tabs.SetTabsItem(f.strip, unknown);
        EXPECT_EQ(f.strip->SelectedIndex(), 4);
    }
    f.tabs.SetTabsItem(f.strip, VBVariant());
    EXPECT_EQ(f.strip->SelectedIndex(), 1);
    EXPECT_EQ(f.Front(), QStringLiteral("page0"));

    f.tabs.Clear(f.strip);
    EXPECT_EQ(f.strip->TabCount(), 0);
    f.tabs.Load(f.strip, &f.pageArray, VBVariant());
    EXPECT_EQ(f.strip->SelectedIndex(), 0);

    f.tabs.SetTabsItem(nullptr, VBVariant());
    EXPECT_EQ(f.log.entries, QStringList({"assert:TabsItem"}));
}

TEST(CVBTabStripTest, PagesCoverTheClientAreaOnceThereIsOne)
{
    TabbedForm f(3, 3);
    f.strip->resize(2, 300); // too narrow for a client area
    ASSERT_LT(f.strip->ClientWidth(), 0);
    const QRect before = f.pageArray.ItemAs<QWidget>(0)->geometry();
    f.tabs.OnResizeContainer(f.strip, &f.pageArray);
    EXPECT_EQ(f.pageArray.ItemAs<QWidget>(0)->geometry(), before);

    f.strip->resize(500, 300);
    f.tabs.OnResizeContainer(f.strip, &f.pageArray);
    const QRect barArea = f.strip->TabBar()->geometry();
    for (int i = 0; i < 3; ++i) {
        QWidget *page = f.pageArray.ItemAs<QWidget>(i);
        ExpectTwips(page, f.strip->ClientLeft(), f.strip->ClientTop(), f.strip->ClientWidth(),
                    f.strip->ClientHeight());
        EXPECT_GT(page->y(), f.strip->y() + barArea.height() - 1); // below the tabs
        EXPECT_TRUE(f.strip->geometry().contains(page->geometry()));
    }
}

// Only the page of the chosen tab takes the focus or a key: Tab goes round its controls and the
// tabs, never to a page under it, and a shortcut of a control on such a page does nothing.
TEST(CVBTabStripTest, KeysReachOnlyThePageOfTheChosenTab)
{
    TabbedForm f(3, 3);
    f.tabs.OnResizeContainer(f.strip, &f.pageArray);
    QCheckBox *zap = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto *page = f.pageArray.ItemAs<QWidget>(i);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new QLineEdit(page));
        layout->addWidget(new QLineEdit(page));
        if (i == 0)
            layout->addWidget(zap = new QCheckBox(QStringLiteral("&Zap"), page));
    }
    f.form.show();
    f.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    QTabBar *bar = f.strip->TabBar();
    for (int tab = 1; tab <= 3; ++tab) {
        f.tabs.SetTabsItem(f.strip, VBVariant(qint16(tab)));
        QWidget *page = f.pageArray.ItemAs<QWidget>(tab - 1);
        bar->setFocus(Qt::TabFocusReason);
        for (int step = 1; step <= 8; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            EXPECT_TRUE(focus->isVisible() && (focus == bar || page->isAncestorOf(focus)))
                << "tab " << tab << ", Tab " << step << ": a control of "
                << focus->parentWidget()->objectName().toStdString();
        }
    }
    // A shortcut clicks its button a moment after the key.
    f.tabs.SetTabsItem(f.strip, VBVariant(qint16(2)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_FALSE(QTest::qWaitFor([&] { return zap->isChecked(); }, 300))
        << "a shortcut reached a page under the chosen one";
    f.tabs.SetTabsItem(f.strip, VBVariant(qint16(1)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return zap->isChecked(); }, 2000));

    // A tab chosen while the form is hidden, as a dialog is between two showings, takes the
    // focus of the page that goes under along, to the control of the front page that had it
    // last.
    QWidget *second = f.pageArray.ItemAs<QWidget>(1)->findChildren<QLineEdit *>().at(1);
    f.tabs.SetTabsItem(f.strip, VBVariant(qint16(2)));
    second->setFocus();
    for (const int tab : {3, 2, 1}) {
        f.form.hide();
        f.tabs.SetTabsItem(f.strip, VBVariant(qint16(tab)));
        QWidget *focus = f.form.focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(focus->isVisibleTo(&f.form)) << "tab " << tab;
        if (tab == 2)
            EXPECT_EQ(focus, second);
        f.form.show();
    }
    EXPECT_TRUE(f.log.entries.isEmpty());
}

} // namespace
