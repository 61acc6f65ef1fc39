/*
 * Registers HTTP handlers that edit one shared DnsState in place: accounts own zones through
 * cfAccountId, and records are kept in a map keyed by zone id. A client connects an account first,
 * then adds zones under its id, then edits records under the account and zone ids together. A
 * handler checks its input before it changes a list, so a refused request leaves the lists as they
 * were. The state has to be loaded before the routes are installed, and it must outlive the
 * server's handlers, which hold references to it.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>

#include <algorithm>

// The Domains pane: the user's connected Cloudflare accounts, their zones and
// DNS records. GET "/cloudflare/status" is the service domains' route
// (DomainsRoutes), which lists these accounts as well. Every zone and record
// route checks that the zone belongs to the named account.
namespace lp {

namespace {


// A token the stand-in accepts: at least 20 characters without blanks, not
// starting with "bad". The token itself is never kept.
bool acceptable(const QString& token)
{
    // The length test is inclusive, so 20 characters pass and 19 do not. The prefix test is
    // case-sensitive.
    if (token.size() < 20 || token.startsWith(QLatin1String("bad")))
        return false;
    // isSpace also covers tabs and line breaks, so a token pasted with a trailing newline is
    // refused.
    return std::none_of(token.begin(), token.end(), [](QChar c) { return c.isSpace(); });
}

// Tests the shape of a name, not whether it is registered. The caller lower-cases the name first,
// and an empty name fails on length.
bool plausibleDomain(const QString& name)
{
    // The shortest name that passes has three characters, such as "a.b". "example" fails for lack
    // of a dot, and ".com" and "example." fail on their outer dots.
    if (name.size() < 3 || !name.contains(QLatin1Char('.')) || name.startsWith(QLatin1Char('.'))
        || name.endsWith(QLatin1Char('.')))
        return false;
    // isLetterOrNumber goes by Unicode, so letters outside ASCII pass, while underscores, slashes
    // and blanks do not.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

// Connecting an account (its token is checked, then forgotten) and
// disconnecting one.
void installAccountRoutes(RouteTable& t, State& state)
{
    // The handlers capture the object behind this reference, not the local name, so they still
    // work after this function returns, for as long as state lives.
    DnsState& dns = state.dns;
    t.post(QStringLiteral("/api/cloudflare/accounts"), [&dns](const Request& r, const Params&) {
        const QJsonObject body = r.json();
        const QJsonValue token = body.value(QStringLiteral("token"));
        // A missing, non-string or empty token is answered here, before acceptable() could report
        // it as a token that Cloudflare refused.
        if (!token.isString() || token.toString().isEmpty())
            return badRequest(QStringLiteral("An API token is required."));
        if (!acceptable(token.toString()))
            return badRequest(QStringLiteral("Cloudflare refused this token. Check that it allows Zone Read and DNS Edit."));
        // Numbers the display texts from the current list size: with two accounts connected, the
        // next is "Cloudflare account 3" with "acct3". Lookups go by the id from newId, not by
        // this number.
        const int n = int(dns.accounts.size()) + 1;
        const QString id = dns.newId("cfa-new-");
        // toString() gives an empty string for a missing or non-string label, so those cases take
        // the numbered default too.
        const QString label = body.value(QStringLiteral("label")).toString().isEmpty()
                                  ? QStringLiteral("Cloudflare account %1").arg(n)
                                  : body.value(QStringLiteral("label")).toString();
        const DnsAccount account{id,
                                 label,
                                 QStringLiteral("acct%1").arg(n),
                                 QStringLiteral("Account %1").arg(n),
                                 QStringLiteral("dns+%1@acme.example").arg(n),
                                 Stamp::nowSecs()};
        dns.accounts.append(account);
        const QString zoneId = dns.newId("zn-new-");
        // A connected account starts with one active zone. The zone carries the account's id,
        // which ties it to its owner, and its own copy of the label.
        dns.zones.append(DnsZone{zoneId, QStringLiteral("connected-%1.example").arg(n),
                                 QStringLiteral("active"), false, id, label});
        // Gives the zone an empty record list under its id, the same key that the record routes
        // pass to recordsOf.
        dns.records.insert(zoneId, {});
        return Reply::json(QJsonObject{{"account", account.toJson()}}, 201);
    });

    t.del(QStringLiteral("/api/cloudflare/accounts/{acct}"), [&dns](const Request&, const Params& p) {
        const qsizetype i = indexOfId(dns.accounts, p.at(0));
        if (i < 0)
            return notFound(QStringLiteral("Account not found"));
        dns.accounts.removeAt(i);
        // Zones go in the same request as their account, so none stays listed under an account
        // that is gone. The match uses the id from the path, so it does not depend on the account
        // entry removed just before.
        dns.zones.removeIf([&p](const DnsZone& z) { return z.cfAccountId == p.at(0); });
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// The zones of every account, and a zone added to one.
void installZoneRoutes(RouteTable& t, State& state)
{
    DnsState& dns = state.dns;
    t.get(QStringLiteral("/api/cloudflare/zones"), [&dns](const Request&, const Params&) {
        return Reply::json(QJsonObject{{"zones", dns.zonesJson()}});
    });

    t.post(QStringLiteral("/api/cloudflare/accounts/{acct}/zones"), [&dns](const Request& r, const Params& p) {
        const std::optional<DnsAccount> account = dns.account(p.at(0));
        if (!account)
            return notFound(QStringLiteral("Account not found"));
        // Lower-casing comes before both the shape test and the duplicate test, so "Example.COM"
        // and "example.com" count as one zone.
        const QString name = r.json().value(QStringLiteral("name")).toString().toLower();
        if (!plausibleDomain(name))
            return badRequest(QStringLiteral("Enter a registered domain such as example.com."));
        // Looks through the zones of all accounts, so a name can't be added under a second account
        // either. as_const keeps the loop from detaching Qt's implicitly shared list.
        for (const DnsZone& z : std::as_const(dns.zones))
            if (z.name == name)
                return badRequest(QStringLiteral("A zone for ") + name + QStringLiteral(" already exists."));
        const QString id = dns.newId("zn-new-");
        // A zone added by name starts as pending, unlike the active one that comes with a new
        // account.
        dns.zones.append(DnsZone{id, name, QStringLiteral("pending"), false, p.at(0), account->label});
        dns.records.insert(id, {});
        // The name servers are the same for each zone and appear just in this reply; they are not
        // handed to DnsZone.
        const QJsonArray ns{QStringLiteral("ada.ns.cloudflare.com"), QStringLiteral("kirk.ns.cloudflare.com")};
        return Reply::json(QJsonObject{{"zone", QJsonObject{{"id", id},
                                                           {"name", name},
                                                           {"status", "pending"},
                                                           {"name_servers", ns}}}},
                           201);
    });
}

// The records of a zone that belongs to the named account.
void installRecordRoutes(RouteTable& t, State& state)
{
    DnsState& dns = state.dns;
    const QString Z = QStringLiteral("/api/cloudflare/accounts/{acct}/zones/{zone}/dns");
    using ZoneHandler = std::function<Reply(const Request&, const DnsZone& zone, QList<DnsRecord>& records, const Params&)>;
    // Wraps a record handler so that it runs with its zone already found. The result captures h by
    // value because it is kept by the route table after this local lambda has gone.
    auto inZone = [&dns](ZoneHandler h) {
        return [&dns, h](const Request& r, const Params& p) {
            const std::optional<DnsZone> zone = dns.zone(p.at(0), p.at(1));
            if (!zone)
                return notFound(QStringLiteral("Zone not found"));
            // The handler gets the stored record list by reference, so append, assignment and
            // removeAt on it change the state directly. The zone is a local copy for reading.
            return h(r, *zone, dns.recordsOf(p.at(1)), p);
        };
    };

    t.get(Z, inZone([](const Request&, const DnsZone&, QList<DnsRecord>& records, const Params&) {
        return Reply::json(QJsonObject{{"records", DnsState::recordsJson(records)}});
    }));

    t.post(Z, inZone([&dns](const Request& r, const DnsZone& zone, QList<DnsRecord>& records, const Params&) {
        DnsRecord record;
        // check either returns the text of a refusal or fills record. The id passed is null
        // because a new record has none yet; the PUT handler passes the id of the record being
        // replaced.
        if (const auto refusal = dns.check(r.json(), zone, QString(), &record))
            return badRequest(*refusal);
        record.id = dns.newId("rec-new-");
        records.append(record);
        return Reply::json(QJsonObject{{"record", record.toJson()}}, 201);
    }));

    t.put(Z + QStringLiteral("/{rec}"), inZone([&dns](const Request& r, const DnsZone& zone, QList<DnsRecord>& records, const Params& p) {
        const qsizetype i = indexOfId(records, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Record not found"));
        DnsRecord record;
        if (const auto refusal = dns.check(r.json(), zone, p.at(2), &record))
            return badRequest(*refusal);
        record.id = p.at(2);
        // Replaces the whole entry with the newly filled record at the same index, so its place in
        // the list stays. The id was set from the path after check, so the request body can't
        // change it.
        records[i] = record;
        return Reply::json(QJsonObject{{"record", record.toJson()}});
    }));

    t.del(Z + QStringLiteral("/{rec}"), inZone([](const Request&, const DnsZone&, QList<DnsRecord>& records, const Params& p) {
        const qsizetype i = indexOfId(records, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Record not found"));
        records.removeAt(i);
        return Reply::json(QJsonObject{{"ok", true}});
    }));
}

} // namespace

void installDnsRoutes(Server& server, State& state)
{
    // Loading comes first, so no handler is registered before the accounts, zones and records are
    // in place.
    state.dns.load();
    RouteTable t(server, state);
    installAccountRoutes(t, state);
    installZoneRoutes(t, state);
    installRecordRoutes(t, state);
}

} // namespace lp
