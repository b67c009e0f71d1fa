// The demo contact database loaded from the main window once data source 3 is chosen.

#include "AppTestSupport.h"
#include "BVBDataSources.h"
#include "VBActDatabase.h"

#include <QSet>

namespace {

int CountOfType(const CVBPropsRef &node, const QString &type)
{
    QSet<const CVBProps *> seen;
    std::function<void(const CVBPropsRef &)> walk = [&](const CVBPropsRef &n) {
        for (const CVBPropsRef &child : n->Children()) {
            if (child->TypeNameObjRuntime() == type)
                seen.insert(child.get());
            walk(child);
        }
    };
    walk(node);
    return int(seen.size());
}

TEST_F(MainWindowTest, LoadOfTheDemoContactDatabaseFillsTheTree)
{
    InstallDataSources();
    const auto w = Start();
    ASSERT_TRUE(w);
    // What the options sheet stores when data source 3 and its file are chosen.
    const CVBPropsRef &settings = w->VBQuorvelLoadData()->VBQuorvelDataVBProps;
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrc")), VBVariant(qint32(3)));
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrcFile")),
                             VBVariant(VBActDemoDatabase()));
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 12, 31));
    ClickLoadButton(*w);
    const CVBPropsRef &root = w->VBQuorvelLoadData()->VBPropsRoot;
    ASSERT_FALSE(root->Children().empty());
    EXPECT_EQ(root->Children().front()->Caption(), VBActDemoDatabase());
    // Counted by hand in scripts/gen-act: 16 Wednesdays of steering meetings from 2 September
    // to 16 December, 3 monthly reports (October to December) and the 8 single activities but
    // the year-end planning, excluded from billing.
    EXPECT_EQ(CountOfType(root, "OLBillItem"), 16 + 3 + 8);
    EXPECT_EQ(CountOfType(root, "OLCont"), 4);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(w->IsBusy());
}

} // namespace
