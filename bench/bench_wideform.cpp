// bench_wideform: what the local platform's wide form costs the platform.
// Each GET route of the sample workspace that answers a list is asked once
// plain and once with every list 5,000 rows (then with long texts on top),
// and the platform's own time for the answer (Server::busyNsecs: routing,
// widening, lengthening, encrypting, writing) is printed with the answer's
// size. The wide form's budget: a 5,000-row answer well under 100 ms.
// Arguments: the rows (default 5000).
#include "core/Heap.h"
#include "Forms.h"
#include "Platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>

namespace {

// One measured request. An answer that never arrives leaves status at 0, because the missing HTTP
// attribute converts to 0.
struct Answer {
    qint64 bytes = 0;
    double busyMs = 0;
    int status = 0;
};

// Asks for one target and blocks until the reply has finished. The cost is the growth of the
// platform's own busy counter across the request, so the client's TLS work and JSON-free reading
// are not timed as such. Requests must run one at a time, or their times would mix.
Answer fetch(lp::Platform& platform, QNetworkAccessManager& nam, const QString& token, const QByteArray& target)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Added to the default authorities so that the TLS handshake accepts the platform's own
    // certificate.
    ssl.addCaCertificate(platform.caCertificate());
    // Joined as encoded bytes, so a query such as "?source=cli&limit=20" goes out exactly as
    // written.
    QNetworkRequest req(QUrl::fromEncoded(platform.origin().toEncoded() + target));
    req.setSslConfiguration(ssl);
    req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const qint64 before = platform.server().busyNsecs();
    QNetworkReply* reply = nam.get(req);
    // The reply makes progress only through events, so a local loop runs until finished is
    // emitted. The connection is made before the loop starts, so the signal cannot be missed.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.bytes = reply->readAll().size();
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Nanoseconds to milliseconds: a counter that grew by 2,500,000 gives 2.5.
    a.busyMs = double(platform.server().busyNsecs() - before) / 1e6;
    delete reply;
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    Heap::keepCompact();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Text that is no number reads as 0, the value the plain requests below pass to setWideLists.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    lp::Platform platform;
    if (!platform.start()) {
        out << "local platform did not start\n";
        return 1;
    }
    const QString token = platform.issueToken(true);
    QNetworkAccessManager nam;
    const QList<QByteArray> targets{
        "/api/projects/acme/mesh/people",       "/api/projects/acme/mesh/nodes",
        "/api/projects/acme/mesh/keys",         "/api/projects",
        "/api/admin/users",                     "/api/projects/billing/monitoring",
        "/api/projects/acme/mesh/policy",       "/api/audit?source=cli&limit=20",
    };
    // The widening alone, on the plain answer of each route.
    for (const QByteArray& target : targets) {
        // Both forms are off here, since rewriteJson below needs the plain body as its input.
        platform.setWideLists(0);
        platform.setLongTexts(0);
        QByteArray plain;
        {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificate(platform.caCertificate());
            QNetworkRequest req(QUrl::fromEncoded(platform.origin().toEncoded() + target));
            req.setSslConfiguration(ssl);
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            QNetworkReply* reply = nam.get(req);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            plain = reply->readAll();
            delete reply;
        }
        QElapsedTimer clock;
        clock.start();
        // Only the rewrite runs between the clock's start and its reading in the next statement;
        // the request above is not included.
        const QByteArray wide = lp::forms::rewriteJson(plain, [rows](const QJsonValue& v) {
            lp::forms::WideLists w(rows, {});
            return w.widenText(v);
        });
        out << QString::asprintf("%-44s widened alone %10lld B in %6.1f ms\n", target.constData(),
                                 qlonglong(wide.size()), double(clock.nsecsElapsed()) / 1e6);
    }
    double worst = 0;
    out << QString::asprintf("%-44s %6s %10s %9s %10s %9s %10s %9s\n", "route", "status", "plain B", "plain ms",
                             "wide B", "wide ms", "both B", "both ms");
    for (const QByteArray& target : targets) {
        // The previous route left wide lists and long texts switched on, so both are reset before
        // the plain request. The order matters: plain, then wide, then long texts on top of the
        // wide lists.
        platform.setWideLists(0);
        platform.setLongTexts(0);
        const Answer plain = fetch(platform, nam, token, target);
        platform.setWideLists(rows);
        const Answer wide = fetch(platform, nam, token, target);
        platform.setLongTexts(1024, 64);
        const Answer both = fetch(platform, nam, token, target);
        // Only the wide request counts towards the verdict; the one with long texts is just
        // printed.
        worst = std::max(worst, wide.busyMs);
        out << QString::asprintf("%-44s %6d %10lld %9.1f %10lld %9.1f %10lld %9.1f\n", target.constData(), wide.status,
                                 qlonglong(plain.bytes), plain.busyMs, qlonglong(wide.bytes), wide.busyMs,
                                 qlonglong(both.bytes), both.busyMs);
    }
    // The comparison uses the unrounded time: 99.96 prints as 100.0 and is still "within", while
    // exactly 100 is "OVER". The verdict does not change the exit code.
    out << QString::asprintf("worst wide answer: %.1f ms of the platform's time (%s the 100 ms budget)\n", worst,
                             worst < 100 ? "within" : "OVER");
    return 0;
}
