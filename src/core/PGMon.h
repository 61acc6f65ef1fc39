#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The number and day formats of the usage-monitoring pane. Every format is
// locale-independent: numbers follow printf's rounding with "," grouping
// and "." for the fraction, day labels use English month names. Its colours
// live with the pane's widgets (user/monitoring/PGMonColors.h).
namespace PGMon {

// `x` with exactly `digits` fraction digits, thousands grouped: 1234.5 with
// 1 digit is "1,234.5", 0.125 with 2 is "0.12". "—" for a value that is not
// a finite number.
QString fmt(double x, int digits);

// A short figure: "2.3M", "12.3K", "13" (rounded half away from zero, from
// 10 on), else "3.1". The band is chosen before rounding (999.6 is "1000").
// An absent value counts as 0.
QString compact(std::optional<double> x);

// Dollars with the precision small amounts need: "$0", "$0.000123",
// "$0.5000", "$1,234.57". An absent value counts as 0.
QString usdFine(std::optional<double> x);

// The calendar day that the first ten characters of `text` spell as
// "yyyy-MM-dd" (a full timestamp is read as its day); none when absent or
// unreadable.
std::optional<QDate> day(const std::optional<QString>& text);

// "Mar 7" for the day of `text`; "—" when it has none.
QString dayLabel(const std::optional<QString>& text);
// "Mar 7" for a day already read.
QString dayLabel(const QDate& day);

// x rounded to the nearest whole number, halves away from zero, written
// without grouping ("13"); the digits of a whole value beyond the 64-bit
// range are written out the same way, never cast.
QString rounded(double x);

} // namespace PGMon
