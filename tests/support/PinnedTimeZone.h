#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Pins the process's time zone (an IANA name such as "Europe/Berlin") while it lives and puts
// back the zone it found. Every test whose expected values are local times holds one.
class PinnedTimeZone
{
public:
    explicit PinnedTimeZone(const char *zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_before(qgetenv("TZ"))
    {
        Pin(zone);
    }
    ~PinnedTimeZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    PinnedTimeZone(const PinnedTimeZone &) = delete;
    PinnedTimeZone &operator=(const PinnedTimeZone &) = delete;

    // Moves to another zone; the destructor still puts back the first one found.
    void Pin(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    bool m_wasSet;
    QByteArray m_before;
};
