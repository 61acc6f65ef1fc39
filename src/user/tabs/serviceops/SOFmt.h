#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Text formats of the operations tabs. Dates are written in the system's time
// zone with English month names.
namespace SOFmt {
// "Mar 5, 2024, 15:07:09"
QString longDate(const QDateTime& when);
// "Mar 5, 15:07"
QString shortDate(const QDateTime& when);
// "Mar 05 15:07:09.123"
QString tsF(const QDateTime& when);

// Whole seconds (rounded): "42s", "3m 7s"; "—" when absent or not a number.
QString dur(std::optional<double> seconds);
// "250 ms", "1.5 s", "2m 5s"; "—" when absent or not a number.
QString durMs(std::optional<double> ms);
// "42s ago", "in 5m", "3h ago", "2d ago"; "—" when absent or unreadable.
QString rel(const std::optional<QString>& iso, const QDateTime& now);
// The flag emoji of a two-letter country code; none for anything else.
std::optional<QString> flag(const QString& code);
// A log line time as tsF; text that is not an ISO-8601 time comes back as is.
QString ts(const QString& iso);
// An optional ISO-8601 time through longDate/shortDate; "—" when absent or unreadable.
QString longOf(const std::optional<QString>& iso);
QString shortOf(const std::optional<QString>& iso);
} // namespace SOFmt
