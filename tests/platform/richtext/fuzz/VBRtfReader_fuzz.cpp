// libFuzzer target for the RTF reader, with the writer as its oracle: whatever the reader makes
// of the input, the writer's RTF of it must read back without error to the same content and
// formatting, and writing that again must give the same bytes.
//
// Built only with clang and -DQUORVEL_FUZZ=ON; run from the repository's root with
//   scripts/fuzz VBRtfReader_fuzz
// which seeds the corpus from tests/data and uses rtf.dict (bench/README.md).
//
// The target is built with -fsanitize=fuzzer,address,undefined; a UBSan finding aborts.
// The results of ten-minute runs are in bench/README.md.
#include "../DescribeDocument.h"
#include "VBRtfReader.h"
#include "VBRtfWriter.h"

#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const QString &what, const QTextDocument &first, const QByteArray &written,
                       const QTextDocument &second)
{
    std::fprintf(stderr, "%s\n--- read:\n%s--- written:\n%s--- read back:\n%s", qPrintable(what),
                 qPrintable(DescribeDocument(first)), written.constData(),
                 qPrintable(DescribeDocument(second)));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument first;
    VBRtfReader::Read(input, &first);
    const QByteArray written = VBRtfWriter::Write(first);

    QTextDocument second;
    QString error;
    if (!VBRtfReader::Read(written, &second, &error))
        fail(QStringLiteral("written RTF does not read back: ") + error, first, written, second);
    // Plain text may hold control characters, which RTF has no text for.
    if (input.startsWith("{\\rtf") && DescribeDocument(first) != DescribeDocument(second))
        fail(QStringLiteral("read back with other content or formatting"), first, written, second);
    if (VBRtfWriter::Write(second) != written)
        fail(QStringLiteral("writing what was read back gives other RTF"), first, written, second);
    return 0;
}
