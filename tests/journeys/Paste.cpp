#include "Journey.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Whether neither the clipboard nor the selection has an owner on this display: each journey
// has an X server of its own, where nobody has copied anything yet.
bool IsClipboardOwnerless()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        const QMimeData *data = clipboard->mimeData(mode);
        if (data && !data->formats().isEmpty())
            return false;
    }
    return true;
}

// Every way to paste, into the cover editor and into a line edit of the print options, while
// the clipboard has no owner (as once the program that copied has ended): the program goes on,
// and nothing is pasted.
TEST_F(Journey, J48_APasteFromAClipboardNobodyOwnsPastesNothing)
{
    Start();
    struct Paste
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Paste pastes[] = {
        {"shift-insert", Qt::Key_Insert, Qt::ShiftModifier},
        {"ctrl-v", Qt::Key_V, Qt::ControlModifier},
        {"ctrl-shift-insert", Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier},
        {"middle-click", Qt::Key_unknown, Qt::NoModifier},
    };
    const auto pasteInto = [&](QWidget *control, QWidget *clicked,
                               const std::function<QString()> &text) {
        const QString before = text();
        for (const Paste &paste : pastes) {
            SCOPED_TRACE(paste.name);
            ASSERT_TRUE(IsClipboardOwnerless()) << "the clipboard has an owner";
            if (paste.key == Qt::Key_unknown)
                Click(clicked, QPoint(), Qt::MiddleButton);
            else
                Key(control, paste.key, paste.modifiers);
            Settle();
            Shot(control->objectName() + u'-' + QString::fromLatin1(paste.name));
            EXPECT_EQ(text(), before);
        }
    };
    WhenModal([&](QWidget *options) {
        ClickTab(options, 4);
        WhenModal([&](QWidget *sheet) {
            ClickTab(sheet, 3);
            auto *cover = sheet->findChild<QTextEdit *>(QStringLiteral("RichTextBoxCover"));
            ASSERT_TRUE(cover);
            Click(cover->viewport());
            pasteInto(cover, cover->viewport(), [cover] { return cover->toHtml(); });
            ClickTab(sheet, 2);
            auto *header = sheet->findChild<QLineEdit *>(QStringLiteral("TextReportHeaderLeft"));
            ASSERT_TRUE(header);
            Click(header);
            pasteInto(header, header, [header] { return header->text(); });
            Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
        });
        Click(options->findChild<QPushButton *>(QStringLiteral("CommandPrintOptions")));
        Click(options->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
    });
    ChooseMenu(Window().menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
    EXPECT_TRUE(AreModalsMet());
    Exit();
}

} // namespace
