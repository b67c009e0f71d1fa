#include "VBHtmlWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

namespace {

QTextBrowser *MakeWindow()
{
    auto *window = new QTextBrowser;
    window->setObjectName(QStringLiteral("VBHtmlWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, this one open or not.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QWidget::close);
    // Closed from the keyboard as a viewer is.
    for (const QKeySequence &keys :
         {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
        QObject::connect(new QShortcut(keys, window), &QShortcut::activated, window,
                         &QWidget::close);
    // A page is written for the paper a browser gives it, dark ink on white, whatever the
    // desktop's colours: one that colours a text and not what lies behind it counts on that.
    QPalette paper = window->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    window->setPalette(paper);
    // Qt colours links from the application's palette, not the window's.
    window->document()->setDefaultStyleSheet(QStringLiteral("a { color: #0000ee; }"));
    window->setOpenLinks(false);
    QObject::connect(window, &QTextBrowser::anchorClicked, window, [window](const QUrl &link) {
        const QUrl target = window->source().resolved(link);
        if (target.hasFragment() && target.adjusted(QUrl::RemoveFragment) ==
                                        window->source().adjusted(QUrl::RemoveFragment))
            window->scrollToAnchor(target.fragment(QUrl::FullyDecoded));
    });
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    window->resize(qMin(820, screen.width() * 9 / 10), qMin(760, screen.height() * 9 / 10));
    return window;
}

} // namespace

bool VBHtmlWindow::OpenFile(const QString &filePath)
{
    const QFileInfo file(filePath);
    if (!file.isFile())
        return false;
    static QPointer<QTextBrowser> window;
    if (!window)
        window = MakeWindow();
    window->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::HtmlResource);
    const QString title = window->documentTitle();
    window->setWindowTitle(title.isEmpty() ? file.fileName() : title);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}
