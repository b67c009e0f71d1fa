/*
 * Checks how reports climb a chain of CVBObj, how Trap turns a raised error into a report plus a
 * default value, and what the user gets to read in message boxes. Recorder writes each report as
 * one tagged string, and the recorders of a Chain share one log, so a test can compare the whole
 * order of events as a single list. Boxes are caught by ScriptedMsgBox, which keeps what was shown
 * and hands out prepared answers. The last test covers CVBEvent, which relays a callback and its
 * cancel flag to subscribers.
 */
#include "CVBEvent.h"
#include "CVBObj.h"
#include "TestSupport.h"
#include "VBApp.h"
#include "VBComponents.h"
#include "VBDoEvents.h"
#include "VBReportingObject.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Records every report with the name of the reporter that heard it.
class Recorder : public CVBObjEvents
{
public:
    // The recorder only borrows the log, so the vector must outlive it. Sharing one vector between
    // recorders is what makes the order between different reporters visible.
    Recorder(std::vector<QString> *log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    void OnDebugStop() override { m_log->push_back(m_name + ":stop"); }
    void OnErr(const VBErr *e, const VBObject *o, const QString &m) override
    {
        // A missing error is logged as "-" and a missing object as an empty name, so such a report
        // still leaves a line. A type mismatch in MaskBit heard by recorder "r" reads
        // "r:err:13:CVBObj.MaskBit".
        m_log->push_back(m_name + ":err:" + (e ? QString::number(e->Number) : QString("-")) + ":" +
                         (o ? o->TypeName() : QString()) + "." + m);
    }
    void OnAssert(const VBObject *, const QString &m, const std::optional<QString> &d) override
    {
        // The marker keeps an omitted detail apart from one that was given but empty.
        m_log->push_back(m_name + ":assert:" + m + ":" + d.value_or(QStringLiteral("<absent>")));
    }
    void OnStatusChange(const QString &s) override { m_log->push_back(m_name + ":status:" + s); }
    void OnStatusPerCentChange(qint16 n) override
    {
        m_log->push_back(m_name + ":pc:" + QString::number(n));
    }
    void OnNotice(const VBObject *o, const QString &m, const QString &n) override
    {
        m_log->push_back(m_name + ":notice:" + (o ? o->TypeName() : QString()) + "." + m + ":" + n);
    }

private:
    std::vector<QString> *m_log;
    QString m_name;
};

// A small reporting object whose two methods can fail inside Trap. Its TypeName differs from the
// C++ class name, so the expected texts show which of the two the reports use.
class Widget : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBWidget"); }
    int Divide(int a, int b) const
    {
        // Trap gets the routine name for the report, the value to return on failure, and the body.
        // The -1 cannot be mistaken for the good result the test expects, 2 for 6 / 3.
        return Trap(QStringLiteral("Divide"), -1, [&] {
            // Integer division by zero is undefined in C++ and throws nothing that Trap could
            // catch, so the error has to be raised before the division.
            if (b == 0)
                VBRaise(vbErrDivByZero);
            return a / b;
        });
    }
    int UseMissing() const
    {
        return Trap(QStringLiteral("UseMissing"), 0, [&] {
            std::shared_ptr<Widget> none;
            // VBNeed raises an error for the empty pointer instead of letting Divide run on it;
            // the test looks for the text "Object variable or With block variable not set".
            return VBNeed(none).Divide(1, 1);
        });
    }
};

// Three linked reporters with their recorders. The log is declared before the recorders because
// they take its address, which also makes it outlive them. Do not copy a Chain: the recorders of
// the copy would still write into the log of the first one.
struct Chain
{
    std::shared_ptr<CVBObj> root = std::make_shared<CVBObj>();
    std::shared_ptr<CVBObj> middle = std::make_shared<CVBObj>();
    std::shared_ptr<CVBObj> leaf = std::make_shared<CVBObj>();
    std::vector<QString> log;
    Recorder rootRec{&log, "root"}, middleRec{&log, "middle"}, leafRec{&log, "leaf"},
        leafRec2{&log, "leaf2"};

    Chain()
    {
        // Each link points upward, so a report made on the leaf goes to the middle and then to the
        // root. The leaf has two subscribers to show that they are called in the order they
        // subscribed.
        middle->VBObjEventListener = root;
        leaf->VBObjEventListener = middle;
        root->Subscribe(&rootRec);
        middle->Subscribe(&middleRec);
        leaf->Subscribe(&leafRec);
        leaf->Subscribe(&leafRec2);
    }
};

} // namespace

TEST(CVBObjTest, EveryReportTravelsFromOwnSubscribersToTheRootOnce)
{
    // Six reports are made on the leaf, and each must reach four recorders, which gives the 24
    // expected lines. The two HandleAssert calls differ only in the detail, absent in the first
    // and given in the second.
    Chain c;
    c.leaf->Status(QStringLiteral("Loading x"));
    c.leaf->StatusPerCent(42);
    c.leaf->HandleAssert(c.leaf.get(), QStringLiteral("Check"));
    c.leaf->HandleAssert(c.leaf.get(), QStringLiteral("Check"), QStringLiteral("detail"));
    c.leaf->RaiseSWErr(c.leaf.get(), QStringLiteral("Load"), QStringLiteral("msg"));
    c.leaf->Notice(c.leaf.get(), QStringLiteral("Read"), QStringLiteral("a.ics: left out"));
    const QString swErr = QString::number(vbErrApplication);
    const std::vector<QString> expected = {"leaf:status:Loading x",
                                           "leaf2:status:Loading x",
                                           "middle:status:Loading x",
                                           "root:status:Loading x",
                                           "leaf:pc:42",
                                           "leaf2:pc:42",
                                           "middle:pc:42",
                                           "root:pc:42",
                                           "leaf:assert:Check:<absent>",
                                           "leaf2:assert:Check:<absent>",
                                           "middle:assert:Check:<absent>",
                                           "root:assert:Check:<absent>",
                                           "leaf:assert:Check:detail",
                                           "leaf2:assert:Check:detail",
                                           "middle:assert:Check:detail",
                                           "root:assert:Check:detail",
                                           "leaf:err:" + swErr + ":CVBObj.Load",
                                           "leaf2:err:" + swErr + ":CVBObj.Load",
                                           "middle:err:" + swErr + ":CVBObj.Load",
                                           "root:err:" + swErr + ":CVBObj.Load",
                                           "leaf:notice:CVBObj.Read:a.ics: left out",
                                           "leaf2:notice:CVBObj.Read:a.ics: left out",
                                           "middle:notice:CVBObj.Read:a.ics: left out",
                                           "root:notice:CVBObj.Read:a.ics: left out"};
    // Comparing the full list catches a wrong order, a lost report and a report delivered twice.
    EXPECT_EQ(c.log, expected);

    // A lone reporter with nobody listening drops its reports; the routine still returns.
    auto lone = std::make_shared<CVBObj>();
    EXPECT_FALSE(lone->RaiseSWErr(lone.get(), "X", "Y"));
}

TEST(CVBObjTest, ErrorTextsAreExact)
{
    Widget w;
    VBErr sw{vbErrApplication, QStringLiteral("Pick a file"), QStringLiteral("CVBWidget")};
    EXPECT_EQ(CVBObj::BuildErrMsg(&sw, &w, QStringLiteral("Load")),
              QStringLiteral("Error Description:  Pick a file\r\nErr Number:  -2147221503\r\n"
                             "Err Source:  CVBWidget\r\n    (CVBWidget.Load)"));
    // Without an error record the text still names the place, so the line in parentheses stays.
    EXPECT_EQ(CVBObj::BuildErrMsg(nullptr, &w, QStringLiteral("Load")),
              QStringLiteral("No Error Information\r\n    (CVBWidget.Load)"));
}

TEST(CVBObjTest, TrapReportsTheFailureAndReturnsTheDefault)
{
    ScriptedMsgBox box;
    VBApp::SetTitle(QStringLiteral("Quorvel"));
    auto root = std::make_shared<CVBObj>();
    // Shows a box for each error that arrives at the root, using the root itself to display it.
    // The other events keep the behaviour inherited from CVBObjEvents.
    struct Root : CVBObjEvents
    {
        std::shared_ptr<CVBObj> r;
        void OnErr(const VBErr *e, const VBObject *o, const QString &m) override
        {
            r->DisplayErr(e, o, m);
        }
    } handler;
    handler.r = root;
    root->Subscribe(&handler);

    Widget w;
    // Links the widget's own reporter to the root; this is the path by which an error trapped in
    // Divide or UseMissing reaches the handler and its box.
    w.VBObj()->VBObjEventListener = root;
    EXPECT_EQ(w.Divide(6, 3), 2);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(w.Divide(1, 0), -1);
    EXPECT_EQ(w.UseMissing(), 0);
    // One box each for Divide(1, 0) and UseMissing; the good division showed none. The size is
    // asserted because the next lines index the list.
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].Prompt,
              QStringLiteral("Quorvel could not finish what it was doing: Division by zero. It "
                             "stopped that step and went on. This is a fault in the program; its "
                             "error output has the details."));
    EXPECT_EQ(box.shown[0].Style, vbOKOnly);
    EXPECT_EQ(box.shown[0].Title, QStringLiteral("Quorvel"));
    EXPECT_TRUE(box.shown[1].Prompt.contains(
        QStringLiteral(": Object variable or With block variable not set. It stopped")));
    // The handler is declared after the root and so is destroyed first; unsubscribing removes the
    // root's pointer to it before that happens.
    root->Unsubscribe(&handler);
}

// The box speaks to the user: a message meant for the user as it is, any other error in plain
// words; no number, no source and no name from the code, which go to the error output.
TEST(CVBObjTest, TheErrorBoxSpeaksPlainlyAndTheDetailsGoToTheErrorOutput)
{
    struct Row
    {
        const char *name;
        std::optional<VBErr> err;
        QString box; // the whole box, or "" for the general text
        const char *detail;
    };
    const QString message = QStringLiteral(
        "The settings could not be saved to \"/etc/q.ini\": Permission denied. The file keeps "
        "the settings it had before.");
    // Application errors and error 75 appear word for word, while error 9 is wrapped in the
    // general sentence. With no text or no record, the sentence loses its middle part and ends
    // after "doing".
    const Row rows[] = {
        {"a message for the user", VBErr{vbErrApplication, message, QStringLiteral("CVBWidget")},
         message, "Err Number:  -2147221503"},
        {"a runtime error",
         VBErr{vbErrSubscript, QStringLiteral("Subscript out of range"), QStringLiteral("Quorvel")},
         QStringLiteral("Quorvel could not finish what it was doing: Subscript out of range. It "
                        "stopped that step and went on. This is a fault in the program; its "
                        "error output has the details."),
         "Err Number:  9"},
        {"a file the system refused",
         VBErr{75, QStringLiteral("Cannot write the file /srv/r.html: Permission denied."),
               QStringLiteral("VBPrintEngine")},
         QStringLiteral("Cannot write the file /srv/r.html: Permission denied."),
         "Err Number:  75"},
        {"a message for the user without text", VBErr{vbErrApplication, {}, {}},
         QStringLiteral("Quorvel could not finish what it was doing. It stopped that step and "
                        "went on. This is a fault in the program; its error output has the "
                        "details."),
         "Err Number:  -2147221503"},
        {"no error record", std::nullopt,
         QStringLiteral("Quorvel could not finish what it was doing. It stopped that step and "
                        "went on. This is a fault in the program; its error output has the "
                        "details."),
         "No Error Information"},
    };
    // Static, because the message handler must be a plain function pointer: a lambda with captures
    // does not convert to one, and a static can be used without a capture.
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
    ScriptedMsgBox box;
    VBApp::SetTitle(QStringLiteral("Quorvel"));
    Widget w;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both lists start empty for each row, so the counts of one below belong to this row
        // alone.
        warnings.clear();
        box.shown.clear();
        w.VBObj()->DisplayErr(row.err ? &*row.err : nullptr, &w, QStringLiteral("Load"));
        ASSERT_EQ(box.shown.size(), 1u);
        const QString shown = box.shown[0].Prompt;
        EXPECT_EQ(shown, row.box);
        // Fragments that belong in the error output only. The single "(" rules out the routine
        // suffix, such as "(CVBWidget.Load)", in whatever form it might appear.
        for (const char *code : {"Err ", "-2147221503", "CVBWidget", "Load)", "("})
            EXPECT_FALSE(shown.contains(QLatin1String(code))) << code;
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QLatin1String(row.detail))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("(CVBWidget.Load)")));
    }
    qInstallMessageHandler(previous);
}

TEST(CVBObjTest, DisplayAssertStopsOnlyOnCancel)
{
    ScriptedMsgBox box;
    Chain c;
    // Answers are used up in order: the first box gets OK, the second Cancel.
    box.answers = {vbOK, vbCancel};
    c.leaf->DisplayAssert(c.leaf.get(), QStringLiteral("Load"), QStringLiteral("no root"));
    // Showing the assertion and getting OK sends no report. Only the Cancel further down produces
    // the stop, which then climbs the chain like other reports.
    EXPECT_TRUE(c.log.empty());
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].Prompt,
              QStringLiteral("Software Assertion:  \r\n (CVBObj.Load - no root)"));
    EXPECT_EQ(box.shown[0].Style, vbOKCancel);
    c.leaf->DisplayAssert(c.leaf.get(), QStringLiteral("Load"));
    EXPECT_EQ(c.log, (std::vector<QString>{"leaf:stop", "leaf2:stop", "middle:stop", "root:stop"}));
}

TEST(CVBObjTest, BitMasks)
{
    auto r = std::make_shared<CVBObj>();
    // Setting bit 4 in 3 gives 7, and clearing bit 1 in 3 leaves 2. In the checks below, 2 shares
    // a bit with 3, while 4 shares none.
    EXPECT_EQ(r->MaskBit(true, 4, 3).ToLong(), 7);
    EXPECT_EQ(r->MaskBit(false, 1, 3).ToLong(), 2);
    EXPECT_TRUE(CVBObj::IsBitMasked(2, 3));
    EXPECT_FALSE(CVBObj::IsBitMasked(4, 3));

    std::vector<QString> log;
    Recorder rec(&log, "r");
    r->Subscribe(&rec);
    // "x" is no number, so error 13 is reported and the caller gets an Integer 0, not an Empty
    // value.
    const VBVariant failed = r->MaskBit(true, VBVariant("x"), 3);
    EXPECT_EQ(failed.VarType(), vbInteger);
    EXPECT_EQ(failed.ToLong(), 0);
    EXPECT_EQ(log, (std::vector<QString>{"r:err:13:CVBObj.MaskBit"}));
    // Called on the class, without an object to report through, so the same error reaches the
    // caller as an exception.
    EXPECT_THROW(CVBObj::IsBitMasked(VBVariant("x"), 1), VBRuntimeError);
    r->Unsubscribe(&rec);
}

TEST(CVBObjTest, CreatesRegisteredComponentsAndReportsOthers)
{
    Chain c;
    // An unknown name gives null and one report of error 429 per recorder. The last of the four
    // entries is the root's, with the class name added to the routine.
    EXPECT_EQ(c.leaf->VBCreateObject(QStringLiteral("Nobody.Application")), nullptr);
    ASSERT_EQ(c.log.size(), 4u);
    EXPECT_EQ(c.log[3], QStringLiteral("root:err:429:CVBObj.VBCreateObject (Class "
                                       "Name=Nobody.Application)"));
    VBComponents::Register(QStringLiteral("Test.Thing"), [] { return std::make_shared<Widget>(); });
    // Registered as "Test.Thing" but asked for in lower case, so the lookup must ignore case.
    const VBObjectRef made = c.leaf->VBCreateObject(QStringLiteral("test.thing"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeName(), QStringLiteral("CVBWidget"));
    // The registry is not part of this test's objects, so the entry is taken out again to keep it
    // from other tests.
    VBComponents::Unregister(QStringLiteral("Test.Thing"));

    // The counter may already be above zero from earlier calls, so only the difference is checked.
    const long long before = VBDoEvents::CallCount();
    c.leaf->VBDoEvents();
    EXPECT_EQ(VBDoEvents::CallCount(), before + 1);
}

TEST(CVBEventTest, RelaysToSubscribersOnlyWithAnObject)
{
    CVBEvent relay;
    int calls = 0;
    relay.Subscribe([&](VBObject *, bool &canceled) {
        ++calls;
        canceled = true;
    });
    bool canceled = false;
    // Without an object the subscriber is not called, and the flag keeps the value the caller gave
    // it. With one, the subscriber writes through the reference and the caller sees true.
    relay.FireCallback(nullptr, canceled);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(canceled);
    Widget w;
    relay.FireCallback(&w, canceled);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(canceled);
}
