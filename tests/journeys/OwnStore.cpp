#include "Journey.h"

#include "CVBQuorvelLoadData.h"
#include "TestData.h"
#include "VBFlexGridControl.h"
#include "VBTreeViewControl.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// A store's files copied into `to`, folders and all.
bool CopyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// An event from an old desktop calendar: its time zone gives offsets but no rules.
const char kZonedCalendar[] = "BEGIN:VCALENDAR\r\n"
                              "VERSION:2.0\r\n"
                              "PRODID:-//Old desktop calendar//EN\r\n"
                              "BEGIN:VTIMEZONE\r\n"
                              "TZID:Europe/Paris\r\n"
                              "BEGIN:STANDARD\r\n"
                              "TZOFFSETTO:+0100\r\n"
                              "END:STANDARD\r\n"
                              "BEGIN:DAYLIGHT\r\n"
                              "TZOFFSETTO:+0200\r\n"
                              "END:DAYLIGHT\r\n"
                              "END:VTIMEZONE\r\n"
                              "BEGIN:VEVENT\r\n"
                              "UID:paris-workshop\r\n"
                              "DTSTART;TZID=Europe/Paris:20261014T100000\r\n"
                              "DURATION:PT2H\r\n"
                              "SUMMARY:Paris workshop\r\n"
                              "DESCRIPTION:billing=120h\r\n"
                              "END:VEVENT\r\n"
                              "END:VCALENDAR\r\n";

// The user's own store, with a file that draws a notice: the load goes on to the end, and then
// the notice shows in a list the user can copy.
TEST_F(Journey, J9_OwnStoreWithANoticeLoadsToTheEnd)
{
    const QString store = Folder() + QStringLiteral("/my-calendar");
    ASSERT_TRUE(CopyTree(CheckoutDir() + QStringLiteral("/data/store"), store));
    QFile zoned(store + QStringLiteral("/Personal Folders/Calendar/paris.ics"));
    ASSERT_TRUE(zoned.open(QIODevice::WriteOnly));
    zoned.write(kZonedCalendar);
    zoned.close();
    SetStore(store);

    FVBMDIOLBill &w = Start();
    Shot(QStringLiteral("started"));
    QString notice, copied;
    bool isLoadDone = false;
    WhenModal([&](QWidget *modal) {
        auto *text =
            modal ? modal->findChild<QPlainTextEdit *>(QStringLiteral("TextList")) : nullptr;
        ASSERT_TRUE(text) << "not the list of notices";
        isLoadDone = Window().StatusPanelText(QStringLiteral("Status")) == QStringLiteral("Ready");
        notice = text->toPlainText();
        Shot(QStringLiteral("notices"));
        QApplication::clipboard()->clear();
        Click(modal->findChild<QPushButton *>(QStringLiteral("CommandCopy")));
        copied = QApplication::clipboard()->text();
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        Click(buttons->button(QDialogButtonBox::Ok));
    });
    LoadDemoRange();
    Shot(QStringLiteral("loaded"));
    EXPECT_TRUE(AreModalsMet());
    EXPECT_TRUE(isLoadDone);
    // One line, the file and its reason.
    EXPECT_EQ(notice.count(u'\n'), 0) << notice.toStdString();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Personal Folders/Calendar/paris.ics: ")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("VTIMEZONE Europe/Paris"))) << notice.toStdString();
    EXPECT_EQ(copied, notice + u'\n');
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Ready"));
    // The load went on past the notice: the entry of the file itself and the rest of the store.
    VBTreeViewControl *tree = Explorer().TreeViewMain();
    EXPECT_GT(tree->NodeCount(), 5);
    Exit();
}

// A damaged Organizer file: its notice tells the reason first, beside the file's name, then the
// fixed advice, every line wrapped to the box, nothing out of sight to the right.
TEST_F(Journey, J32_ADamagedFilesNoticeReadsWithinItsBox)
{
    const QString damaged = Folder() + QStringLiteral("/cut.or6");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"organizer\": 1, \"sections\": [{\"name\": \"Cal");
    file.close();
    FVBMDIOLBill &w = Start();
    const CVBPropsRef &settings = w.VBQuorvelLoadData()->VBQuorvelDataVBProps;
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrc")), VBVariant(qint32(2)));
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrcFile")), VBVariant(damaged));
    QString firstLine;
    int sideways = -1;
    WhenModal([&](QWidget *modal) {
        auto *text =
            modal ? modal->findChild<QPlainTextEdit *>(QStringLiteral("TextList")) : nullptr;
        ASSERT_TRUE(text) << "not the list of notices";
        Settle();
        Shot(QStringLiteral("notice"));
        firstLine = text->toPlainText().section(u'\n', 0, 0);
        sideways = text->horizontalScrollBar()->maximum();
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        Click(buttons->button(QDialogButtonBox::Ok));
    });
    LoadDemoRange();
    EXPECT_TRUE(AreModalsMet());
    EXPECT_TRUE(firstLine.contains(QStringLiteral("cannot be opened: ")) &&
                firstLine.contains(QStringLiteral("line 1, column")))
        << firstLine.toStdString();
    EXPECT_EQ(sideways, 0);
    Exit();
}

} // namespace
