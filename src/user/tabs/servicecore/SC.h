#pragma once

#include "core/API.h"
#include "core/Call.h"
#include "core/Result.h"
#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"

#include <QColor>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The shared constants and functions of a service drawer's core tabs
// (Overview, Usage, Deployments, PR Previews, Domains): in-progress statuses,
// accent colours, the address rule, tab switching and
// the formatters whose exact texts the tabs show. Stateless.
class SC {
public:
    SC() = delete;

    // Deployment statuses that count as still running.
    static const QSet<QString>& inProgress();
    // An absent status counts as "", which is not in progress.
    static bool isInProgress(const std::optional<QString>& status);

    // Accent colours.
    static QColor violet() { return QColor(167, 139, 250); }
    static QColor cyan() { return QColor(34, 211, 238); }
    static QColor sky() { return QColor(56, 189, 248); }
    static QColor blue() { return QColor(59, 130, 246); }
    static QColor orange() { return QColor(251, 146, 60); }
    static QColor fuchsia() { return QColor(232, 121, 249); }
    static QColor indigo() { return QColor(129, 140, 248); }
    // The green of the usage dashboard's vCPU figures.
    static QColor emerald() { return QColor(52, 211, 153); }

    // The one road from a server or user text to an address the tabs open:
    // trimmed, no inner blank, "https://" added when there is no scheme, then
    // https with a host and without user or password. None otherwise.
    static std::optional<QUrl> httpsURL(const std::optional<QString>& text);

    // Asks the node's drawer to switch to `tab` (the open-drawer-tab event).
    static void open(const TabContext& ctx, DrawerTab tab);
    // Whether the node's tab list (Mesh counted as on) holds `tab`.
    static bool has(const TabContext& ctx, DrawerTab tab);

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

    // Copies text to the clipboard as plain text.
    static void copy(const QString& text);
    // Opens the address when httpsURL accepts it; false otherwise.
    static bool openAddress(const std::optional<QString>& text);
};
