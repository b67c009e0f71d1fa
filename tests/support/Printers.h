#pragma once

// How failure messages show the program's value types: as text with what does not print
// written out, never as raw bytes. Every test program includes this header through the
// support headers, so that one type prints the same way everywhere.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace TestPrinters {

// A text in double quotes; quotes, backslashes and control characters escaped.
inline std::string Quoted(const QByteArray &utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7f) {
                static const char hex[] = "0123456789abcdef";
                out += "\\x";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace TestPrinters

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << TestPrinters::Quoted(s.toUtf8());
}

// Bytes as text, bytes that are not UTF-8 text escaped one by one.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes) {
        *os << TestPrinters::Quoted(bytes) << " (" << bytes.size() << " bytes)";
        return;
    }
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
            out += c;
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    *os << out << "\" (" << bytes.size() << " bytes)";
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(list[i], os);
    }
    *os << '}';
}

#if __has_include("VBVariant.h")
#include "VBCurrency.h"
#include "VBDate.h"
#include "VBVariant.h"

inline void PrintTo(const VBCurrency &c, std::ostream *os)
{
    *os << c.ToInvariantText().toStdString() << " (Currency)";
}

inline void PrintTo(const VBDate &d, std::ostream *os)
{
    const QDateTime t = d.ToDateTime();
    *os << t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() << " (serial "
        << d.Serial() << ')';
}

// The variant's type and its value.
inline void PrintTo(const VBVariant &v, std::ostream *os)
{
    switch (v.VarType()) {
    case vbEmpty:
        *os << "Empty";
        return;
    case vbNull:
        *os << "Null";
        return;
    case vbObject:
        *os << "Object";
        return;
    case vbCurrency:
        PrintTo(v.ToCurrency(), os);
        return;
    case vbDate:
        PrintTo(v.ToDate(), os);
        return;
    case vbString:
        PrintTo(v.ToString(), os);
        return;
    default:
        *os << v.ToString().toStdString() << " (" << v.TypeName().toStdString() << ')';
    }
}
#endif

// A table row's name for SCOPED_TRACE: its inputs, printed as failure messages print them.
template <typename... Args> std::string Row(const Args &...args)
{
    std::string out;
    ((out += (out.empty() ? "" : ", ") + ::testing::PrintToString(args)), ...);
    return out;
}
