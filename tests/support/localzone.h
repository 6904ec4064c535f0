#pragma once

#include <QByteArray>
#include <QFile>

#include <ctime>

namespace kavlo::test {

// Runs the enclosed code with the process's local time zone set to `zone` (an IANA name), and
// puts the one before back. available() is false when the machine has no data for the zone.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
        : m_before(qgetenv("TZ")),
          m_available(QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone)))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_before);
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    bool available() const { return m_available; }

private:
    QByteArray m_before;
    bool m_available;
};

} // namespace kavlo::test
