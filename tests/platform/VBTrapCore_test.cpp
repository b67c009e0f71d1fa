#include "VBTrapCore.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

QString FreeRoutine()
{
    return VBRoutine(std::source_location::current()).Name();
}

struct Reader
{
    QString constructedAs;
    Reader()
        : constructedAs(VBRoutineName(std::source_location::current()))
    {
    }
    std::shared_ptr<int> LoadFolder(int, const QString &) const
    {
        seen = VBRoutineName(std::source_location::current());
        return {};
    }
    QString FromLambda() const
    {
        return [] {
            return VBHere().Name();
        }();
    }
    template <class T> std::function<void(int)> Walk(T)
    {
        seen = VBRoutineName(std::source_location::current());
        return {};
    }
    bool operator==(const Reader &) const
    {
        seen = VBRoutineName(std::source_location::current());
        return true;
    }
    mutable QString seen;
};

// The name a report gives a call site is the bare function name, whatever the signature holds
// around it: scope, return type with its own parentheses, templates, a lambda inside.
TEST(VBTrapCoreTest, TheCallSiteNamesTheRoutine)
{
    Reader r;
    EXPECT_EQ(r.constructedAs, "Reader");
    r.LoadFolder(1, QString());
    EXPECT_EQ(r.seen, "LoadFolder");
    EXPECT_EQ(r.FromLambda(), "FromLambda");
    r.Walk(2.5);
    EXPECT_EQ(r.seen, "Walk");
    EXPECT_TRUE(r == r);
    EXPECT_EQ(r.seen, "operator==");
    EXPECT_EQ(FreeRoutine(), "FreeRoutine");
    EXPECT_EQ(VBRoutine(QStringLiteral("Init")).Name(), "Init");
    EXPECT_EQ(VBRoutine("VBPropValue").Name(), "VBPropValue");
}

// Each kind of failure reaches the sink as one record and the default comes back; a body that
// does not fail gives its own result and the sink hears nothing.
TEST(VBTrapCoreTest, EachFailureReachesTheSinkOnce)
{
    struct Case
    {
        const char *name;
        std::function<int()> body;
        qint32 number;
        QString description;
    };
    const Case cases[] = {
        {"runtime error",
         [] {
             VBRaise(vbErrOverflow);
             return 1;
         },
         6, "Overflow"},
        {"standard exception",
         [] {
             throw std::runtime_error("disk gone");
             return 1;
         },
         51, "disk gone"},
        {"anything else",
         [] {
             throw 42;
             return 1;
         },
         51, "Internal error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<VBErr> heard;
        const int result = VBTrapReport([&](const VBErr &e) { heard << e; }, -1, c.body);
        EXPECT_EQ(result, -1) << c.name;
        ASSERT_EQ(heard.size(), 1) << c.name;
        EXPECT_EQ(heard[0].Number, c.number) << c.name;
        EXPECT_EQ(heard[0].Description, c.description) << c.name;
    }
    int calls = 0;
    EXPECT_EQ(VBTrapReport([&](const VBErr &) { ++calls; }, -1, [] { return 7; }), 7);
    VBTrapReport([&](const VBErr &) { ++calls; }, [] {});
    EXPECT_EQ(calls, 0);
}

} // namespace
