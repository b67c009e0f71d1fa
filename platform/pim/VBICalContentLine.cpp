#include "VBICalContentLine.h"

#include <QtGlobal>

#include <array>
#include <cstring>

namespace {

// Bytes of names, and bytes that end an unquoted parameter value, by a look-up per byte.
enum ByteKind : unsigned char { NameByte = 1, ValueEnd = 2 };

constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            kinds[size_t(c)] |= NameByte;
    }
    for (const char c : {';', ':', ',', '"'})
        kinds[static_cast<unsigned char>(c)] |= ValueEnd;
    return kinds;
}();

bool isNameByte(char c)
{
    return (kByteKinds[static_cast<unsigned char>(c)] & NameByte) != 0;
}

// Valid UTF-8 without controls (the tab allowed) and without DEL.
bool isPlainText(std::string_view text)
{
    const auto *b = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = b + text.size();
    while (b < end) {
        // Eight bytes at a time while they are printable ASCII: none below a blank, none with
        // the high bit, no DEL.
        constexpr quint64 ones = 0x0101010101010101u;
        constexpr quint64 highs = 0x8080808080808080u;
        while (end - b >= 8) {
            quint64 x = 0;
            std::memcpy(&x, b, 8);
            const quint64 below = (x - ones * 0x20) & ~x & highs;
            const quint64 del = ((x ^ (ones * 0x7F)) - ones) & ~(x ^ (ones * 0x7F)) & highs;
            if ((below | del | (x & highs)) != 0)
                break;
            b += 8;
        }
        if (b == end)
            break;
        const unsigned char c = *b;
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return false;
            ++b;
            continue;
        }
        int more = 0;
        unsigned int code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        if (end - b <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((b[i] & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (b[i] & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        b += more + 1;
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The end of a name that starts at `from`; from itself when there is none.
size_t nameEnd(std::string_view line, size_t from)
{
    while (from < line.size() && isNameByte(line[from]))
        ++from;
    return from;
}

} // namespace

bool VBICalContentLine::split(std::string_view line)
{
    // Most lines have no parameters: the list is left alone then.
    if (!m_parameters.isEmpty())
        m_parameters.clear();
    // libical drops the blanks at the end of a line.
    if (!isPlainText(line) || line.empty() || isBlank(line.back()))
        return false;
    size_t at = nameEnd(line, 0);
    if (at == 0 || at == line.size())
        return false;
    m_name = line.substr(0, at);
    while (line[at] == ';') {
        const size_t nameFrom = at + 1;
        at = nameEnd(line, nameFrom);
        if (at == nameFrom || at == line.size() || line[at] != '=')
            return false;
        Parameter parameter{line.substr(nameFrom, at - nameFrom), {}};
        ++at;
        if (at < line.size() && line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos)
                return false;
            parameter.value = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const size_t valueFrom = at;
            while (at < line.size() &&
                   (kByteKinds[static_cast<unsigned char>(line[at])] & ValueEnd) == 0)
                ++at;
            parameter.value = line.substr(valueFrom, at - valueFrom);
        }
        if (at == line.size() || parameter.value.empty() || isBlank(parameter.value.front()) ||
            isBlank(parameter.value.back()))
            return false;
        m_parameters.append(parameter);
    }
    if (line[at] != ':')
        return false;
    m_value = line.substr(at + 1);
    // libical drops the blanks at the start of a value as well.
    return m_value.empty() || (m_value.front() != ' ' && m_value.front() != '\t');
}

bool VBICalContentLine::unescapeText(std::string_view value, std::string &out)
{
    out.clear();
    for (size_t from = 0;;) {
        const size_t escape = value.find('\\', from);
        out.append(value.substr(from, escape - from));
        if (escape == std::string_view::npos)
            return true;
        if (escape + 1 == value.size())
            return false;
        switch (value[escape + 1]) {
        case '\\':
        case ';':
        case ',':
            out += value[escape + 1];
            break;
        case 'n':
        case 'N':
            out += '\n';
            break;
        default:
            return false;
        }
        from = escape + 2;
    }
}

size_t VBICalContentLine::listValueEnd(std::string_view value, size_t from)
{
    for (; from < value.size(); ++from) {
        if (value[from] == '\\')
            ++from;
        else if (value[from] == ',')
            return from;
    }
    return value.size();
}
