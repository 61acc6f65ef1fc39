/*
 * Turns deployment records and the toolbar's filters into the strings, tones and choices the
 * Deployments tab shows. Filter feeds the list request through query() and the refresh loop
 * through key(); the rows that come back are judged by their status string and their isActive
 * flag, which together decide badge, action and comparison. No state is kept apart from one
 * constant list of tab names, so the functions need no order of calls. Absent values become a
 * dash, a fixed word or an empty result.
 */
#include "core/servicecore/SCDeploymentsModel.h"

#include "core/Fmt.h"
#include "core/Text.h"
#include "core/servicecore/SCRules.h"

#include <QSet>

namespace {

// Compares code units directly, so only ASCII digits and letters pass; QChar's own digit test
// would also accept digits of other scripts. compareURL() relies on this to keep characters such
// as '/' or '?' out of the path it builds.
bool isHex(const QString& s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

QString dashOr(const std::optional<qint64>& v) { return v ? QString::number(*v) : Fmt::dash(); }

} // namespace

const QStringList& SCDeploymentsModel::statusTabs()
{
    static const QStringList tabs{QStringLiteral("All"), QStringLiteral("Active"), QStringLiteral("Inactive"),
                                  QStringLiteral("Failed"), QStringLiteral("Queued")};
    return tabs;
}

// A filter at its default adds nothing: the tab Failed with the branch main gives
// limit=100&status=failed&branch=main. Each value the user sets goes through SCRules::q before it
// joins the string.
QString SCDeploymentsModel::Filter::query() const
{
    QString q = QStringLiteral("limit=100");
    const QString s = Text::trimHorizontal(search);
    if (!s.isEmpty())
        q += QStringLiteral("&search=") + SCRules::q(s);
    if (statusTab != QLatin1String("All"))
        q += QStringLiteral("&status=") + SCRules::q(statusTab.toLower());
    if (env != QLatin1String("all"))
        q += QStringLiteral("&environment=") + SCRules::q(env);
    if (branch != QLatin1String("all"))
        q += QStringLiteral("&branch=") + SCRules::q(branch);
    return q;
}

// Holds the search untrimmed, so a trailing space changes the key although query() stays the same.
// The tick gives a manual refresh a new key even when no filter changed.
QString SCDeploymentsModel::Filter::key() const
{
    const QChar bar = QLatin1Char('|');
    return search + bar + statusTab + bar + env + bar + branch + bar + QString::number(tick);
}

// The set answers whether a name was seen, the list keeps the order. Branches main, dev, main with
// old chosen give old, main, dev. A chosen branch found only past the first MenuDeployments
// entries is put in front the same way.
QStringList SCDeploymentsModel::branches(const QList<SCDeployment>& list, const QString& chosen)
{
    QStringList out;
    QSet<QString> seen;
    for (const SCDeployment& d : list.mid(0, MenuDeployments)) {
        if (!d.branch || seen.contains(*d.branch))
            continue;
        seen.insert(*d.branch);
        out.append(*d.branch);
    }
    if (chosen != QLatin1String("all") && !seen.contains(chosen))
        out.prepend(chosen);
    return out;
}

// The arrow alone carries the sign: -3.5 gets the down arrow and the text of 3.5. Zero counts as a
// rise.
QString SCDeploymentsModel::trend(double pct)
{
    const QString arrow = pct >= 0 ? QStringLiteral("↑") : QStringLiteral("↓");
    return arrow + QLatin1Char(' ') + SCRules::num(std::abs(pct)) + QStringLiteral("% vs last 7d");
}

QList<SCTile> SCDeploymentsModel::tiles(const std::optional<SCDeploySummary>& summary)
{
    // A missing summary is treated as an empty one, so the tiles below need a fallback only for
    // each absent figure.
    const SCDeploySummary s = summary.value_or(SCDeploySummary{});
    QList<SCTile> t;
    t.append({QStringLiteral("Total Deployments"), dashOr(s.total),
              s.trendPct ? trend(*s.trendPct) : QStringLiteral("all time"), QStringLiteral("paperplane"), Tone::Sky,
              std::nullopt, Tone::Ok});
    t.append({QStringLiteral("Successful Releases"), dashOr(s.successful),
              s.successRate ? SCRules::num(s.successRate) + QStringLiteral("% success rate") : QString(),
              QStringLiteral("checkmark.circle"), Tone::Ok, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("Avg Deploy Time"), SCRules::dur(s.avgDeploySec), QStringLiteral("successful builds"),
              QStringLiteral("clock"), Tone::Warn, std::nullopt, Tone::Ok});
    // Reads 1 or 0 from the presence of a release id; it is not a count taken from the summary.
    t.append({QStringLiteral("Active Release"), s.activeReleaseId ? QStringLiteral("1") : QStringLiteral("0"),
              QStringLiteral("currently live"), QStringLiteral("waveform.path.ecg"), Tone::Violet, std::nullopt,
              Tone::Ok});
    t.append({QStringLiteral("Rollback Ready"), dashOr(s.rollbackReadyCount), QStringLiteral("ready to rollback"),
              QStringLiteral("arrow.counterclockwise"), Tone::Cyan, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("Branch Previews"), dashOr(s.branchPreviews), QStringLiteral("live previews"),
              QStringLiteral("arrow.triangle.branch"), Tone::Fuchsia, std::nullopt, Tone::Ok});
    return t;
}

QString SCDeploymentsModel::shortHash(const std::optional<QString>& hash)
{
    return hash ? hash->left(7) : Fmt::dash();
}

QString SCDeploymentsModel::firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return end < 0 ? text : text.left(end);
}

QString SCDeploymentsModel::shownLine(const QString& text)
{
    // A line break past the slice's end changes nothing: the slice ends first.
    const qsizetype end = QStringView(text).left(Text::ShownEnd + 1).indexOf(QLatin1Char('\n'));
    return Text::shownSlice(end < 0 ? text : text.left(end));
}

// Only a missing message becomes "Deployment"; one that is present but empty stays empty.
QString SCDeploymentsModel::messageLine(const SCDeployment& d)
{
    return firstLine(d.commitMessage.value_or(QStringLiteral("Deployment")));
}

std::optional<SCDeployment> SCDeploymentsModel::active(const QList<SCDeployment>& list)
{
    for (const SCDeployment& d : list)
        if (isActive(d))
            return d;
    return std::nullopt;
}

bool SCDeploymentsModel::isFailed(const SCDeployment& d)
{
    const QString s = d.status.value_or(QString());
    return s == QLatin1String("failed") || s == QLatin1String("error");
}

SCDeploymentsModel::Badge SCDeploymentsModel::badge(const SCDeployment& d)
{
    if (SCRules::isInProgress(d.status))
        return {*d.status, Tone::Warn};
    if (isActive(d))
        return {QStringLiteral("Active"), Tone::Ok};
    if (isFailed(d))
        return {QStringLiteral("Failed"), Tone::Bad};
    return {QStringLiteral("Inactive"), Tone::Faint};
}

// Rolling back needs a successful deployment that is not the live one. Compare is the fallback for
// the rest, such as the live successful one, a running one or one without a status.
SCDeploymentsModel::RowAction SCDeploymentsModel::action(const SCDeployment& d)
{
    if (isSuccess(d) && !isActive(d))
        return RowAction::rollBack;
    if (isFailed(d))
        return RowAction::rerun;
    return RowAction::compare;
}

// A stage is done when its timing is present, so a time of 0 counts as done and a missing one
// shows a dash. Live has no timing and is always done.
QList<SCDeploymentsModel::Stage> SCDeploymentsModel::pipeline(const std::optional<SCStages>& stages)
{
    const SCStages s = stages.value_or(SCStages{});
    auto stage = [](const char* name, const std::optional<double>& t) {
        return Stage{QString::fromLatin1(name), t ? SCRules::dur(t) : Fmt::dash(), t.has_value()};
    };
    return {stage("Clone", s.clone), stage("Build", s.build), stage("Release", s.release),
            stage("Health Check", s.health), Stage{QStringLiteral("Live"), QStringLiteral(" "), true}};
}

// The short hash stands in for a missing message only while loading; logTitleLoaded() has no such
// step.
QString SCDeploymentsModel::logTitleLoading(const SCDeployment& d)
{
    if (d.commitMessage)
        return *d.commitMessage;
    if (d.commitHash)
        return d.commitHash->left(7);
    return QStringLiteral("Deployment");
}

QString SCDeploymentsModel::logTitleLoaded(const SCDeployment& d)
{
    return d.commitMessage.value_or(QStringLiteral("Deployment"));
}

// A build log that is present wins even when it is empty; the error is read only without one.
QString SCDeploymentsModel::logText(const SCDeploymentDetail& detail)
{
    if (detail.deployment.buildLog)
        return *detail.deployment.buildLog;
    if (detail.deployment.error)
        return *detail.deployment.error;
    return QStringLiteral("No logs.");
}

std::optional<QUrl> SCDeploymentsModel::compareURL(const std::optional<QString>& repoUrl,
                                                   const QList<SCDeployment>& list, const SCDeployment& d)
{
    QString repo = Text::trimSpaceTab(repoUrl.value_or(QString()));
    // The suffix goes first, then the slashes: both o/r.git and o/r/ become o/r, so "/compare/"
    // joins with a single slash.
    if (repo.endsWith(QLatin1String(".git")))
        repo.chop(4);
    while (repo.endsWith(QLatin1Char('/')))
        repo.chop(1);
    const std::optional<SCDeployment> live = active(list);
    const std::optional<QString> liveHash = live ? live->commitHash : std::nullopt;
    // A comparison needs a repository and two different hashes. Live abc1234 and d def5678 give
    // /compare/abc1234...def5678, with the live release as the base.
    if (repo.isEmpty() || !d.commitHash || !liveHash || *liveHash == *d.commitHash || !isHex(*d.commitHash) ||
        !isHex(*liveHash))
        return std::nullopt;
    // httpsURL refuses a user name or password (an SSH form such as
    // git@host:owner/repo among them), so neither ever reaches the browser.
    return SCRules::httpsURL(repo + QStringLiteral("/compare/") + *liveHash + QStringLiteral("...") + *d.commitHash);
}
