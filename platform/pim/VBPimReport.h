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
    std::optional<QByteArray> readFile(const char *routine, const QString &path);

    // Runs the body of a public routine; an exception that escapes it becomes a message and
    // the routine's result is false.
    template <typename Body> bool guard(const char *routine, Body &&body)
    {
        return VBTrapReport(
            [&](const VBErr &err) { add(QString::fromLatin1(routine), err.Description); }, false,
            std::forward<Body>(body));
    }

private:
    QStringList m_messages;
};
