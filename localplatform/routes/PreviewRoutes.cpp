/*
 * Serves a service's preview deployments from stored JSON: listing and creating them, acting on
 * one, and keeping their domains, variables and database choice. Two wrappers carry the shared
 * work: previewService finds the service's stored data, and onePreview, built on it, picks a
 * preview by number, hands the handler a copy and writes that copy back. Nothing here runs in the
 * background; a build finishes and an expired preview is marked deleted only when the list route
 * calls advance. Requests address a preview by PR number, while its id ties a changed copy to its
 * entry.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QJsonArray>
#include <algorithm>
#include <QRegularExpression>

// A service's PR Previews tab: the previews of pull requests and branches
// (list, import of open pull requests, branch deploy, create PR, merge,
// extend, redeploy, delete), their domains and environment, and the setting
// that says which database the previews use. The branch list is served by
// the service's configuration routes.
namespace lp {

namespace {

// A second chance for a sourceId that canvas.database does not find: a database in the given list
// counts when its id is equal. An empty list gives false.
bool hasDatabaseId(const QList<CanvasDatabase>& list, const QString& id)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const CanvasDatabase& d) { return d.id == id; });
}

// The preview with that PR number ("12"), or -1.
qsizetype indexOfNumber(const QJsonArray& list, const QString& number)
{
    // At most 15 digits, so toLongLong cannot overflow and the number is still exact as a double,
    // which is how the stored prNumber is read (exact up to 2^53, a 16-digit number). "12x", "+5"
    // and an empty text fail the pattern and give -1.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,15}$"));
    if (!digits.match(number).hasMatch())
        return -1;
    const qint64 n = number.toLongLong();
    // The first match in the list counts. An entry without a prNumber reads as 0.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (qint64(list.at(i).toObject().value(QStringLiteral("prNumber")).toDouble()) == n)
            return i;
    return -1;
}

// Puts its text under the error key directly, where other 404 answers in these routes go through
// notFound.
Reply missing(const QString& text) { return Reply::json(QJsonObject{{"error", text}}, 404); }

// A missing repoUrl reads as empty text, so a service without the key counts as having no
// repository.
bool isRepo(const QJsonObject& rec) { return !rec.value(QStringLiteral("repoUrl")).toString().isEmpty(); }

// Whether previews are switched on: the Settings switch when it was used,
// else the service's sample setting.
bool previewsOn(const State& state, const QString& key)
{
    const QJsonObject cfg = state.serviceConfig.configs.value(key);
    // The test is for the key and not for its value, so a switch set to false wins over a sample
    // setting of true.
    if (cfg.contains(QStringLiteral("prPreviewEnabled")))
        return cfg.value(QStringLiteral("prPreviewEnabled")).toBool();
    return state.servicecore.settings(key).value(QStringLiteral("prPreviewEnabled")).toBool();
}

// Statuses move on as the list is read: a build finishes after a few reads,
// and a preview past its expiry is deleted.
void advance(PreviewState& pv, QJsonArray& list)
{
    // One time for the whole pass, so the entries are judged against the same moment.
    const QDateTime now = pv.now();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject p = list.at(i).toObject();
        const QString status = p.value(QStringLiteral("status")).toString();
        // Counts list reads, not time. Starting from 2, the first read leaves 1 and the status
        // stays building; the second gets to 0, drops the counter and sets running. A building
        // preview without the counter stays building.
        if (status == QLatin1String("building") && p.contains(QStringLiteral("readsUntilRunning"))) {
            const int left = p.value(QStringLiteral("readsUntilRunning")).toInt() - 1;
            if (left <= 0) {
                p.remove(QStringLiteral("readsUntilRunning"));
                p.insert(QStringLiteral("status"), QStringLiteral("running"));
            } else {
                p.insert(QStringLiteral("readsUntilRunning"), left);
            }
        }
        const QDateTime expires = QDateTime::fromString(p.value(QStringLiteral("expiresAt")).toString(), Qt::ISODateWithMs);
        // The deletion waits five minutes past expiresAt: an expiry of 12:00:00 takes effect once
        // now is later than 12:05:00. status was read before the build step, so a preview that has
        // just become running can be marked deleted in the same pass. A missing or unreadable date
        // never expires.
        if (status != QLatin1String("deleted") && expires.isValid() && expires.addSecs(300) < now)
            p.insert(QStringLiteral("status"), QStringLiteral("deleted"));
        // p is a copy, so both steps above take effect only through this replace. The length stays
        // the same, which keeps the loop's bounds right.
        list.replace(i, p);
    }
}

// Converts into a new array and leaves the stored one alone. The order is kept, so previews that
// the routes below prepend come first in the reply.
QJsonArray publicList(const QJsonArray& list)
{
    QJsonArray out;
    for (const QJsonValue& v : list)
        out.append(PreviewState::publicPreview(v.toObject()));
    return out;
}

// Answers both the read and the change of the setting, so a client gets the same shape from
// either.
QJsonObject dbSetting(const State& state, const QString& ws, const PreviewState::Service& s, const QJsonObject& rec)
{
    QJsonArray dbs;
    for (const CanvasDatabase& db : state.canvas.databasesOf(ws)) {
        const QJsonObject d = db.toJson();
        // Only the id and the three fields named below are copied; whatever else toJson holds is
        // not passed on. A field that is absent is skipped, so the client does not get it as null.
        QJsonObject out{{"id", d.value(QStringLiteral("id"))}};
        for (const char* k : {"name", "slug", "dbType"})
            if (d.contains(QLatin1String(k)))
                out.insert(QLatin1String(k), d.value(QLatin1String(k)));
        dbs.append(out);
    }
    // Starts from a copy of the stored choice. The three keys added to it are worked out anew for
    // each reply and do not end up in s.db.
    QJsonObject out = s.db;
    out.insert(QStringLiteral("databases"), dbs);
    out.insert(QStringLiteral("pro"), state.serviceConfig.proWorkspaces.contains(ws));
    out.insert(QStringLiteral("supported"), isRepo(rec));
    return out;
}

// One to 128 characters, the first not a digit: DB_URL and _X pass, while 2FA, db and an empty key
// fail. The pattern is compiled once and shared by the two routes that write variables.
const QRegularExpression& envKey()
{
    static const QRegularExpression re(QStringLiteral("^[A-Z_][A-Z0-9_]{0,127}$"));
    return re;
}

// A route on a service's previews: the handler gets the service's previews
// and its canvas record (RouteTable::service has answered an unknown service
// with 404).
using PreviewServiceHandler =
    std::function<Reply(const Request&, PreviewState::Service&, const QJsonObject& rec, const Params&)>;
// The storage key is built from the first two path parameters, so a route using this must begin
// with workspace and service in that order. The handler gets the stored Service by reference, so
// its changes last without a write-back. rec is made for this one call, and changing the canvas
// service is not possible through it.
ServiceHandler previewService(PreviewState& pv, PreviewServiceHandler h)
{
    return [&pv, h = std::move(h)](const Request& r, const Params& p, const CanvasService& svc) {
        const QJsonObject rec = svc.toJson();
        return h(r, pv.of(ServiceCoreState::key(p.at(0), p.at(1)), rec), rec, p);
    };
}

// A route on one preview, by PR number: 404 {"error"} for an unknown one.
// The handler changes its copy of the preview, which is written back.
using OnePreviewHandler = std::function<Reply(const Request&, PreviewState::Service&, QJsonObject& preview,
                                              const QJsonObject& rec, const Params&)>;
// Expects the PR number as the third path parameter. An id that follows it, as in the domain and
// variable routes, is therefore p.at(3).
ServiceHandler onePreview(PreviewState& pv, OnePreviewHandler h)
{
    return previewService(pv, [h = std::move(h)](const Request& r, PreviewState::Service& s, const QJsonObject& rec,
                                                 const Params& p) {
        const qsizetype i = indexOfNumber(s.previews, p.at(2));
        if (i < 0)
            return missing(QStringLiteral("Preview not found"));
        QJsonObject one = s.previews.at(i).toObject();
        // The write-back below happens whatever the reply says, so a handler must finish its
        // checks before it changes one: an edit followed by a refusal would still be stored. It
        // must also leave the id alone, because the entry is found again by it.
        const Reply reply = h(r, s, one, rec, p);
        // The handler may have removed or reordered previews; write back by id.
        const qsizetype j = indexOfId(s.previews, one.value(QStringLiteral("id")).toString());
        // An entry the handler has taken out of the list is not brought back.
        if (j >= 0)
            s.previews.replace(j, one);
        return reply;
    });
}

// The previews of a service: the list, the import of open pull requests, a
// branch deployed as a preview and a pull request opened from one.
void installPreviewListRoutes(RouteTable& t, State& state)
{
    PreviewState& pv = state.previews;
    const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");

    t.service("GET", S + QStringLiteral("/previews"),
              previewService(pv, [&pv](const Request&, PreviewState::Service& s, const QJsonObject&, const Params&) {
                  // The one call that moves statuses on. The other routes see a preview as the
                  // last list read left it, so one past its expiry still counts as live until the
                  // list is read again.
                  advance(pv, s.previews);
                  return Reply::json(QJsonObject{{"previews", publicList(s.previews)}});
              }));

    t.service("POST", S + QStringLiteral("/previews/sync"),
              previewService(pv, [&state, &pv](const Request&, PreviewState::Service& s, const QJsonObject& rec, const Params& p) {
                  if (!previewsOn(state, ServiceCoreState::key(p.at(0), p.at(1))))
                      return badRequest(QStringLiteral("PR previews are off for this service."));
                  // Taken before the list is emptied, because the reply still needs the count.
                  const int n = int(s.unimported.size());
                  if (n == 0)
                      return Reply::json(QJsonObject{{"message", "Every open pull request already has a preview."}});
                  for (const QJsonValue& v : s.unimported) {
                      const QJsonObject pr = v.toObject();
                      const qint64 number = qint64(pr.value(QStringLiteral("prNumber")).toDouble());
                      QJsonObject made = pv.newPreview(number, pr.value(QStringLiteral("prBranch")).toString(), rec);
                      // Title, base branch and address of the pull request are added to what
                      // newPreview made. prUrl matters beyond display: merge insists on it, and
                      // create-pr passes over a preview that has one.
                      made.insert(QStringLiteral("prTitle"), pr.value(QStringLiteral("prTitle")));
                      made.insert(QStringLiteral("baseBranch"), pr.value(QStringLiteral("baseBranch")));
                      made.insert(QStringLiteral("prUrl"), QStringLiteral("%1/pull/%2")
                                                               .arg(rec.value(QStringLiteral("repoUrl")).toString())
                                                               .arg(number));
                      // Each one goes to the front, so pull requests 7 and 9, waiting in that
                      // order, end up as 9, 7 ahead of the older previews.
                      s.previews.prepend(made);
                  }
                  // Emptied so that a second sync takes the early answer above and does not import
                  // the same pull requests again.
                  s.unimported = QJsonArray();
                  return Reply::json(QJsonObject{
                      {"message", n == 1 ? QStringLiteral("Imported 1 pull request")
                                         : QStringLiteral("Imported %1 pull requests").arg(n)}});
              }));

    t.service("POST", S + QStringLiteral("/previews/branch"),
              previewService(pv, [&state, &pv](const Request& r, PreviewState::Service& s, const QJsonObject& rec, const Params& p) {
                  Body body(r);
                  const QString branch = body.text(QStringLiteral("branch"), QStringLiteral("branch is required."));
                  if (!body.ok())
                      return body.refusal();
                  // The order of these tests decides which answer a request gets that fails
                  // several: no repository, previews off, unknown branch, then an existing
                  // preview.
                  if (!isRepo(rec))
                      return badRequest(QStringLiteral("Previews need a connected Git repository."));
                  if (!previewsOn(state, ServiceCoreState::key(p.at(0), p.at(1))))
                      return badRequest(QStringLiteral("PR previews are off for this service."));
                  // The branch names are one list in serviceConfig, not one per service, and the
                  // name has to match exactly.
                  if (!state.serviceConfig.branches.contains(branch))
                      return notFound(QStringLiteral("Branch %1 was not found in the repository.").arg(branch));
                  // A preview marked deleted stays in the list but does not stand in the way, so a
                  // branch can be deployed again after its merge.
                  for (const QJsonValue& v : s.previews) {
                      const QJsonObject o = v.toObject();
                      if (o.value(QStringLiteral("prBranch")).toString() == branch &&
                          o.value(QStringLiteral("status")).toString() != QLatin1String("deleted"))
                          return Reply::message(409, QStringLiteral("A preview of %1 already exists.").arg(branch));
                  }
                  // The counter is used and moved on in one step. It belongs to PreviewState and
                  // not to the service, so two services do not draw the same number from it.
                  s.previews.prepend(pv.newPreview(pv.nextBranchNumber++, branch, rec));
                  return Reply::json(QJsonObject{{"message", QStringLiteral("Deploying a preview of %1").arg(branch)}}, 201);
              }));

    t.service("POST", S + QStringLiteral("/previews/create-pr"),
              previewService(pv, [](const Request& r, PreviewState::Service& s, const QJsonObject& rec, const Params&) {
                  Body body(r);
                  const QString branch = body.text(QStringLiteral("branch"), QStringLiteral("branch is required."));
                  if (!body.ok())
                      return body.refusal();
                  qsizetype at = -1;
                  // Works out the number for the new pull request: one more than the highest in
                  // use, counting only previews numbered below 9000. With previews 12 and 9001 and
                  // an unimported 14, next goes from 1 to 13, skips 9001 and ends at 15. With no
                  // numbers at all it stays 1.
                  qint64 next = 1;
                  for (qsizetype i = 0; i < s.previews.size(); ++i) {
                      const QJsonObject o = s.previews.at(i).toObject();
                      const qint64 n = qint64(o.value(QStringLiteral("prNumber")).toDouble());
                      if (n < 9000)
                          next = std::max(next, n + 1);
                      // Takes the first preview of the branch that has no prUrl, since one with a
                      // prUrl already belongs to a pull request. The loop still runs on after a
                      // match, because next needs the whole list.
                      if (at < 0 && !o.contains(QStringLiteral("prUrl")) &&
                          o.value(QStringLiteral("prBranch")).toString() == branch)
                          at = i;
                  }
                  // Open pull requests that are not imported yet hold numbers too. Without this
                  // loop the new one could get a number that a later sync brings in again.
                  for (const QJsonValue& v : s.unimported)
                      next = std::max(next, qint64(v.toObject().value(QStringLiteral("prNumber")).toDouble()) + 1);
                  if (at < 0)
                      return missing(QStringLiteral("No branch preview of %1 to open a pull request from.").arg(branch));
                  // The entry is renumbered in place and keeps its id, but the number in its path
                  // changes: a preview reached as 9001 is found under 15 from now on. The prUrl
                  // makes it ready for merge and hides it from another create-pr for the same
                  // branch.
                  QJsonObject o = s.previews.at(at).toObject();
                  o.insert(QStringLiteral("prNumber"), next);
                  o.insert(QStringLiteral("prTitle"), branch);
                  o.insert(QStringLiteral("baseBranch"), QStringLiteral("main"));
                  o.insert(QStringLiteral("prUrl"),
                           QStringLiteral("%1/pull/%2").arg(rec.value(QStringLiteral("repoUrl")).toString()).arg(next));
                  s.previews.replace(at, o);
                  return Reply::json(QJsonObject{{"message", QStringLiteral("Opened PR #%1 from %2").arg(next).arg(branch)}});
              }));
}

// One preview: merge its pull request, keep it longer, redeploy, delete.
void installPreviewActionRoutes(RouteTable& t, State& state)
{
    PreviewState& pv = state.previews;
    const QString P = QStringLiteral("/api/projects/{ws}/services/{svc}/previews/{pr}");

    t.service("POST", P + QStringLiteral("/merge"),
              onePreview(pv, [](const Request& r, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params&) {
                  // A missing or non-text method reads as empty and fails the test below. The
                  // method is only checked; the three lead to the same result.
                  const QString method = r.json().value(QStringLiteral("method")).toString();
                  if (method != QLatin1String("merge") && method != QLatin1String("squash") &&
                      method != QLatin1String("rebase"))
                      return badRequest(QStringLiteral("method must be merge, squash or rebase."));
                  const qint64 n = qint64(o.value(QStringLiteral("prNumber")).toDouble());
                  // A preview without prUrl has to go through create-pr first. This is tested
                  // before the status, so a deleted preview without a pull request gets this
                  // answer and not the 409.
                  if (!o.contains(QStringLiteral("prUrl")))
                      return badRequest(QStringLiteral("This preview has no pull request to merge."));
                  if (o.value(QStringLiteral("status")).toString() == QLatin1String("deleted"))
                      return Reply::message(409, QStringLiteral("PR #%1 is already closed.").arg(n));
                  // Merging marks the preview and leaves it in the list, unlike the DELETE route,
                  // so a second merge still finds it and gets the 409 above.
                  o.insert(QStringLiteral("status"), QStringLiteral("deleted"));
                  return Reply::json(QJsonObject{
                      {"message", QStringLiteral("Merged PR #%1 into %2")
                                      .arg(n)
                                      .arg(o.value(QStringLiteral("baseBranch")).toString(QStringLiteral("main")))}});
              }));

    t.service("POST", P + QStringLiteral("/extend"),
              onePreview(pv, [&pv](const Request&, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params&) {
                  if (o.value(QStringLiteral("status")).toString() == QLatin1String("deleted"))
                      return Reply::message(409, QStringLiteral("A deleted preview cannot be extended."));
                  // The extra day counts from the later of expiry and now. An expiry 6 hours ahead
                  // becomes 30 hours ahead; one that passed 3 minutes ago, or cannot be read,
                  // becomes now plus one day. Without the reset, a preview expired for more than a
                  // day would still be expired afterwards.
                  QDateTime at = QDateTime::fromString(o.value(QStringLiteral("expiresAt")).toString(), Qt::ISODateWithMs);
                  if (!at.isValid() || at < pv.now())
                      at = pv.now();
                  o.insert(QStringLiteral("expiresAt"), at.addDays(1).toString(Qt::ISODateWithMs));
                  return Reply::json(QJsonObject{{"message", QStringLiteral("Preview kept one more day")}});
              }));

    t.service("POST", P + QStringLiteral("/redeploy"),
              onePreview(pv, [&state](const Request&, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params& p) {
                  // Asked for the whole service, not for the preview, and before o is changed,
                  // because onePreview stores the copy even when the reply is a refusal.
                  if (state.servicecore.noFunds(ServiceCoreState::key(p.at(0), p.at(1))))
                      return Reply::message(402, QStringLiteral("Your balance is too low to redeploy this preview."));
                  // Sets up the countdown that advance works through: the next list read still
                  // shows building, the one after it running. A counter left from an earlier
                  // redeploy is overwritten, so the count starts again.
                  o.insert(QStringLiteral("status"), QStringLiteral("building"));
                  o.insert(QStringLiteral("readsUntilRunning"), 2);
                  return Reply::json(QJsonObject{
                      {"message", QStringLiteral("Redeploying PR #%1").arg(qint64(o.value(QStringLiteral("prNumber")).toDouble()))}});
              }));

    // Built on previewService, since the entry goes away and there is no copy to write back. The
    // record is removed whatever its status, where a merge only marks it.
    t.service("DELETE", P,
              previewService(pv, [](const Request&, PreviewState::Service& s, const QJsonObject&, const Params& p) {
                  const qsizetype i = indexOfNumber(s.previews, p.at(2));
                  if (i < 0)
                      return missing(QStringLiteral("Preview not found"));
                  s.previews.removeAt(i);
                  return Reply::json(QJsonObject{{"ok", true}});
              }));
}

// The database the previews of a service use.
void installPreviewDatabaseRoutes(RouteTable& t, State& state)
{
    PreviewState& pv = state.previews;
    const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");

    t.service("GET", S + QStringLiteral("/preview-db"),
              previewService(pv, [&state](const Request&, PreviewState::Service& s, const QJsonObject& rec, const Params& p) {
                  return Reply::json(dbSetting(state, p.at(0), s, rec));
              }));
    t.service("PUT", S + QStringLiteral("/preview-db"),
              previewService(pv, [&state](const Request& r, PreviewState::Service& s, const QJsonObject& rec, const Params& p) {
                  const QJsonObject body = r.json();
                  // Presence decides, not the value: a sourceId of null counts as sent, because
                  // null is how the source is cleared.
                  const bool mode = body.contains(QStringLiteral("mode"));
                  const bool source = body.contains(QStringLiteral("sourceId"));
                  // Equal flags mean that both or neither were sent, and both cases are refused,
                  // so a request changes one of the two and leaves the other as it is.
                  if (mode == source)
                      return badRequest(QStringLiteral("Send either mode or sourceId."));
                  if (!isRepo(rec))
                      return badRequest(QStringLiteral("This service has no previews to configure."));
                  if (mode) {
                      const QString m = body.value(QStringLiteral("mode")).toString();
                      if (m != QLatin1String("shared") && m != QLatin1String("readonly") && m != QLatin1String("clone"))
                          return badRequest(QStringLiteral("mode must be shared, readonly or clone."));
                      // The plan matters only for clone; shared and readonly are open to a
                      // workspace outside proWorkspaces as well. It is checked when the mode is
                      // chosen, before anything is stored.
                      if (m == QLatin1String("clone") && !state.serviceConfig.proWorkspaces.contains(p.at(0)))
                          return Reply::message(402, QStringLiteral("Own copies per PR are part of the Pro plan."));
                      s.db.insert(QStringLiteral("mode"), m);
                  } else {
                      const QJsonValue v = body.value(QStringLiteral("sourceId"));
                      // null removes the key instead of storing a null, so the setting is then as
                      // if no source had been chosen.
                      if (v.isNull()) {
                          s.db.remove(QStringLiteral("sourceId"));
                      } else if (!v.isString()) {
                          return badRequest(QStringLiteral("sourceId must be a database id or null."));
                      } else if (!state.canvas.database(p.at(0), v.toString())
                                 && !hasDatabaseId(state.canvas.databasesOf(p.at(0)), v.toString())) {
                          // Reached only when both lookups fail. Both are given the workspace from
                          // the path, so the id is looked for among that workspace's databases.
                          return notFound(QStringLiteral("Database not found"));
                      } else {
                          s.db.insert(QStringLiteral("sourceId"), v.toString());
                      }
                  }
                  // The refusals above come before a write, so this reply shows the setting as it
                  // is now stored, with the database list along with it.
                  return Reply::json(dbSetting(state, p.at(0), s, rec));
              }));
}

// A preview's domains.
void installPreviewDomainRoutes(RouteTable& t, PreviewState& pv)
{
    const QString P = QStringLiteral("/api/projects/{ws}/services/{svc}/previews/{pr}");

    t.service("GET", P + QStringLiteral("/domains"),
              onePreview(pv, [](const Request&, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params&) {
                  return Reply::json(QJsonObject{{"domains", o.value(QStringLiteral("domains")).toArray()}});
              }));
    t.service("POST", P + QStringLiteral("/domains"),
              onePreview(pv, [&pv](const Request& r, PreviewState::Service&, QJsonObject& o, const QJsonObject& rec, const Params&) {
                  Body body(r);
                  const qint64 port = body.integer(QStringLiteral("port"), QStringLiteral("port must be a whole number."));
                  if (!body.ok())
                      return body.refusal();
                  // integer settles the type and this the range: 65535 is the highest TCP port,
                  // and 0 cannot be served on.
                  if (port < 1 || port > 65535)
                      return badRequest(QStringLiteral("Port must be between 1 and 65535."));
                  const QJsonValue nameValue = r.json().value(QStringLiteral("name"));
                  // The name may be left out, but null is not the same as absent and is refused.
                  if (!nameValue.isUndefined() && !nameValue.isString())
                      return badRequest(QStringLiteral("name must be text."));
                  // An absent name and one made only of blanks both end up empty here, and then no
                  // name is stored.
                  const QString name = nameValue.toString().trimmed();
                  QJsonArray domains = o.value(QStringLiteral("domains")).toArray();
                  // Counts the whole array, so a main domain in it takes one of the five places.
                  if (domains.size() >= 5)
                      return badRequest(QStringLiteral("A preview can have at most 5 domains."));
                  // One domain per port. This also keeps the generated names apart, because number
                  // and slug are the same for the domains added to a preview.
                  for (const QJsonValue& v : domains)
                      if (qint64(v.toObject().value(QStringLiteral("port")).toDouble()) == port)
                          return Reply::message(409, QStringLiteral("Port %1 already has a domain.").arg(port));
                  const qint64 n = qint64(o.value(QStringLiteral("prNumber")).toDouble());
                  // PR 12 on port 3000 of a service with the slug shop gets a domain that starts
                  // with pr-12-3000-shop. The text is stored and not worked out per reply, so it
                  // keeps the number the preview has at this moment.
                  QJsonObject d{{"id", pv.newId("pvd-")},
                                {"domain", QStringLiteral("pr-%1-%2-%3.bremlo.app")
                                               .arg(n)
                                               .arg(port)
                                               .arg(rec.value(QStringLiteral("slug")).toString())},
                                {"port", port}};
                  // A longer name is cut to 60 characters and not refused.
                  if (!name.isEmpty())
                      d.insert(QStringLiteral("name"), name.left(60));
                  domains.append(d);
                  // domains is a copy of the preview's array. It has to go back into o, which
                  // onePreview then stores.
                  o.insert(QStringLiteral("domains"), domains);
                  return Reply::json(QJsonObject{{"domain", d}}, 201);
              }));
    t.service("DELETE", P + QStringLiteral("/domains/{id}"),
              onePreview(pv, [](const Request&, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params& p) {
                  QJsonArray domains = o.value(QStringLiteral("domains")).toArray();
                  const qsizetype i = indexOfId(domains, p.at(3));
                  if (i < 0)
                      return notFound(QStringLiteral("Domain not found"));
                  // Domains added by the route above carry no isMain, so they can be removed.
                  if (domains.at(i).toObject().value(QStringLiteral("isMain")).toBool())
                      return badRequest(QStringLiteral("The main domain of a preview cannot be removed."));
                  domains.removeAt(i);
                  o.insert(QStringLiteral("domains"), domains);
                  return Reply::json(QJsonObject{{"ok", true}});
              }));
}

// A preview's environment variables.
void installPreviewEnvRoutes(RouteTable& t, PreviewState& pv)
{
    const QString P = QStringLiteral("/api/projects/{ws}/services/{svc}/previews/{pr}");

    t.service("GET", P + QStringLiteral("/env"),
              onePreview(pv, [](const Request&, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params&) {
                  // The stored array holds secret values in full, so it must not go into a reply
                  // directly; publicEnv makes the form meant for the client.
                  return Reply::json(
                      QJsonObject{{"envVariables", PreviewState::publicEnv(o.value(QStringLiteral("env")).toArray())}});
              }));
    t.service("POST", P + QStringLiteral("/env"),
              onePreview(pv, [&pv](const Request& r, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params&) {
                  const QJsonObject b = r.json();
                  const QString key = b.value(QStringLiteral("key")).toString();
                  // A missing or non-text key reads as empty and is refused by the same pattern.
                  if (!envKey().match(key).hasMatch())
                      return badRequest(QStringLiteral("Keys use capital letters, digits and underscores."));
                  if (!b.value(QStringLiteral("value")).isString())
                      return badRequest(QStringLiteral("value must be text."));
                  // May be left out here, which means not secret. The PUT route below demands it
                  // for each entry.
                  const QJsonValue secret = b.value(QStringLiteral("isSecret"));
                  if (!secret.isUndefined() && !secret.isBool())
                      return badRequest(QStringLiteral("isSecret must be true or false."));
                  QJsonArray env = o.value(QStringLiteral("env")).toArray();
                  // Keys are unique within a preview. This route only adds, so an existing key is
                  // refused and not overwritten; a new value goes in through PUT.
                  for (const QJsonValue& v : env)
                      if (v.toObject().value(QStringLiteral("key")).toString() == key)
                          return Reply::message(409, QStringLiteral("%1 already exists.").arg(key));
                  QJsonObject e{{"id", pv.newId("pve-")}, {"key", key}, {"value", b.value(QStringLiteral("value"))}};
                  // Stored only when true, so a missing isSecret stands for false wherever the
                  // variable is read.
                  if (secret.toBool())
                      e.insert(QStringLiteral("isSecret"), true);
                  env.append(e);
                  o.insert(QStringLiteral("env"), env);
                  // publicEnv works on a list, so the single variable is wrapped and taken out
                  // again. The client thus gets a new secret in the same form as in the list.
                  return Reply::json(QJsonObject{{"envVariable", PreviewState::publicEnv({e}).at(0)}}, 201);
              }));
    // The whole set at once. A secret sent back with an empty value keeps
    // the value it has (the client never sees secret values).
    t.service("PUT", P + QStringLiteral("/env"),
              onePreview(pv, [&pv](const Request& r, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params&) {
                  const QJsonValue list = r.json().value(QStringLiteral("envVariables"));
                  if (!list.isArray())
                      return badRequest(QStringLiteral("envVariables must be a list."));
                  // The variables as they were, needed below for their ids and for secrets that
                  // are kept.
                  const QJsonArray old = o.value(QStringLiteral("env")).toArray();
                  // Gives an empty object for a key that is new, which the code below takes as not
                  // secret and without an id.
                  auto oldOf = [&old](const QString& key) {
                      for (const QJsonValue& v : old)
                          if (v.toObject().value(QStringLiteral("key")).toString() == key)
                              return v.toObject();
                      return QJsonObject();
                  };
                  // Built beside the stored set and put into o only at the end, so a refusal at
                  // entry 3 leaves the stored variables as they were even though entries 1 and 2
                  // were fine. Variables missing from the request are dropped, and an empty list
                  // clears them all.
                  QJsonArray env;
                  // Counted up before the checks, so the first entry is reported as 1.
                  int line = 0;
                  for (const QJsonValue& v : list.toArray()) {
                      ++line;
                      const QJsonObject e = v.toObject();
                      const QString key = e.value(QStringLiteral("key")).toString();
                      if (!v.isObject() || !envKey().match(key).hasMatch())
                          return badRequest(QStringLiteral("Entry %1: keys use capital letters, digits and underscores.").arg(line));
                      if (!e.value(QStringLiteral("value")).isString() || !e.value(QStringLiteral("isSecret")).isBool())
                          return badRequest(QStringLiteral("Entry %1: value must be text and isSecret true or false.").arg(line));
                      const QJsonObject before = oldOf(key);
                      QString value = e.value(QStringLiteral("value")).toString();
                      const bool secret = e.value(QStringLiteral("isSecret")).toBool();
                      // API_KEY stored as a secret with the value abc, and sent as a secret with
                      // an empty value, stays abc. The stored entry must be secret too: a plain
                      // variable that arrives empty, even when it is now marked secret, is stored
                      // empty.
                      if (secret && value.isEmpty() && before.value(QStringLiteral("isSecret")).toBool())
                          value = before.value(QStringLiteral("value")).toString();
                      // A key that stays keeps its id, so an id the client already holds still
                      // works with the DELETE route. Only a new key draws a fresh one.
                      QJsonObject out{{"id", before.isEmpty() ? pv.newId("pve-") : before.value(QStringLiteral("id"))},
                                      {"key", key},
                                      {"value", value}};
                      if (secret)
                          out.insert(QStringLiteral("isSecret"), true);
                      // A key sent twice: the later line wins, in the earlier one's place.
                      const qsizetype at = [&env, &key] {
                          for (qsizetype i = 0; i < env.size(); ++i)
                              if (env.at(i).toObject().value(QStringLiteral("key")).toString() == key)
                                  return i;
                          return qsizetype(-1);
                      }();
                      if (at >= 0) {
                          // For a new key sent twice, each line drew an id of its own; the first
                          // is kept, so place and id stay together and only value and isSecret
                          // come from the later line.
                          out.insert(QStringLiteral("id"), env.at(at).toObject().value(QStringLiteral("id")));
                          env.replace(at, out);
                      } else {
                          env.append(out);
                      }
                  }
                  o.insert(QStringLiteral("env"), env);
                  return Reply::json(QJsonObject{{"envVariables", PreviewState::publicEnv(env)}});
              }));
    t.service("DELETE", P + QStringLiteral("/env/{id}"),
              onePreview(pv, [](const Request&, PreviewState::Service&, QJsonObject& o, const QJsonObject&, const Params& p) {
                  QJsonArray env = o.value(QStringLiteral("env")).toArray();
                  const qsizetype i = indexOfId(env, p.at(3));
                  if (i < 0)
                      return notFound(QStringLiteral("Variable not found"));
                  // env is a copy, so the removal counts only once it is put back into o and
                  // onePreview has stored that.
                  env.removeAt(i);
                  o.insert(QStringLiteral("env"), env);
                  return Reply::json(QJsonObject{{"ok", true}});
              }));
}

} // namespace

void installPreviewRoutes(Server& server, State& state)
{
    // Loaded before the routes are registered, so no handler runs ahead of the data. The handlers
    // hold references into state, which therefore has to outlive them.
    state.previews.load();
    RouteTable t(server, state);
    installPreviewListRoutes(t, state);
    installPreviewActionRoutes(t, state);
    installPreviewDatabaseRoutes(t, state);
    // This group and the next work on previews alone, so they get that part of the state and not
    // the whole.
    installPreviewDomainRoutes(t, state.previews);
    installPreviewEnvRoutes(t, state.previews);
}

} // namespace lp
