#include "VBDataSrcKinds.h"

#include <gtest/gtest.h>

namespace {

struct Reader : IVBQuorvelDataSrc
{
    QString Tag() const override { return QString(); }
    void SetTag(const QString &) override {}
    VBCollectionRef GetDBFiles() override { return nullptr; }
    bool LoadMain(CVBQuorvelData &, const CVBPropsRef &, CVBQuorvelLoadData &) override
    {
        return true;
    }
    CVBObjRef VBObj() override { return nullptr; }
};

} // namespace

// The kinds are numbered from 1 without gaps, as the options list them by position.
TEST(DataSrcKindsTest, KindsAreFoundByTheirNumbersOnly)
{
    const std::vector<VBDataSrcKind> &kinds = VBDataSrcKinds::All();
    ASSERT_EQ(kinds.size(), 4u);
    for (qint32 n = 1; n <= 4; ++n) {
        ASSERT_NE(VBDataSrcKinds::Find(n), nullptr) << n;
        EXPECT_EQ(VBDataSrcKinds::Find(n)->Number, n);
        EXPECT_EQ(VBDataSrcKinds::Find(n), &kinds[n - 1]) << n;
    }
    for (const qint32 n : {0, -1, 5})
        EXPECT_EQ(VBDataSrcKinds::Find(n), nullptr) << n;
}

// The readers' layer attaches a reader and demo data to a kind's record; the record's facts
// stay, and a kind without them gives neither.
TEST(DataSrcKindsTest, AReaderAndDemoDataAttachToTheirKindOnly)
{
    auto reader = std::make_shared<Reader>();
    EXPECT_TRUE(VBDataSrcKinds::Attach(
        2, [reader] { return reader; }, [] { return QStringList{"/demo/a.or6"}; }));
    EXPECT_FALSE(VBDataSrcKinds::Attach(5, [reader] { return reader; }));

    EXPECT_EQ(VBDataSrcKinds::NewReader(2), reader);
    EXPECT_EQ(VBDataSrcKinds::DemoFiles(2), QStringList{"/demo/a.or6"});
    EXPECT_EQ(VBDataSrcKinds::Find(2)->Name, "Lotus Organizer");
    EXPECT_TRUE(VBDataSrcKinds::Find(2)->IsFileRqd);
    for (const qint32 n : {0, 1, 3, 5}) {
        EXPECT_EQ(VBDataSrcKinds::NewReader(n), nullptr) << n;
        EXPECT_TRUE(VBDataSrcKinds::DemoFiles(n).isEmpty()) << n;
    }

    EXPECT_TRUE(VBDataSrcKinds::Attach(2, {}));
    EXPECT_EQ(VBDataSrcKinds::NewReader(2), nullptr);
    EXPECT_TRUE(VBDataSrcKinds::DemoFiles(2).isEmpty());
}
