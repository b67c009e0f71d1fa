// libFuzzer target for the print engine's page file: the input is loaded as a page file, and
// every page loaded is painted. An input that starts with the file's mark gets its check sum set
// right, so that the fuzzer reaches the pages instead of stopping at the sum. Refusals are the
// expected outcome of bad input; a crash, a sanitizer finding or a hang is a fault.
#include "VBPrintEngine.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Painting needs fonts, and fonts need an application; no screen is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QByteArray mark = QByteArrayLiteral("QVPAGES\n");
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (input.startsWith(mark) && input.size() >= mark.size() + 4) {
        const QByteArray body = input.sliced(mark.size(), input.size() - mark.size() - 4);
        QByteArray sum;
        QDataStream(&sum, QIODevice::WriteOnly) << quint32(qChecksum(body));
        input = mark + body + sum;
    }
    const QString path = dir.filePath(QStringLiteral("pages.qvp"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        out.write(input);
    }
    VBPrintEngine engine;
    if (!engine.LoadDoc(path))
        return 0;
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int page = 0; page < engine.PageCount(); ++page) {
        QPainter painter(&image);
        engine.PaintPage(painter, page);
    }
    return 0;
}
