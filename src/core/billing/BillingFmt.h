#pragma once

#include "core/records/shell/UsageLimits.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The billing pane's figures and texts that need no widget: amounts in whole
// cents, the top-up amount as typed, invoice file names, and the wording of
// limits, credits and periods. Every conversion of a server number to an
// integer is checked: a value that is not finite or does not fit never
// reaches a cast.
namespace BillingFmt {

// Dollars to whole cents, rounded half away from zero; none when not finite
// or beyond what a cent count can hold exactly (about 90 trillion dollars).
std::optional<qint64> cents(double usd);

// A whole number rounded half away from zero; none when not finite or
// outside the 64-bit range.
std::optional<qint64> roundHalfAway(double value);

// "%lld" of `value` rounded half away from zero; a value out of range prints
// its digits without a fraction, one that is not a number prints "—".
QString rounded(double value);

// "$%.2f" ("$12.50", "-$1.50", "$0.00" for -0.004); "$—" never happens: a
// non-finite amount prints "—".
QString usd2(double usd);

// An amount of cents the way PG::num writes dollars: "5" for whole dollars,
// "4.50" otherwise, with a "-" for a negative amount.
QString centsNum(qint64 cents);

// The top-up text as typed: spaces and tabs at both ends removed (line
// breaks stay and make the text unreadable), then read the way C's strtod
// reads in the C locale with the whole text used up: an optional sign,
// decimal digits with an optional fraction and exponent, a hexadecimal form,
// or the words for infinity and not-a-number. None when unreadable.
std::optional<double> parseAmount(const QString& text);

// Why a top-up amount is refused before anything is sent; none when it may
// be sent. Unreadable, not a number or below 5: "The smallest top-up is $5.";
// an infinite amount, which JSON cannot carry: "That amount is too large.".
std::optional<QString> topupRefusal(const std::optional<double>& amount);

// What the amount field keeps of an edit: the characters Unicode classes as
// numeric and ".", in their order.
QString filterAmount(const QString& text);

// The suggested file name of an invoice's PDF: its number with every
// character other than ASCII letters, digits, ".", "_" and "-" replaced by
// "-", then ".pdf". A number that leaves nothing (or only dots, which would
// make a hidden file) gives "invoice.pdf".
QString invoiceFileName(const QString& number);

// The symbol of a wallet transaction's type.
QString txIcon(const QString& type);

// "Unlimited workspaces", "1 workspace", "3 workspaces", "0 workspaces"
// (absent counts as 0).
QString limitText(std::optional<qint64> limit, const QString& singular, const QString& plural);

// "On Pro · resets in 12 days"; none without a plan name or code.
std::optional<QString> limitsSubtitle(const UsageLimits& limits);

// "$5" of credits given in ten-thousandths of a dollar (rounded half away
// from zero).
QString credits(double tenThousandths);

// Whether `yearlySavings` is exactly twice the monthly price, compared in cents.
bool twoMonthsFree(const std::optional<double>& yearlySavings, double price);

// The add-on's saving of a year paid at once, 12 × monthly − yearly, in
// cents; none when either amount is not a finite cent count.
std::optional<qint64> yearlySavingCents(double monthlyUsd, double yearlyUsd);

// "N days left" of a period: the days cut toward zero (absent: 0).
QString daysLeft(const std::optional<double>& days);

// How far a billing period has run at `now`, 0 to 100; 0 when either end
// is missing or the end is not after the start.
double periodPct(const std::optional<QString>& start, const std::optional<QString>& end, const QDateTime& now);

// "Mar 3, 2026" of a server timestamp, or "—" when absent or unreadable.
QString dayOf(const std::optional<QString>& timestamp);

} // namespace BillingFmt
