/*
 * Checks the default columns of a bill item and how bags of one type share them. BagOf ties a new
 * bag to the column set its type has in a registry; the default functions then add the properties
 * and describe their columns. The tests read labels, widths and captions back through the bag, and
 * compare addresses to tell shared data from equal copies.
 */
#include "BVBBillItemDefaults.h"
#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "TestSupport.h"
#include "VBNodeKeys.h"

#include <gtest/gtest.h>

namespace {

CVBPropsRef BagOf(const QString &type, const VBCollectionRef &registry)
{
    auto bag = std::make_shared<CVBProps>();
    bag->VBPropInfosInit(type, registry);
    return bag;
}

// Captions such as "$1,234.50" depend on regional settings, so these are pinned before each test.
// The registry is a member and so starts empty for each test, which keeps column sets from leaking
// between them.
class BillItemDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { PinUSRegional(); }
    VBCollectionRef registry = std::make_shared<VBCollection>();
};

TEST_F(BillItemDefaultsTest, BillItemColumnsComeOutAsDescribed)
{
    CVBPropsRef item = BagOf(QStringLiteral("OLBillItem"), registry);
    ASSERT_TRUE(g_VBPropsAddDefaultBillItem(*item));
    ASSERT_TRUE(g_VBPropInfosSetDefaultBillItem(*item));
    EXPECT_FALSE(g_VBPropsAddDefaultBillItem(*item)) << "second add must be refused";
    // Still six after the refused second add, so a refusal leaves the bag as it was.
    EXPECT_EQ(item->VBPropsCount(), 6);

    // value is stored in the property and text is the caption it must then produce. An empty
    // variant gives "", while a zero gives "$0.00"; the string "85" is formatted as money too, and
    // -250.0 appears in parentheses.
    struct Column
    {
        const char *key, *label;
        qint16 type, width, summary;
        VBVariant value;
        const char *text;
    } columns[] = {
        {"BillPayment", "Payments", vbCurrency, 1000, 1, VBVariant(-250.0), "($250.00)"},
        {"WagePerHour", "Hourly Rate", vbCurrency, 1000, 0, VBVariant("85"), "$85.00"},
        {"Hours", "Hours", vbSingle, 770, 1, VBVariant(1.5f), "1.50"},
        {"BillHourly", "Fees", vbCurrency, 1000, 1, VBVariant(1234.5), "$1,234.50"},
        {"BillFixed", "Costs", vbCurrency, 1000, 1, VBVariant(), ""},
        {"BillSubTotal", "Sub Total", vbCurrency, 1000, 1, VBVariant(qint32(0)), "$0.00"},
    };
    for (const Column &c : columns) {
        SCOPED_TRACE(Row(c.key));
        const VBVariant key(QString::fromLatin1(c.key));
        const CVBPropInfoRef col = item->VBPropInfo(key);
        // Stops here on a missing column, since the checks below dereference it.
        ASSERT_NE(col, nullptr) << c.key;
        EXPECT_EQ(col->Label(), QString::fromLatin1(c.label));
        EXPECT_EQ(col->LabelDefault, QString::fromLatin1(c.label));
        EXPECT_EQ(col->VarType(), c.type) << c.key;
        EXPECT_EQ(col->WidthTwips(), c.width) << c.key;
        EXPECT_EQ(col->SummaryType, c.summary) << c.key;
        EXPECT_EQ(col->Justify(), 1);
        EXPECT_TRUE(col->IsVisible() && col->IsVisiblePrint());
        item->SetVBPropValue(key, c.value);
        EXPECT_EQ(item->VBPropCaption(key), QString::fromLatin1(c.text)) << c.key;
    }
    // Every bag of the type shares the columns.
    CVBPropsRef other = BagOf(QStringLiteral("olbillitem"), registry);
    // The type is written in lower case and this bag is given no defaults of its own, so matching
    // column sets also show that the type is found regardless of case.
    EXPECT_EQ(other->VBPropInfos(), item->VBPropInfos());
}

// Bags of a type share the texts of their keys rather than each holding copies.
TEST_F(BillItemDefaultsTest, BagsOfATypeShareTheirKeysTexts)
{
    CVBPropsRef first = BagOf(QStringLiteral("OLBillItem"), registry);
    CVBPropsRef second = BagOf(QStringLiteral("OLBillItem"), registry);
    ASSERT_TRUE(g_VBPropsAddDefaultBillItem(*first));
    ASSERT_TRUE(g_VBPropsAddDefaultBillItem(*second));
    // The loop indexes both bags by the first one's count, so unequal counts must end the test
    // here.
    ASSERT_EQ(first->VBPropsCount(), second->VBPropsCount());
    for (qsizetype i = 0; i < first->VBPropsCount(); ++i) {
        EXPECT_EQ(first->Props()[i].Key, second->Props()[i].Key);
        // Equal text is not enough: the same constData address means that both QStrings share one
        // buffer.
        EXPECT_EQ(first->Props()[i].Key.constData(), second->Props()[i].Key.constData());
    }
    // They are the texts of the key table itself.
    EXPECT_EQ(first->Props()[0].Key.constData(), VBNodeKey::BillPayment.constData());
}

} // namespace
