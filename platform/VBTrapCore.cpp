/*
 * Supplies what a failure report needs at the moment it is made: the routine's name, cut from a
 * compiler signature unless given by hand, and an error record for the exception in flight.
 */
#include "VBTrapCore.h"

#include <new>

QString VBRoutine::Name() const
{
    if (!m_isNamed)
        return VBRoutineName(m_where);
    return m_literal ? QString::fromLatin1(m_literal) : m_name;
}

QString VBRoutineName(const std::source_location &where)
{
    // The signature up to its parameter list, skipping the parentheses of template arguments
    // in the return type; the name is what follows the last scope or blank.
    const std::string_view sig = where.function_name();
    int depth = 0;
    std::size_t end = sig.size();
    for (std::size_t i = 0; i < sig.size(); ++i) {
        if (sig[i] == '<')
            ++depth;
        else if (sig[i] == '>')
            --depth;
        else if (sig[i] == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    const std::string_view head = sig.substr(0, end);
    // '*' and '&' end the search too, as they can touch the name: "char *Find" gives "Find".
    const std::size_t start = head.find_last_of(": *&");
    const std::string_view name = start == std::string_view::npos ? head : head.substr(start + 1);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

VBErr VBErrFromCurrentException()
{
    try {
        // Throws the current exception again to sort it by type; with none in flight this ends the
        // program. bad_alloc must stay ahead of std::exception, its base.
        throw;
    } catch (const VBRuntimeError &e) {
        return e.Err();
    } catch (const std::bad_alloc &) {
        return VBErr{7, QStringLiteral("Out of memory"), QStringLiteral("Quorvel")};
    } catch (const std::exception &e) {
        return VBErr{51, QString::fromUtf8(e.what()), QStringLiteral("Quorvel")};
    } catch (...) {
        return VBErr{51, QStringLiteral("Internal error"), QStringLiteral("Quorvel")};
    }
}
