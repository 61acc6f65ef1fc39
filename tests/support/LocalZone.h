#pragma once

// The local time zone (the TZ variable) for the life of the object: a test
// that prints local times pins the zone it expects, and the zone before it
// comes back at the end, so tests that expect different zones share a
// program.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class LocalZone {
public:
    explicit LocalZone(const QByteArray& tz) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        set(tz);
    }
    ~LocalZone()
    {
        if (m_had)
            set(m_old);
        else {
            qunsetenv("TZ");
            tzset();
        }
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    static void set(const QByteArray& tz)
    {
        qputenv("TZ", tz);
        tzset();
    }

    bool m_had;
    QByteArray m_old;
};
