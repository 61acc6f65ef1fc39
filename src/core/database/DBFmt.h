#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The text formatters of the database tabs.
namespace DBFmt {

// A moment as the server takes it: UTC, milliseconds, "Z"
// ("2026-01-31T09:30:00.000Z").
QString iso(const QDateTime& when);

// A server timestamp (strict ISO-8601, with or without fractional seconds)
// as a short local date and time ("Jan 31, 09:30" in the user's locale and
// time zone); "—" when absent or unreadable.
QString when(const std::optional<QString>& text);

// A byte count in units of 1024: below 1 KiB the whole number truncated
// ("1023 B"), then "%.0f KB", "%.1f MB", "%.2f GB" (printf rounding). An
// absent count, or one that is not a finite number, is "0 B".
QString bytes(std::optional<double> count);

// Today's `hourUtc`:00 UTC as the local clock time "HH:mm"; an hour outside
// 0..23 gives the clock time now.
QString localHour(int hourUtc);

// A connection address with its password hidden for display. Text without
// "://" is 24 bullets. The user information ends at the LAST "@" of the
// authority, so a password that holds "@" is hidden whole; the password
// (everything after the first ":" of the user information) becomes a colon
// and 8 bullets whatever its length. The value of a "password" query
// parameter becomes 8 bullets as well. Anything else is unchanged.
QString maskURL(const QString& text);

// A two-letter country code (any case) as its flag (two regional-indicator
// symbols); none for anything else.
std::optional<QString> flag(const std::optional<QString>& code);

// The bullet "•" repeated n times.
QString bullets(int n);

} // namespace DBFmt
