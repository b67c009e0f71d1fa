#pragma once

#include "VBError.h"

#include <QString>
#include <concepts>
#include <source_location>
#include <type_traits>
#include <utility>

// Who a report names: a routine named by hand, or the call site whose function gives the name.
// The name is worked out only when a report is made.
class VBRoutine
{
public:
    VBRoutine(const std::source_location &where)
        : m_where(where)
    {
    }
    VBRoutine(QString name)
        : m_name(std::move(name))
        , m_isNamed(true)
    {
    }
    // A name that is a literal becomes text only when a report is made.
    VBRoutine(const char *name)
        : m_literal(name)
        , m_isNamed(true)
    {
    }
    QString Name() const;

private:
    std::source_location m_where;
    QString m_name;
    const char *m_literal = nullptr;
    bool m_isNamed = false;
};

// The call site as a routine, for a report that also carries a detail: Assert(VBHere(), detail).
inline VBRoutine VBHere(const std::source_location &where = std::source_location::current())
{
    return where;
}

// The bare function name of a call site: "LoadMain" for "bool CVBQuorvelData::LoadMain(...)",
// also from a lambda inside it.
QString VBRoutineName(const std::source_location &where);

// The error record of the exception being handled; only inside a catch block.
VBErr VBErrFromCurrentException();

// A body whose result a trap can return as R.
template <class F, class R>
concept VBTrapBodyOf = std::invocable<F &> && !std::is_void_v<std::invoke_result_t<F &>> &&
                       std::convertible_to<std::invoke_result_t<F &>, R>;
template <class F>
concept VBTrapVoidBody = std::invocable<F &> && std::is_void_v<std::invoke_result_t<F &>>;

// The catch-and-report core of every trap: a failure inside `body` is handed as a VBErr to
// `sink`, and `def` is returned. Nothing crosses the boundary.
template <class R, class Sink, class F> R VBTrapReport(Sink &&sink, R def, F &&body)
{
    try {
        return body();
    } catch (...) {
        sink(VBErrFromCurrentException());
    }
    return def;
}

template <class Sink, class F> void VBTrapReport(Sink &&sink, F &&body)
{
    try {
        body();
    } catch (...) {
        sink(VBErrFromCurrentException());
    }
}
