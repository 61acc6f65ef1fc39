/*
 * Derives what the previews tab shows and sends from the preview records and the picker's input.
 * For a row, items() decides which buttons exist, expiry() gives the badge for a given time, and
 * request() turns a chosen action into a path, a body and the result texts. PreviewConfirm
 * supplies the wording of a question from its own copy of the preview. Nothing here sends a
 * request; the functions only return values or edit the list held in the model.
 */
#include "core/previews/PreviewsModel.h"

#include "core/Fmt.h"
#include "core/Text.h"
#include "core/paths/PreviewPaths.h"
#include "core/servicecore/SCDomainsModel.h"
#include "core/servicecore/SCRules.h"

QString PreviewConfirm::id() const
{
    switch (kind) {
    case Kind::createPR:
        return QStringLiteral("c") + preview.id;
    case Kind::merge:
        return QStringLiteral("m") + preview.id;
    case Kind::remove:
        break;
    }
    // Kind::remove leaves the switch and ends here, which also gives the function a result on
    // every path. The leading letter keeps two questions about one preview apart: id "42" gives
    // "m42" for a merge and "d42" for a delete.
    return QStringLiteral("d") + preview.id;
}

QString PreviewConfirm::title() const
{
    const QString n = QString::number(preview.prNumber);
    switch (kind) {
    case Kind::createPR:
        return QStringLiteral("Open a GitHub PR from \"") + preview.prBranch.value_or(QString()) + QStringLiteral("\"?");
    case Kind::merge:
        return QStringLiteral("Merge PR #") + n + QStringLiteral(" into the base branch?");
    case Kind::remove:
        break;
    }
    return QStringLiteral("Delete preview for PR #") + n + QStringLiteral("?");
}

QString PreviewConfirm::button() const
{
    switch (kind) {
    case Kind::createPR:
        return QStringLiteral("Create PR");
    case Kind::merge:
        return QStringLiteral("Merge");
    case Kind::remove:
        break;
    }
    return QStringLiteral("Delete");
}

Tone PreviewsModel::tone(const std::optional<QString>& status)
{
    // An absent status becomes an empty string, matches no name below and ends as Muted.
    const QString s = status.value_or(QString());
    if (s == QLatin1String("running"))
        return Tone::Ok;
    if (s == QLatin1String("building"))
        return Tone::Warn;
    if (s == QLatin1String("failed"))
        return Tone::Bad;
    if (s == QLatin1String("suspended"))
        return Tone::Orange;
    return Tone::Muted;
}

QString PreviewsModel::branchToDeploy() const { return Text::trimHorizontal(branchInput); }

// Tests the trimmed text, the same that branchToDeploy() returns, so a branch of blanks alone
// cannot be deployed.
bool PreviewsModel::canDeployBranch() const { return !branchDeploying && !branchToDeploy().isEmpty(); }

QString PreviewsModel::title(const SCPreview& p)
{
    // The presence of the address decides, not prNumber, so a branch preview is titled by its
    // branch whatever number it carries.
    if (p.prUrl)
        return QStringLiteral("PR #") + QString::number(p.prNumber);
    return QStringLiteral("Branch: ") + p.prBranch.value_or(QString());
}

QString PreviewsModel::badgeText(const SCPreview& p) { return p.status.value_or(QStringLiteral("unknown")); }

QString PreviewsModel::shortCommit(const QString& hash) { return hash.left(7); }

PreviewsModel::Items PreviewsModel::items(const SCPreview& p)
{
    Items i;
    // An absent optional equals no string. A preview without a status is therefore not running,
    // yet passes the "not deleted" test below and can be extended.
    const bool running = p.status == QStringLiteral("running");
    i.domains = running;
    i.extend = p.status != QStringLiteral("deleted");
    i.open = running && p.domain && SCRules::httpsURL(p.domain).has_value();
    // Viewing needs an address that httpsURL accepts, while merging needs only that one is
    // present; a pull request with a rejected address can still be merged.
    i.viewPr = p.prUrl && SCRules::httpsURL(p.prUrl).has_value();
    i.merge = p.prUrl.has_value();
    i.createPr = !p.prUrl.has_value();
    return i;
}

std::optional<PreviewsModel::Expiry> PreviewsModel::expiry(const std::optional<QString>& expiresAt, const QDateTime& now)
{
    const std::optional<QDateTime> at = Fmt::date(expiresAt);
    if (!at)
        return std::nullopt;
    const qint64 ms = now.msecsTo(*at);
    Expiry e;
    if (ms > 0) {
        // Division drops the remainder: 18,759,000 ms are 18,759 s, giving 5 hours, and the 759 s
        // left give 12 minutes. Under a minute the text reads "0h 0m".
        const qint64 s = ms / 1000;
        e.text = QStringLiteral("Deleted in %1h %2m").arg(s / 3600).arg((s % 3600) / 60);
    } else {
        e.text = QStringLiteral("Deleting…");
    }
    // The limit is 10,800,000 ms, and exactly three hours does not warn. A time already past is
    // negative, so "Deleting…" warns too.
    e.warn = ms < 3 * 3600 * 1000LL;
    // Whole seconds in UTC, then the local date and time.
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(at->toSecsSinceEpoch(), Qt::UTC);
    e.tooltip = QStringLiteral("Deleted automatically on ") + Fmt::stamp(whole.toString(Qt::ISODate)) +
                QStringLiteral(" unless extended");
    return e;
}

PreviewsModel::Request PreviewsModel::request(const ApiPath& base, Action action, const SCPreview& p)
{
    const ApiPath one = PreviewPaths::preview(base, p.prNumber);
    switch (action) {
    case Action::createPR:
        // Opening a pull request is addressed to the base path and names the branch in the body;
        // the other actions go to the path of the one preview.
        return {PreviewPaths::createPr(base),
                QJsonObject{{QStringLiteral("branch"), p.prBranch.value_or(QString())}},
                QStringLiteral("PR opened"), QStringLiteral("Failed to open PR")};
    case Action::merge:
        return {PreviewPaths::merge(one), QJsonObject{{QStringLiteral("method"), QStringLiteral("merge")}},
                QStringLiteral("PR merged"), QStringLiteral("Merge failed")};
    case Action::extend:
        // Extend and redeploy send no body and have no success text of their own.
        return {PreviewPaths::extend(one), std::nullopt, std::nullopt, QStringLiteral("Could not extend the preview")};
    case Action::redeploy:
        break;
    }
    return {PreviewPaths::redeploy(one), std::nullopt, std::nullopt, QStringLiteral("Failed to redeploy preview")};
}

std::optional<QString> PreviewsModel::failureText(const QString& errorText, const QString& fallback)
{
    return errorText.isEmpty() ? fallback : errorText;
}

void PreviewsModel::removePreview(qint64 prNumber)
{
    // Takes out each match, not just the first, since several previews may share a number.
    previews.removeIf([prNumber](const SCPreview& p) { return p.prNumber == prNumber; });
}
