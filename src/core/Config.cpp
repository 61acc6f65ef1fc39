/*
 * Keeps the web origin and the extra certificates in one process-wide state that the getters read
 * on each call, so an override shows in later calls but not in copies already handed out.
 */
#include "core/Config.h"

#ifndef BREMLO_WEB_ORIGIN
#define BREMLO_WEB_ORIGIN "https://bremlo.example"
#endif

namespace {
struct State {
    QUrl origin{QStringLiteral(BREMLO_WEB_ORIGIN)};
    QList<QSslCertificate> extraCa;
};
// Built on the first call, so static initialisers elsewhere can use it in any order.
State& state()
{
    static State s;
    return s;
}
} // namespace

QUrl Config::webOrigin() { return state().origin; }

QString Config::apiBase()
{
    QString o = state().origin.toString(QUrl::FullyEncoded);
    // An origin ending in a slash would otherwise give "//api".
    while (o.endsWith(QLatin1Char('/')))
        o.chop(1);
    return o + QStringLiteral("/api");
}

// A fixed address: overriding the origin does not move it.
QUrl Config::cliPage() { return QUrl(QStringLiteral("https://bremlo.example/cli")); }
QUrl Config::statusPage() { return QUrl(QStringLiteral("https://status.bremlo.example")); }
QString Config::serviceDomain() { return QStringLiteral("bremlo.app"); }
QString Config::urlScheme() { return QStringLiteral("bremlo"); }

QList<QSslCertificate> Config::extraCaCertificates() { return state().extraCa; }

bool Config::overrideForTests(const QUrl& origin, const QList<QSslCertificate>& extraCa)
{
    if (!origin.isValid() || origin.scheme() != QLatin1String("https") || origin.host().isEmpty())
        return false;
    if (!origin.path().isEmpty() && origin.path() != QLatin1String("/"))
        return false;
    QUrl clean = origin;
    clean.setPath(QString());
    state().origin = clean;
    // Replaces the earlier list, so an empty one removes the added authorities.
    state().extraCa = extraCa;
    return true;
}

// A fresh State reruns the member initialisers, restoring the compiled-in origin and an empty
// list.
void Config::resetForTests() { state() = State{}; }
