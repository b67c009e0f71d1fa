#include "FVBList.h"
#include "TestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList Entries(const FVBList &list, bool isTickedOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list.ListMain->count(); ++i)
        if (!isTickedOnly || list.ListMain->item(i)->checkState() == Qt::Checked)
            texts << list.ListMain->item(i)->text();
    return texts;
}

// The list sorts itself, compares texts exactly, and hands back the ticked entries in its order.
TEST(FVBListTest, ListsSortedTicksExactlyAndAddsWithoutDuplicates)
{
    FVBList list;
    list.IsOK = true;
    ASSERT_TRUE(list.LoadMain(Of({VBVariant("b.dbf"), VBVariant("A.dbf"), VBVariant("c.dbf")})));
    EXPECT_FALSE(list.IsOK);
    EXPECT_EQ(Entries(list), (QStringList{"A.dbf", "b.dbf", "c.dbf"}));
    ASSERT_TRUE(list.SetListSelections(Of({VBVariant("a.dbf"), VBVariant("c.dbf")})));
    EXPECT_EQ(Entries(list, true), QStringList{"c.dbf"});

    struct Case
    {
        const char *name, *item;
        bool isSelected, isDupsOK;
        int count;
    };
    const Case cases[] = {
        {"empty text", "", true, true, 3},
        {"a duplicate refused", "b.dbf", true, false, 3},
        {"another case is another text", "B.dbf", true, false, 4},
        {"a duplicate allowed", "b.dbf", false, true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.AddListItem(QString::fromLatin1(c.item), c.isSelected, c.isDupsOK);
        EXPECT_EQ(list.ListMain->count(), c.count);
    }
    // The refused duplicate kept its own tick.
    EXPECT_EQ(Entries(list, true), (QStringList{"B.dbf", "c.dbf"}));
    EXPECT_EQ(list.GetListSelections()->Count(), 2);
}

// OK and Cancel set the answer and hide; the close box and Esc leave it false; the add button
// only asks the owner.
TEST(FVBListTest, ButtonsAnswerAndTheCloseBoxCancels)
{
    FVBList list;
    QSignalSpy asked(&list, &FVBList::OnAddToList);
    list.show();
    list.findChild<QPushButton *>("CommandAddToList")->click();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(list.isVisible());
    list.findChild<QPushButton *>("CommandOK")->click();
    EXPECT_TRUE(list.IsOK);
    EXPECT_FALSE(list.isVisible());

    list.LoadMain(nullptr);
    list.show();
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(list.IsOK);
    EXPECT_FALSE(list.isVisible());
}

} // namespace
