// The local platform speaks the client's language: every sample data file
// and every GET route's reply for the sample workspace decodes through the
// client's own records, strictly. A route or a data file that no record
// reads fails here, so the demo and the tests cannot drift from the app.
#include "SignedIn.h"

#include "Platform.h"
#include "SampleData.h"
#include "Server.h"
#include "core/Decode.h"
#include "core/records/ContainerStat.h"
#include "core/records/DatabaseItem.h"
#include "core/records/Me.h"
#include "core/records/ServiceItem.h"
#include "core/records/Workspace.h"
#include "core/records/mesh/MeshWorkspaces.h"
#include "core/records/previews/SCPreview.h"
#include "core/records/previews/SCPreviewDb.h"
#include "core/records/previews/SCPreviewDomain.h"
#include "core/records/previews/SCPreviewEnv.h"
#include "core/records/shell/CliActivity.h"
#include "core/records/shell/UsageLimits.h"
#include "core/records/workspaces/SBDeleteCode.h"

#include <QDir>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

namespace {

using Decoder = std::function<bool(const QJsonValue&)>;

template <class T>
Decoder as()
{
    return [](const QJsonValue& v) { return dec::from<T>(v).has_value(); };
}

// Every element of an array as T.
template <class T>
Decoder eachAs()
{
    return [](const QJsonValue& v) {
        if (!v.isArray())
            return false;
        for (const QJsonValue& e : v.toArray())
            if (!dec::from<T>(e))
                return false;
        return true;
    };
}

// Every value of an object (a map by slug) through `each`.
Decoder eachValue(Decoder each)
{
    return [each](const QJsonValue& v) {
        if (!v.isObject())
            return false;
        for (const QJsonValue& e : v.toObject())
            if (!each(e))
                return false;
        return true;
    };
}

// A list under `key`, wrapped the way its route sends it.
template <class T>
Decoder wrapped(const char* key)
{
    return [key](const QJsonValue& v) { return dec::from<T>(QJsonObject{{QLatin1String(key), v}}).has_value(); };
}

// What reads each top-level member of each data file. A member whose sample
// form differs from the wire (ages instead of times) names the route that
// serves it instead; that route's reply is decoded below.
struct Member {
    QString file;
    QString key;
    Decoder decode;       // empty: served through `route`
    QString route = {};
};

QList<Member> members()
{
    return {
        {"auth.json", "user", as<Me::User>()},
        {"canvas.json", "projects", eachValue([](const QJsonValue& p) {
             return wrapped<ServiceList>("services")(p.toObject().value("services"))
                 && wrapped<DatabaseList>("databases")(p.toObject().value("databases"));
         })},
        {"workspaces.json", "projects", wrapped<WorkspaceList>("projects")},
        {"shell.json", "usageLimits", as<UsageLimits>()},
        {"shell.json", "meshWorkspaces", wrapped<MeshWorkspaces>("workspaces")},
        {"shell.json", "meshStatus", eachValue(as<MeshStatus>())},
        {"shell.json", "audit", {}, "/api/audit"},
        {"shell.json", "activity", {}, "/api/events/activity"},
        {"previews.json", "services", {}, "/api/projects/{ws}/services/{svc}/previews"},
    };
}

// The decoder of each GET route's reply, for the sample workspace "acme".
struct Route {
    QString pattern;
    QString target; // the request sent (API base included)
    Decoder decode;
};

QList<Route> routes()
{
    return {
        {"/api/auth/me", "/auth/me", as<Me>()},
        {"/api/projects", "/projects", as<WorkspaceList>()},
        {"/api/projects/{ws}/services", "/projects/acme/services", as<ServiceList>()},
        {"/api/projects/{ws}/databases", "/projects/acme/databases", as<DatabaseList>()},
        {"/api/projects/{ws}/services/stats", "/projects/acme/services/stats", as<StatList>()},
        {"/api/projects/{ws}/databases/stats", "/projects/acme/databases/stats", as<StatList>()},
        {"/api/projects/{ws}/delete-code", "/projects/acme/delete-code", as<SBDeleteCode>()},
        {"/api/projects/{ws}/mesh", "/projects/acme/mesh", as<MeshStatus>()},
        {"/api/mesh/workspaces", "/mesh/workspaces",
         as<MeshWorkspaces>()},
        {"/api/subscription/usage-limits", "/subscription/usage-limits", as<UsageLimits>()},
        {"/api/audit", "/audit?source=cli&limit=8", as<CliActivitySeed>()},
        {"/api/projects/{ws}/services/{svc}/previews", "/projects/acme/services/api/previews", as<SCPreviewList>()},
        {"/api/projects/{ws}/services/{svc}/preview-db", "/projects/acme/services/api/preview-db", as<SCPreviewDb>()},
        {"/api/projects/{ws}/services/{svc}/previews/{pr}/domains", "/projects/acme/services/api/previews/12/domains",
         as<SCPreviewDomainList>()},
        {"/api/projects/{ws}/services/{svc}/previews/{pr}/env", "/projects/acme/services/api/previews/12/env",
         as<SCPreviewEnvList>()},
    };
}

} // namespace

class TestContract : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> m_f;

private slots:
    void initTestCase()
    {
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
    }
    void cleanupTestCase() { m_f.reset(); }

    // Every member of every data file is read by a record (or by a route
    // whose reply is).
    void everyDataFileDecodes()
    {
        lp::ensureResources();
        const QStringList files = QDir(QStringLiteral(":/lp/data")).entryList({QStringLiteral("*.json")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        QStringList routePatterns;
        for (const Route& r : routes())
            routePatterns << r.pattern;
        for (const QString& file : files) {
            const QJsonObject data = lp::loadObject(QStringLiteral(":/lp/data/") + file);
            QVERIFY2(!data.isEmpty(), qPrintable(file));
            for (auto it = data.begin(); it != data.end(); ++it) {
                const QString where = file + QLatin1Char(':') + it.key();
                const QList<Member> all = members();
                const auto found = std::find_if(all.begin(), all.end(),
                                                [&](const Member& x) { return x.file == file && x.key == it.key(); });
                QVERIFY2(found != all.end(), qPrintable(where + " is read by no record: add it to members()"));
                if (found->decode) {
                    QVERIFY2(found->decode(it.value()), qPrintable(where + " does not decode"));
                } else {
                    // Served by a route that reshapes it: that route is decoded below
                    // (streams by their own tests).
                    QVERIFY2(routePatterns.contains(found->route) || found->route.startsWith("/api/events/"),
                             qPrintable(where));
                }
            }
        }
    }

    // Every GET route answers the sample workspace with a reply the client's
    // record decodes, strictly.
    void everyGetRouteDecodes()
    {
        const QList<Route> table = routes();
        QStringList known;
        for (const Route& r : table)
            known << r.pattern;
        QStringList missing;
        // The API's routes (the web pages beside them are for the browser).
        for (const QString& pattern : m_f->server().routePatterns("GET"))
            if (pattern.startsWith(QLatin1String("/api/")) && !known.contains(pattern))
                missing << pattern;
        QVERIFY2(missing.isEmpty(), qPrintable("GET routes that no record reads: " + missing.join(", ")));

        for (const Route& r : table) {
            const HttpResult res = sendAndWait(m_f->session->api(), r.target);
            QVERIFY2(res.ok(), qPrintable(r.target));
            QVERIFY2(res.value().status == 200, qPrintable(r.target + QStringLiteral(": ") + QString::number(res.value().status)));
            const QJsonDocument doc = QJsonDocument::fromJson(res.value().body);
            QVERIFY2(!doc.isNull(), qPrintable(r.target));
            const QJsonValue v = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
            QVERIFY2(r.decode(v), qPrintable(r.target + QStringLiteral(" does not decode: ") + QString::fromUtf8(res.value().body.left(300))));
        }
    }
};

QTEST_MAIN(TestContract)
#include "tst_contract.moc"
