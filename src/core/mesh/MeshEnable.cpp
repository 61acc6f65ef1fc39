/*
 * Checks, builds and filters mesh network names, and sends the request that turns a network on.
 * The text helpers share one alphabet of lower-case ASCII letters, digits and dashes, but length,
 * ends and double dashes are judged in problem alone. suggest runs its result through problem,
 * while filter may return text that problem still refuses. turnOn sends the label as given,
 * without checking it.
 */
#include "core/mesh/MeshEnable.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/paths/MeshPaths.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QPointer>
#include <QRegularExpression>

namespace MeshEnable {

std::optional<QString> problem(const QString& name)
{
    static const QRegularExpression rule(QStringLiteral("\\A[a-z0-9][a-z0-9-]{1,30}[a-z0-9]\\z"));
    if (!rule.match(name).hasMatch())
        return QStringLiteral("Use 3–32 lowercase letters, digits and dashes, starting and ending with a letter or digit.");
    if (name.contains(QLatin1String("--")))
        return QStringLiteral("Use single dashes.");
    return std::nullopt;
}

QString suggest(const QString& text)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9-]+"));
    static const QRegularExpression dashes(QStringLiteral("-+"));
    static const QRegularExpression ends(QStringLiteral("^-|-$"));
    QString s = text.toLower();
    s.replace(other, QStringLiteral("-"));
    s.replace(dashes, QStringLiteral("-"));
    // Runs are single dashes by now, so one dash at each end is all that can be left:
    // "acme-platform-eu-" becomes "acme-platform-eu".
    s.replace(ends, QString());
    s = s.left(32);
    // The cut at 32 can fall right after a dash, which problem would refuse.
    while (s.endsWith(QLatin1Char('-')))
        s.chop(1);
    // "A!" shrinks to "a", too short for the rule, and so gives empty text.
    return problem(s) ? QString() : s;
}

QString filter(const QString& text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-')
            out += c;
    }
    return out.left(32);
}

void turnOn(Session* session, const QString& slug, const QString& label, QObject* context,
            std::function<void(const std::optional<QString>&)> done)
{
    // Without a session nothing is sent and `done` is not called.
    if (!session)
        return;
    const ApiPath path = MeshPaths::enable(slug);
    QPointer<Session> s(session);
    QPointer<QObject> ctx(context);
    session->api()
        .send(path, QStringLiteral("POST"), QJsonObject{{"label", label}}, session)
        ->then(session, [s, ctx, path, done = std::move(done)](const HttpResult& r) {
            const Result<PGEnabled> res = API::decode<PGEnabled>(path, r, ErrorRule::Pages);
            std::optional<QString> error;
            if (res.ok()) {
                const std::optional<QString>& url = res.value().url;
                s->setNotice(QStringLiteral("Mesh is on") + (url ? QStringLiteral(": ") + *url : QString()));
                emit s->meshChanged();
            } else {
                error = res.error().textOr(QStringLiteral("Mesh could not be turned on"));
            }
            // The toast and the signal above come first and do not depend on `context`.
            if (ctx && done)
                done(error);
        });
}

} // namespace MeshEnable
