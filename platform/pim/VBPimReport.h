#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// The messages of one reader: what went wrong, under the name of the routine that met it.
class VBPimReport
{
public:
    static constexpr int MaxMessages = 100;

    void clear() { m_messages.clear(); }
    void add(const QString &routine, const QString &text);
    const QStringList &messages() const { return m_messages; }

    // Runs the body of a public routine; an exception that escapes it becomes a message and
    // the routine's result is false.
    template <typename Body> bool guard(const char *routine, Body &&body)
    {
        try {
            return body();
        } catch (const std::exception &e) {
            add(QString::fromLatin1(routine), QString::fromLocal8Bit(e.what()));
        } catch (...) {
            add(QString::fromLatin1(routine), QStringLiteral("unknown failure"));
        }
        return false;
    }

private:
    QStringList m_messages;
};
