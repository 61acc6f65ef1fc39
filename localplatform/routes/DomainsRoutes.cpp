/*
 * Serves the domains of a service from two JSON lists per service, generated port domains and
 * custom domains, and reports the Cloudflare connection. Requests pass through nested wrappers:
 * the route table finds the service, domainsService finds its lists, and customDomain finds one
 * entry by id. Handlers take a copy of an entry, change it and write it back, since JSON values
 * are copied out of their array. A custom domain starts as pending, becomes verified and then
 * active once a certificate is issued, and a Cloudflare record lets the first verification
 * succeed.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QJsonArray>
#include <QRegularExpression>

// A service's Domains tab: generated port domains (add, rename), custom
// domains (add, verify, Cloudflare record, certificate, remove) and the
// user's Cloudflare connection.
namespace lp {

namespace {

// Looks in both lists of one service, so a port domain and a custom domain can't share a name
// there. Other services are not searched. Case is ignored, as it is in host names.
bool hasDomain(const DomainsState::Lists& l, const QString& domain)
{
    for (const QJsonArray* list : {&l.custom, &l.ports})
        for (const QJsonValue& v : *list)
            if (v.toObject().value(QStringLiteral("domain")).toString().compare(domain, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Tells whether a domain has got past the DNS check. The later certificate states count as
// verified as well, while a missing status reads as pending and "error" as not verified.
bool isVerified(const QJsonObject& d)
{
    const QString s = d.value(QStringLiteral("status")).toString(QStringLiteral("pending"));
    return s == QLatin1String("verified") || s == QLatin1String("ssl_pending") || s == QLatin1String("active");
}

// A JSON number that is a whole number in the int range.
std::optional<int> wholeInt(const QJsonValue& v)
{
    // Refuses undefined, null and numeric strings, so "8080" in quotes is not a port while 8080
    // is.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The floor comparison turns away fractions such as 80.5. The range test has to come before
    // the cast, because converting a double that doesn't fit into an int is undefined behaviour in
    // C++.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return int(d);
}

// Turns free text into the first part of a host name: "My App!" becomes "my-app-" in the loop and
// "my-app" after the trim. Text without a usable character gives an empty string, which the caller
// has to replace.
QString label(const QString& text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        // Compares with ASCII ranges instead of isLetter, so accented letters count as separators:
        // "Café 2" gives "caf-2". A run of separators yields one hyphen, and leading ones yield
        // none.
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    // A host name label may have 63 characters, so a cut at 40 leaves room for the "-2" style
    // counter that the caller may add.
    return out.left(40);
}

// A route on a service's domains: the handler gets the service's lists and
// its canvas record (RouteTable::service has answered an unknown service with
// 404).
using DomainsServiceHandler =
    std::function<Reply(const Request&, DomainsState::Lists&, const QJsonObject& rec, const Params&)>;
// Adapts a domains handler to the form that RouteTable::service takes. The state is captured by
// reference and must outlive the route, while the handler is moved in and owned by the result.
ServiceHandler domainsService(DomainsState& dom, DomainsServiceHandler h)
{
    return [&dom, h = std::move(h)](const Request& r, const Params& p, const CanvasService& svc) {
        const QJsonObject rec = svc.toJson();
        // Workspace and service ids together form the key of the lists. The handler receives the
        // lists by reference, so its edits are made in the state itself.
        return h(r, dom.of(ServiceCoreState::key(p.at(0), p.at(1)), rec), rec, p);
    };
}

// A custom-domain route: 404 for an unknown id, else the handler with the
// domain's index in the service's custom domains.
using CustomDomainHandler = std::function<Reply(const Request&, DomainsState::Lists&, qsizetype, const QJsonObject& rec)>;
// Adds the lookup of one custom domain on top of domainsService. The domain's id is read as the
// third path parameter, so a route using this needs exactly {ws}, {svc} and {id} in that order.
ServiceHandler customDomain(DomainsState& dom, CustomDomainHandler h)
{
    return domainsService(dom, [h = std::move(h)](const Request& r, DomainsState::Lists& l, const QJsonObject& rec,
                                                  const Params& p) {
        // The index holds for this request alone; a later removal shifts the entries behind it.
        const qsizetype i = indexOfId(l.custom, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Domain not found"));
        return h(r, l, i, rec);
    });
}

// The user's Cloudflare connection, read by a service's Domains tab
// ("connected") and by the Domains pane (the accounts, kept by DnsState).
void installCloudflareStatusRoutes(RouteTable& t, State& state)
{
    DomainsState& dom = state.domains;
    t.get(QStringLiteral("/api/cloudflare/status"), [&dom, &state](const Request&, const Params&) {
        const QJsonArray accounts = state.dns.accountsJson();
        // Needs both the flag and at least one account, so removing the last account in the
        // Domains pane also turns "connected" off here.
        return Reply::json(QJsonObject{{"connected", dom.cloudflareConnected && !accounts.isEmpty()},
                                       {"count", accounts.size()},
                                       {"accounts", accounts}});
    });
}

// A service's generated port domains: the list, a new one, a rename.
void installPortDomainRoutes(RouteTable& t, DomainsState& dom)
{
    const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");

    t.service("GET", S + QStringLiteral("/port-domains"),
              domainsService(dom, [](const Request&, DomainsState::Lists& l, const QJsonObject&, const Params&) {
                  return Reply::json(QJsonObject{{"domains", l.ports}});
              }));

    t.service("POST", S + QStringLiteral("/port-domains"),
              domainsService(dom, [&dom](const Request& r, DomainsState::Lists& l, const QJsonObject& rec, const Params& p) {
                  const QJsonObject body = r.json();
                  // A missing port arrives as an undefined value, which wholeInt refuses, so it
                  // gets the "must be a number" answer instead of the range message.
                  const auto port = wholeInt(body.value(QStringLiteral("port")));
                  if (!port)
                      return Reply::message(400, QStringLiteral("port must be a number"));
                  if (*port < 1 || *port > 65535)
                      return Reply::message(400, QStringLiteral("Port must be between 1 and 65535"));
                  if (l.ports.size() >= DomainsState::portLimit)
                      return Reply::message(400, QStringLiteral("Port domain limit reached (5 per service)"));
                  const QJsonValue nameValue = body.value(QStringLiteral("name"));
                  // The name may be left out, but an explicit null is neither undefined nor a
                  // string and is refused.
                  if (!nameValue.isUndefined() && !nameValue.isString())
                      return Reply::message(400, QStringLiteral("name must be a string"));
                  const QString name = nameValue.toString();
                  QString base = label(name);
                  // Reached when no name was sent or when label() found nothing usable, as with
                  // "!!!". A service with slug "api" and port 8080 then gets "api-8080"; without a
                  // slug, the service id from the path takes its place.
                  if (base.isEmpty())
                      base = rec.value(QStringLiteral("slug")).toString(p.at(1)) + QLatin1Char('-') +
                             QString::number(*port);
                  QString domain = base + QLatin1Char('.') + DomainsState::suffix();
                  // Counts up until the name is free within this service: if "web" and "web-2" are
                  // taken, the result is "web-3". The loop ends because the lists are finite.
                  for (int n = 2; hasDomain(l, domain); ++n)
                      domain = base + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + DomainsState::suffix();
                  QJsonObject d{{"id", dom.newId("pd-")}, {"domain", domain}, {"port", *port}};
                  // Keeps the name as it was typed, not its label form, and leaves the key out
                  // when there is none.
                  if (!name.isEmpty())
                      d.insert(QStringLiteral("name"), name);
                  l.ports.append(d);
                  return Reply::json(QJsonObject{{"message", "Domain added"}, {"domain", d}}, 201);
              }));

    t.service("PUT", S + QStringLiteral("/port-domains/{id}/rename"),
              domainsService(dom, [](const Request& r, DomainsState::Lists& l, const QJsonObject&, const Params& p) {
                  const qsizetype i = indexOfId(l.ports, p.at(2));
                  if (i < 0)
                      return notFound(QStringLiteral("Port domain not found"));
                  const QJsonValue v = r.json().value(QStringLiteral("prefix"));
                  if (!v.isString())
                      return Reply::json(QJsonObject{{"error", "prefix is required"}}, 400);
                  const QString prefix = v.toString();
                  // Allows 1 to 63 characters: one letter or digit, then optionally up to 61 more
                  // with hyphens and a closing letter or digit. Being static, the pattern is built
                  // once and not per request.
                  static const QRegularExpression ok(QStringLiteral("^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"));
                  if (!ok.match(prefix).hasMatch())
                      return Reply::message(
                          400, QStringLiteral("A subdomain may hold only lowercase letters, digits and hyphens"));
                  QJsonObject d = l.ports.at(i).toObject();
                  const QString old = d.value(QStringLiteral("domain")).toString();
                  const qsizetype dot = old.indexOf(QLatin1Char('.'));
                  // Swaps the first label and keeps the rest from the first dot on: prefix "shop"
                  // turns "web.x.example" into "shop.x.example". If the old name has no dot, the
                  // prefix becomes the whole name.
                  const QString domain = prefix + (dot < 0 ? QString() : old.mid(dot));
                  // The comparison with the old name lets a rename to the current name succeed;
                  // hasDomain would otherwise find the entry itself and answer 409.
                  if (domain != old && hasDomain(l, domain))
                      return Reply::message(409, QStringLiteral("That subdomain is already taken"));
                  d.insert(QStringLiteral("domain"), domain);
                  // at() returned a copy, so the change takes effect only with this write-back.
                  // Id, port and display name stay as they were.
                  l.ports.replace(i, d);
                  return Reply::json(QJsonObject{{"message", "Domain updated"}, {"domain", domain}});
              }));
}

// A service's custom domains: the list, a new one, its verification,
// certificate and Cloudflare record, and its removal.
void installCustomDomainRoutes(RouteTable& t, DomainsState& dom)
{
    const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");

    t.service("GET", S + QStringLiteral("/domains"),
              domainsService(dom, [](const Request&, DomainsState::Lists& l, const QJsonObject&, const Params&) {
                  QJsonArray out;
                  // Entries go through publicCustom, as in the reply to an added domain, and are
                  // not returned in their stored form.
                  for (const QJsonValue& v : l.custom)
                      out.append(DomainsState::publicCustom(v.toObject()));
                  return Reply::json(QJsonObject{{"domains", out}});
              }));

    t.service("POST", S + QStringLiteral("/domains"),
              domainsService(dom, [&dom](const Request& r, DomainsState::Lists& l, const QJsonObject& rec, const Params& p) {
                  const QJsonObject body = r.json();
                  const QJsonValue dv = body.value(QStringLiteral("domain"));
                  // Trimming serves just this emptiness test. The text is used untrimmed below, so
                  // a name with a leading blank fails the host pattern.
                  if (!dv.isString() || dv.toString().trimmed().isEmpty())
                      return Reply::json(QJsonObject{{"error", "domain is required"}}, 400);
                  const QString domain = dv.toString();
                  static const QRegularExpression host(
                      QStringLiteral("^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,63}$"));
                  if (!host.match(domain).hasMatch())
                      return Reply::message(400, QStringLiteral("Enter a host name such as app.example.com "
                                                                "(lowercase, no scheme or path)"));
                  // The added dot limits the match to real subdomains: with a suffix of x.example,
                  // "a.x.example" is refused here but "myx.example" is not.
                  if (domain.endsWith(QLatin1Char('.') + DomainsState::suffix()))
                      return Reply::message(400, QStringLiteral("Domains under bremlo.app are generated; add a port "
                                                                "domain instead"));
                  if (hasDomain(l, domain))
                      return Reply::message(409, QStringLiteral("This domain is already added"));
                  // The entry stays local until it is appended near the end, so a port refused
                  // below leaves the lists unchanged. The CNAME target is the service's own domain
                  // or, if its record has none, the service id plus the generated suffix.
                  QJsonObject d{{"id", dom.newId("cd-")},
                                {"domain", domain},
                                {"cnameTarget", rec.value(QStringLiteral("domain"))
                                                    .toString(p.at(1) + QLatin1Char('.') + DomainsState::suffix())},
                                {"status", "pending"},
                                {"sslEnabled", false},
                                {"attempts", 0}};
                  if (body.contains(QStringLiteral("port"))) {
                      // The port is optional, but once the key is present it must be valid, so an
                      // explicit null is refused too.
                      const auto port = wholeInt(body.value(QStringLiteral("port")));
                      if (!port || *port < 1 || *port > 65535)
                          return Reply::message(400, QStringLiteral("Port must be between 1 and 65535"));
                      d.insert(QStringLiteral("portInfo"), QJsonObject{{"port", *port}});
                  }
                  QJsonObject reply{{"message", "Domain added"}};
                  // A failure to find a zone doesn't stop the domain from being added. The reply
                  // is still 201 and reports the outcome under "cloudflare". A value that is not a
                  // JSON boolean counts as false.
                  if (body.value(QStringLiteral("cloudflareAutoDns")).toBool() && dom.cloudflareConnected) {
                      QString zone;
                      // The dot before the zone name keeps "myexample.com" from matching zone
                      // "example.com", while "app.example.com" and "example.com" itself match.
                      // There is no break, so the last match in the list is used.
                      for (const QString& z : dom.cloudflareZones)
                          if (domain == z || domain.endsWith(QLatin1Char('.') + z))
                              zone = z;
                      if (zone.isEmpty()) {
                          // Names the parent in the message by dropping the first label:
                          // "app.example.com" is reported as "example.com".
                          const qsizetype dot = domain.indexOf(QLatin1Char('.'));
                          reply.insert(QStringLiteral("cloudflare"),
                                       QJsonObject{{"ok", false},
                                                   {"error", QStringLiteral("No zone for ") + domain.mid(dot + 1) +
                                                                 QStringLiteral(" in your Cloudflare account")}});
                      } else {
                          // The verify route reads this flag and then accepts the domain on its
                          // first check.
                          d.insert(QStringLiteral("cfRecord"), true);
                          reply.insert(QStringLiteral("cloudflare"), QJsonObject{{"ok", true},
                                                                                 {"type", "CNAME"},
                                                                                 {"name", domain},
                                                                                 {"zone", zone}});
                      }
                  }
                  // Appending stores a copy, so the port and the record flag have to be set on d
                  // before this line.
                  l.custom.append(d);
                  reply.insert(QStringLiteral("domain"), DomainsState::publicCustom(d));
                  return Reply::json(reply, 201);
              }));

    // Verification succeeds once a DNS record exists: at once after a
    // Cloudflare record, else from the second check on (propagation).
    t.service("POST", S + QStringLiteral("/domains/{id}/verify"),
              customDomain(dom, [&dom](const Request&, DomainsState::Lists& l, qsizetype i, const QJsonObject&) {
                  QJsonObject d = l.custom.at(i).toObject();
                  // A repeated call on a verified domain ends here and leaves the attempt count
                  // and verifiedAt alone.
                  if (isVerified(d))
                      return Reply::json(QJsonObject{{"verified", true}});
                  const int attempts = d.value(QStringLiteral("attempts")).toInt() + 1;
                  d.insert(QStringLiteral("attempts"), attempts);
                  // The attempt being made is already counted. Without a record, the first call
                  // has attempts 1 and fails, and the second has 2 and goes on.
                  if (!d.value(QStringLiteral("cfRecord")).toBool() && attempts < 2) {
                      const QString why = QStringLiteral("No CNAME record found for ") +
                                          d.value(QStringLiteral("domain")).toString() +
                                          QStringLiteral(" yet. DNS changes can take a few minutes.");
                      // The reason is stored just for a domain already in the "error" state; for
                      // others it is given in the reply alone and the status stays as it is.
                      if (d.value(QStringLiteral("status")).toString() == QLatin1String("error"))
                          d.insert(QStringLiteral("lastError"), why);
                      // The write-back is needed on failure too, since otherwise the count would
                      // be lost and each call would be a first attempt.
                      l.custom.replace(i, d);
                      return Reply::json(QJsonObject{{"verified", false}, {"error", why}});
                  }
                  // A domain that already has its certificate turned on goes straight to active
                  // and needs no second call to the ssl route.
                  d.insert(QStringLiteral("status"),
                           d.value(QStringLiteral("sslEnabled")).toBool() ? QStringLiteral("active")
                                                                          : QStringLiteral("verified"));
                  d.insert(QStringLiteral("verifiedAt"), dom.isoIn(0));
                  d.remove(QStringLiteral("lastError"));
                  l.custom.replace(i, d);
                  return Reply::json(QJsonObject{{"verified", true}});
              }));

    t.service("POST", S + QStringLiteral("/domains/{id}/ssl"),
              customDomain(dom, [&dom](const Request&, DomainsState::Lists& l, qsizetype i, const QJsonObject&) {
                  QJsonObject d = l.custom.at(i).toObject();
                  // A certificate needs a verified domain. The refusal is told by "success" in the
                  // body, without an error status being passed.
                  if (!isVerified(d))
                      return Reply::json(
                          QJsonObject{{"success", false}, {"error", "Verify the DNS record before issuing a certificate."}});
                  d.insert(QStringLiteral("sslEnabled"), true);
                  d.insert(QStringLiteral("sslExpiresAt"), dom.isoIn(90));
                  // "active" is one of the states isVerified accepts, so a later verify call
                  // returns at once and does not set the status back to "verified".
                  d.insert(QStringLiteral("status"), QStringLiteral("active"));
                  l.custom.replace(i, d);
                  return Reply::json(QJsonObject{{"success", true}});
              }));

    t.service("POST", S + QStringLiteral("/domains/{id}/cloudflare-dns"),
              customDomain(dom, [&dom](const Request&, DomainsState::Lists& l, qsizetype i, const QJsonObject&) {
                  if (!dom.cloudflareConnected)
                      return Reply::message(400, QStringLiteral("Connect a Cloudflare account first"));
                  QJsonObject d = l.custom.at(i).toObject();
                  const QString domain = d.value(QStringLiteral("domain")).toString();
                  bool known = false;
                  // Applies the same matching rule as adding a domain, but needs only a yes or no,
                  // so it doesn't keep the zone's name.
                  for (const QString& z : dom.cloudflareZones)
                      known = known || domain == z || domain.endsWith(QLatin1Char('.') + z);
                  if (!known)
                      return Reply::message(422, QStringLiteral("No Cloudflare zone in your account matches ") + domain);
                  // Sets the flag but not the status: the domain still has to go through the
                  // verify route, which then succeeds at the next call.
                  d.insert(QStringLiteral("cfRecord"), true);
                  l.custom.replace(i, d);
                  return Reply::json(QJsonObject{{"ok", true}, {"type", "CNAME"}, {"name", domain}});
              }));

    t.service("DELETE", S + QStringLiteral("/domains/{id}"),
              customDomain(dom, [](const Request&, DomainsState::Lists& l, qsizetype i, const QJsonObject&) {
                  l.custom.removeAt(i);
                  return Reply::json(QJsonObject{{"message", "Domain removed"}});
              }));
}

} // namespace

void installDomainsRoutes(Server& server, State& state)
{
    // Loads the lists before their routes exist. The accounts shown by the status route are in
    // state.dns, which installDnsRoutes loads, and they are read at request time.
    state.domains.load();
    RouteTable t(server, state);
    installCloudflareStatusRoutes(t, state);
    installPortDomainRoutes(t, state.domains);
    installCustomDomainRoutes(t, state.domains);
}

} // namespace lp
