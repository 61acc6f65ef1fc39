#pragma once

#include <QDateTime>
#include <QString>

// Times as the local platform writes them into replies: ISO 8601 in UTC,
// with milliseconds ("2026-01-05T13:04:00.000Z") or whole seconds
// ("2026-01-05T13:04:00Z"), each where the API it stands in for writes that form.
namespace Stamp {

inline QString ms(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }
inline QString secs(const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); }
inline QString now() { return ms(QDateTime::currentDateTimeUtc()); }
inline QString nowSecs() { return secs(QDateTime::currentDateTimeUtc()); }
inline QString atEpochMs(qint64 epochMs) { return ms(QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC)); }

} // namespace Stamp
