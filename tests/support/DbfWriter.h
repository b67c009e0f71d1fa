#pragma once

// dBASE III tables written byte by byte, for fixtures whose exact bytes matter to the reader:
// blanks, code-page bytes, repeated values. No memo columns; text by code page 1252.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

struct DbfColumn
{
    const char *Name;
    char Type; // C, N, D or L
    int Length;
};

// Each row gives each column's bytes; shorter ones are padded with blanks (numbers on the
// left, the rest on the right). False when the file cannot be written.
inline bool WriteDbf(const QString &path, const QList<DbfColumn> &columns,
                     const QList<QList<QByteArray>> &rows)
{
    const auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    int recordLength = 1;
    for (const DbfColumn &c : columns)
        recordLength += c.Length;
    QByteArray out = QByteArray("\x03\x7e\x01\x01", 4) + le(quint32(rows.size()), 4) +
                     le(quint32(32 + 32 * columns.size() + 1), 2) + le(quint32(recordLength), 2) +
                     QByteArray(20, '\0');
    for (const DbfColumn &c : columns)
        out += QByteArray(c.Name).leftJustified(11, '\0') + c.Type + QByteArray(4, '\0') +
               char(c.Length) + QByteArray(15, '\0');
    out += '\r';
    for (const QList<QByteArray> &row : rows) {
        out += ' ';
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QByteArray value = row.value(i);
            const int length = columns[i].Length;
            out += columns[i].Type == 'N' ? value.rightJustified(length, ' ', true)
                                          : value.leftJustified(length, ' ', true);
        }
    }
    out += '\x1a';
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
