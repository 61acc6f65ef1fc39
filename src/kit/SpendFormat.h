#pragma once

#include <QColor>
#include <QString>

// How the account box writes and colours the period's spending.
namespace SpendFormat {
// "$12.34" and " / $50" (printf rounding).
QString usedText(double usedUsd);
QString budgetText(double budgetUsd);
// The integer part of pct and "%"; "—%" for a value no integer can hold.
QString pctText(double pct);
QColor barColor(double pct); // bad from 100, warn from 80, else brand
QColor pctColor(double pct); // bad from 100, warn from 80, else muted
// The filled share of the track, 0..1.
double fillFraction(double pct);
} // namespace SpendFormat
