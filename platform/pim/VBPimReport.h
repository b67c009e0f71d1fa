#pragma once

#include "VBTrapCore.h"

#include <QString>
#include <QStringList>
#include <utility>

// The messages of one reader: what went wrong, in the words the user reads them in.
class VBPimReport
{
public:
    static constexpr int MaxMessages = 100;

    void clear() { m_messages.clear(); }
    void add(const QString &text);
    const QStringList &messages() const { return m_messages; }

    // The bytes of a file to parse, read by the platform's rule for whole files (a regular file
    // of limited size); a file that cannot be read is reported and gives nothing.
    std::optional<QByteArray> readFile(const QString &path);

    // Runs the body of a public routine; an exception that escapes it becomes a message and the
    // routine's result is false.
    template <typename Body> bool guard(Body &&body)
    {
        return VBTrapReport([&](const VBErr &err) { add(err.Description); }, false,
                            std::forward<Body>(body));
    }

private:
    QStringList m_messages;
};
