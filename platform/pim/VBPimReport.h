#pragma once

#include "VBTrapCore.h"

#include <QString>
#include <QStringList>
#include <utility>

// The messages of one reader: what went wrong, under the name of the routine that met it.
class VBPimReport
{
public:
    static constexpr int MaxMessages = 100;

    void clear() { m_messages.clear(); }
    void add(const QString &routine, const QString &text);
    const QStringList &messages() const { return m_messages; }

    // The bytes of a file to parse, read by the platform's rule for whole files (a regular file
    // of limited size); a file that cannot be read is reported under routine and gives nothing.
    std::optional<QByteArray> readFile(const QString &path, const VBRoutine &routine);

    // Runs the body of a public routine; an exception that escapes it becomes a message under
    // the routine's name and the routine's result is false. The calling function is the
    // routine, unless one is given whose reported name differs.
    template <typename Body>
    bool guard(Body &&body, const std::source_location &where = std::source_location::current())
    {
        return guard(VBRoutine(where), std::forward<Body>(body));
    }
    template <typename Body> bool guard(const VBRoutine &routine, Body &&body)
    {
        return VBTrapReport([&](const VBErr &err) { add(routine.Name(), err.Description); }, false,
                            std::forward<Body>(body));
    }

private:
    QStringList m_messages;
};
