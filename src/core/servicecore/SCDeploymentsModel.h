#pragma once

#include "core/Tone.h"
#include "core/records/servicecore/SCDeploySummary.h"
#include "core/records/servicecore/SCDeployment.h"
#include "core/servicecore/SCTile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The pure rules of the Deployments tab: the list query and its loop key,
// the branch menu, the summary tiles, the pipeline stages, the row badge and
// action, the log titles and the compare address. No widgets, no requests.
class SCDeploymentsModel {
public:
    SCDeploymentsModel() = delete;

    // The filters of the toolbar, as the user set them.
    struct Filter {
        QString search;                            // exactly as typed
        QString statusTab = QStringLiteral("All"); // one of statusTabs()
        QString env = QStringLiteral("all");       // "all", "production", "staging"
        QString branch = QStringLiteral("all");    // a branch name or "all"
        qint64 tick = 0;                           // manual refreshes

        // "limit=100" and the filters that are set, in a fixed order.
        QString query() const;
        // What restarts the refresh loop when it changes.
        QString key() const;
    };

    static const QStringList& statusTabs();

    // The branch menu: the branches of the list in first-seen order, with the
    // chosen one in front when the list no longer holds it. The branches of
    // the first MenuDeployments deployments only (what the list query asks
    // for): a server that sends thousands does not make a menu of thousands.
    static constexpr int MenuDeployments = 100;
    static QStringList branches(const QList<SCDeployment>& list, const QString& chosen);

    // The six summary tiles; absent figures read "—" (Active Release "0").
    static QList<SCTile> tiles(const std::optional<SCDeploySummary>& summary);
    // "↑ 12% vs last 7d" / "↓ 3.50% vs last 7d".
    static QString trend(double pct);

    // First 7 characters of the hash (all of a shorter one), or "—".
    static QString shortHash(const std::optional<QString>& hash);
    // The first line of a text, whole: up to its first line break (the text
    // itself, not a copy, when it has none). What a label that elides keeps
    // for its tooltip and its copy.
    static QString firstLine(const QString& text);
    // The first line as a painted row shows it: cut to the slice a shown text
    // keeps (Text::shownSlice), so a text of megabytes is neither scanned nor
    // copied whole.
    static QString shownLine(const QString& text);
    // A deployment's message: the firstLine() of its commit message,
    // "Deployment" without one.
    static QString messageLine(const SCDeployment& d);
    // The first deployment of the list marked active, if any.
    static std::optional<SCDeployment> active(const QList<SCDeployment>& list);

    static bool isSuccess(const SCDeployment& d) { return d.status.value_or(QString()) == QLatin1String("success"); }
    static bool isFailed(const SCDeployment& d);
    static bool isActive(const SCDeployment& d) { return d.isActive == true; }

    struct Badge {
        QString text;
        Tone tone;
    };
    static Badge badge(const SCDeployment& d);

    enum class RowAction { rollBack, rerun, compare };
    static RowAction action(const SCDeployment& d);

    // One stage of the pipeline strip.
    struct Stage {
        QString name;
        QString second; // the timing, "—" when absent; " " for "Live"
        bool done = false;
        bool operator==(const Stage&) const = default;
    };
    static QList<Stage> pipeline(const std::optional<SCStages>& stages);

    // The build-log sheet's title while loading, and after a reply.
    static QString logTitleLoading(const SCDeployment& d);
    static QString logTitleLoaded(const SCDeployment& d);
    // The sheet's text for a detail reply.
    static QString logText(const SCDeploymentDetail& detail);

    // The comparison between the live release and `d` on the repository's
    // web pages; none when there is nothing to compare or the address is not
    // an https address without user name and password.
    static std::optional<QUrl> compareURL(const std::optional<QString>& repoUrl, const QList<SCDeployment>& list,
                                          const SCDeployment& d);
};
