#include "VBHtmlWindow.h"

#include "Contrast.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

QTextBrowser *ShownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("VBHtmlWindow") && w->isVisible())
            return qobject_cast<QTextBrowser *>(w);
    return nullptr;
}

// What a piece of the document is, as its style sheet styles it.
QString KindOf(const QTextBlock &block, const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isAnchor())
        return QStringLiteral("link");
    if (format.fontFixedPitch() || format.background().style() != Qt::NoBrush)
        return QStringLiteral("code");
    if (block.blockFormat().headingLevel() > 0)
        return QStringLiteral("heading");
    if (QTextCursor(block).currentTable())
        return QStringLiteral("table");
    return QStringLiteral("text");
}

// The first line of a fragment as the viewport shows it once scrolled to.
QRect ShownRect(QTextBrowser *window, const QTextBlock &block, const QTextFragment &fragment)
{
    QTextCursor cursor(window->document());
    cursor.setPosition(fragment.position());
    window->setTextCursor(cursor);
    window->ensureCursorVisible();
    const QTextLayout *layout = block.layout();
    const int start = fragment.position() - block.position();
    const QTextLine line = layout->lineForTextPosition(start);
    const int end = std::min(start + fragment.length(), line.textStart() + line.textLength());
    const QRectF inBlock(line.cursorToX(start), line.y(),
                         line.cursorToX(end) - line.cursorToX(start), line.height());
    const QPointF origin =
        window->document()->documentLayout()->blockBoundingRect(block).topLeft() -
        QPointF(window->horizontalScrollBar()->value(), window->verticalScrollBar()->value());
    return inBlock.translated(origin).toAlignedRect();
}

// Every kind of styled text of the page the window shows (code, links, headings, table cells,
// plain text) stands out from what is painted behind it; the kinds seen.
QSet<QString> ExpectReadable(QTextBrowser *window)
{
    QSet<QString> kinds;
    QSet<int> formats;
    // Each format once: the first piece of it with letters enough to measure.
    for (QTextBlock block = window->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text().simplified().size() < 3 ||
                formats.contains(fragment.charFormatIndex()))
                continue;
            formats << fragment.charFormatIndex();
            const QString kind = KindOf(block, fragment);
            kinds << kind;
            const QRect area = ShownRect(window, block, fragment);
            const QImage shown = window->viewport()->grab().toImage();
            const QColor back = CommonColour(shown, area);
            const QColor text = StandOutColour(shown, back, area);
            EXPECT_GE(ContrastRatio(text, back), 4.5)
                << kind.toStdString() << " \"" << fragment.text().toStdString()
                << "\": " << text.name().toStdString() << " on " << back.name().toStdString();
        }
    return kinds;
}

// The guide, and a page written elsewhere that colours its text and not what lies behind it (a
// cover of a saved report), read in the program's own window on a light and on a dark desktop.
TEST(VBHtmlWindowTest, ItsPagesReadOnALightAndADarkDesktop)
{
    QTemporaryDir dir;
    const QString cover = dir.filePath(QStringLiteral("cover.html"));
    QFile file(cover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><h1 style=\"color:#000080\">Harbor Logistics</h1>"
               "<p><font color=\"#400000\">Invoice for September</font></p></body></html>");
    file.close();
    const struct
    {
        const char *name;
        QString path;
        qsizetype kinds;
    } pages[] = {
        {"guide", QCoreApplication::applicationDirPath() + QStringLiteral("/qv_help.html"), 5},
        {"cover", cover, 2},
    };
    const QPalette dark = DarkPalette();
    const struct
    {
        const char *name;
        const QPalette *palette;
    } desktops[] = {{"light", nullptr}, {"dark", &dark}};
    for (const auto &page : pages)
        for (const auto &d : desktops) {
            SCOPED_TRACE(std::string(page.name) + " on a " + d.name + " desktop");
            FusionDesktop desktop(d.palette);
            VBHtmlWindow opener;
            ASSERT_TRUE(opener.OpenFile(page.path));
            QTextBrowser *window = ShownWindow();
            ASSERT_TRUE(window);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            window->clearFocus(); // no text cursor among the letters
            const QSet<QString> kinds = ExpectReadable(window);
            EXPECT_EQ(kinds.size(), page.kinds)
                << QStringList(kinds.begin(), kinds.end()).join(QLatin1Char(' ')).toStdString();
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

} // namespace
