// Feeds arbitrary bytes to the dBASE reader as a table and, split at a marker, its memo file:
// every input must be read or refused with a runtime error, never crash or hang, by the strict
// reader and by the one that keeps what it can.

#include "VBDbfTable.h"
#include "VBError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf("MEMO");
    const QByteArray table = split < 0 ? input : input.first(split);
    const QByteArray memo = split < 0 ? QByteArray() : input.sliced(split + 4);
    const QString tablePath = dir.filePath(QStringLiteral("f.dbf"));
    const QString memoPath = dir.filePath(QStringLiteral("f.dbt"));
    {
        QFile f(tablePath);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(table);
    }
    QFile::remove(memoPath);
    if (split >= 0) {
        QFile f(memoPath);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(memo);
    }
    // Strict, then keeping what can be read.
    for (const bool isKeeping : {false, true}) {
        try {
            QStringList faults;
            const VBDbfTable t =
                isKeeping ? VBDbfTable::Read(tablePath, faults) : VBDbfTable::Read(tablePath);
            for (int r = 0; r < t.RowCount(); ++r)
                for (int c = 0; c < int(t.Fields().size()); ++c)
                    (void)t.Value(r, c).ToString();
        } catch (const VBRuntimeError &) {
        }
    }
    return 0;
}
