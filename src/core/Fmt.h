#pragma once

#include "core/Timers.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The shared text formatters for timestamps, relative times, counts, dollar
// amounts and sizes. Every formatter that takes an optional value prints "—"
// (an em dash) for an absent one. Numbers follow printf rounding and are
// grouped the US way ("1,234,567") whatever the user's locale.
namespace Fmt {

// The text shown for an absent value: "—".
QString dash();

// A server timestamp: ISO-8601 with a date, the letter T, a full time with
// seconds, optional fractional seconds and a zone ("Z" or "±hh:mm"). Anything
// else (a date alone, no zone, a space for the T, no seconds) gives none.
// The result is in UTC, to the millisecond.
std::optional<QDateTime> date(const std::optional<QString>& text);

// "5 Mar 2024, 15:07": the timestamp in the system's time zone with British
// month names; "—" when absent or unparsable.
QString stamp(const std::optional<QString>& text);
// The same layout for a date already parsed; "—" for an invalid one.
QString stampAt(const QDateTime& when);

// "1,234,567", "-42"; "—" when absent.
QString integer(std::optional<qint64> value);

// "$12.50", "-$1,235", "$1,234.56". Cents are shown when `cents` is set or the
// absolute amount is below 100. "—" when absent or not a finite number.
QString usd(std::optional<double> amount, bool cents);

// Whole minutes ("59m") below an hour, whole hours ("23h") below a day, else
// whole days ("11d"); truncated toward zero. "—" for a value that is not a
// finite number or whose quotient does not fit a 64-bit integer.
QString span(double seconds);

// How a moment is written against now: "5m ago", "in 2h", "just now". The
// panes write it by different rules (cut down or rounded, seconds or not,
// when "just now" starts, what a far moment shows); each names its rule here
// and `relative` is the one formatter. A moment exactly now counts as past.
struct RelativeRule {
    bool nearest = false;      // the count rounded half away from zero; else cut down
    bool wholeSeconds = false; // the distance rounded to whole seconds before anything else
    bool showSeconds = false;  // under a minute as "Ns"; else in minutes ("0m")
    double justNow = 0;        // a past moment nearer than this many seconds is "just now"
    double inAMoment = 0;      // a future one nearer than this is "in a moment"
    bool signedPast = false;   // a future moment is a negative count of seconds "ago", never "in …"
    bool farAsDate = false;    // 60 days away or more: nothing, and the caller writes the date

    // Fmt::ago: cut down, "just now" under a minute past.
    static constexpr RelativeRule cut() { return {false, false, false, 60, 0, false, false}; }
    // PG::rel and the Mesh tab: rounded, "just now" and "in a moment" within
    // 45 s, the date from 60 days.
    static constexpr RelativeRule rounded() { return {true, false, false, 45, 45, false, true}; }
    // The service operations tabs: whole seconds, then rounded.
    static constexpr RelativeRule seconds() { return {true, true, true, 0, 0, false, false}; }
    // The deployments and domains tabs: as seconds(), past only.
    static constexpr RelativeRule secondsAgo() { return {true, true, true, 0, 0, true, false}; }
};

// `when` against `now` by `rule`; nothing for an invalid date, or for a far
// one under farAsDate.
std::optional<QString> relative(const QDateTime& when, const QDateTime& now, const RelativeRule& rule);

// relative() by RelativeRule::cut(): "in 2h", "just now" (less than a minute
// ago), "45d ago". `now` is the app clock unless given; "—" for an invalid date.
QString ago(const QDateTime& when, const QDateTime& now = Timers::current()->now());

// "150 GB" from 100 up, "99.9 GB" below; "—" when absent or not finite.
QString gb(std::optional<double> gigabytes);

// A byte count in decimal units: "532 bytes", "1 KB", "1.5 MB", "1.23 GB".
// The value is truncated toward zero first; "—" when absent, not finite or
// beyond a 64-bit count.
QString bytes(std::optional<double> count);

// printf's "%.*f" of `value` (so 0.125 with 2 decimals is "0.12").
QString fixed(double value, int decimals);

// Inserts "," every three digits into the integer part of a plain decimal
// text ("-1234.5" -> "-1,234.5").
QString grouped(const QString& plainDecimal);

// `value` truncated toward zero when the result fits a 64-bit integer;
// none for NaN, infinities and values out of range.
std::optional<qint64> truncToInt64(double value);

} // namespace Fmt
