#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The stateless rules of a service drawer's core tabs (Overview, Usage,
// Deployments, PR Previews, Domains): in-progress statuses, the address rule
// and the formatters whose exact texts the tabs show. The tabs' widgets reach
// them through SC, which adds what needs the drawer or the clipboard.
class SCRules {
public:
    SCRules() = delete;

    // Deployment statuses that count as still running.
    static const QSet<QString>& inProgress();
    // An absent status counts as "", which is not in progress.
    static bool isInProgress(const std::optional<QString>& status);

    // The one road from a server or user text to an address the tabs open:
    // trimmed, no inner blank, "https://" added when there is no scheme, then
    // https with a host and without user or password. None otherwise.
    static std::optional<QUrl> httpsURL(const std::optional<QString>& text);

    // Escapes a query value (letters, digits and "-_.~" stay).
    static QString q(QStringView text);

    // "Mar 5, 14:07" / "Mar 5, 2025, 14:07" in the local time zone; "—" when
    // absent or unparsable.
    static QString time(const std::optional<QString>& iso);
    static QString timeY(const std::optional<QString>& iso);
    // "2m 5s", "59s"; "—" when absent, not finite or out of range.
    static QString dur(std::optional<double> seconds);
    // Whole seconds between two timestamps ("125s") below a day; "" otherwise.
    static QString durBetween(const std::optional<QString>& start, const std::optional<QString>& end);
    // "30s ago", "2m ago", "2h ago", "2d ago"; "" when absent or unparsable.
    static QString agoShort(const std::optional<QString>& iso);
    // Whole days from now to the date, negative when past.
    static std::optional<qint64> daysUntil(const std::optional<QString>& iso);
    // "$" + printf "%.<decimals>f"; an absent amount is 0; "—" when not finite.
    static QString money(std::optional<double> amount, int decimals);
    // Whole values below 1e15 grouped ("1,234"), others "%.2f"; "—" when absent
    // or not finite.
    static QString num(std::optional<double> value);

    // The one checked double -> integer conversion of these tabs: rounds half
    // away from zero; none when not finite or out of the 64-bit range.
    static std::optional<qint64> roundInt(double value);
    // Decimal text of roundInt, or "—".
    static QString roundText(double value);

    // Opens the address when httpsURL accepts it; false otherwise.
    static bool openAddress(const std::optional<QString>& text);
};
