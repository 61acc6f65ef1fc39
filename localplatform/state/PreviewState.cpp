/*
 * Builds and keeps the preview records of each service. Reading a service through `of` turns its
 * sample entries into full records once and then returns the same stored object, while
 * `newPreview` only builds a record and leaves storing it to the caller. Both draw ids from one
 * shared counter and times from `now`, so a held clock makes every timestamp repeatable. `load`
 * has to run before the first `of`, because a service seeded from empty samples is not seeded
 * again. `publicPreview` and `publicEnv` then trim copies for replies.
 */
#include "PreviewState.h"

#include "SampleData.h"

#include <QRandomGenerator>

namespace lp {

namespace {

// Lower-cases the text and turns each run of other characters into one dash, with none at the
// start: "Feature/Add_Login!" becomes "feature-add-login-", and the loop below drops the final
// dash. Text without a letter a to z or a digit gives an empty label.
QString hostLabel(const QString& text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out.left(30);
}

QString commitHash()
{
    QString h;
    // `bounded(16)` yields 0 to 15, so the index stays on the sixteen digits and never reaches the
    // literal's terminating null.
    for (int i = 0; i < 40; ++i)
        h += QLatin1Char("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]);
    return h;
}

} // namespace

void PreviewState::load() { samples = loadObject(QStringLiteral(":/lp/data/previews.json")); }

QDateTime PreviewState::now() const { return fixedNow.value_or(QDateTime::currentDateTimeUtc()); }

// Negative hours give a past time and fractions count: 1.5 adds 5400 seconds.
QString PreviewState::isoIn(double hours) const
{
    return now().addSecs(qint64(hours * 3600)).toString(Qt::ISODateWithMs);
}

// `rec` matters only on the first call for a key; later changes to its slug or port do not reach
// the seeded records. The returned reference points into `services`, so a later insertion may
// invalidate it.
PreviewState::Service& PreviewState::of(const QString& key, const QJsonObject& rec)
{
    auto it = services.find(key);
    if (it != services.end())
        return *it;
    Service s;
    s.db = QJsonObject{{"mode", "shared"}};
    const QJsonObject sample = samples.value(QStringLiteral("services")).toObject().value(key).toObject();
    const QString slug = rec.value(QStringLiteral("slug")).toString();
    const int port = rec.value(QStringLiteral("port")).toInt(3000);
    for (const QJsonValue& v : sample.value(QStringLiteral("previews")).toArray()) {
        QJsonObject p = v.toObject();
        // Times are kept as offsets from now so the sample stays current.
        p.insert(QStringLiteral("createdAt"), isoIn(-p.take(QStringLiteral("createdHoursAgo")).toDouble()));
        // `take` also removes the offset key, so only the absolute time stays in the record.
        p.insert(QStringLiteral("expiresAt"), isoIn(p.take(QStringLiteral("expiresInHours")).toDouble()));
        const QString domain = QStringLiteral("pr-%1-%2.bremlo.app").arg(p.value(QStringLiteral("prNumber")).toInt()).arg(slug);
        // A domain given in the sample wins over the derived one.
        if (!p.contains(QStringLiteral("domain")))
            p.insert(QStringLiteral("domain"), domain);
        QJsonArray domains{QJsonObject{{"id", newId("pvd-")}, {"domain", p.value(QStringLiteral("domain"))},
                                       {"port", port}, {"isMain", true}}};
        for (const QJsonValue& d : p.take(QStringLiteral("extraDomains")).toArray()) {
            QJsonObject o = d.toObject();
            o.insert(QStringLiteral("id"), newId("pvd-"));
            domains.append(o);
        }
        p.insert(QStringLiteral("domains"), domains);
        QJsonArray env;
        for (const QJsonValue& e : p.value(QStringLiteral("env")).toArray()) {
            QJsonObject o = e.toObject();
            o.insert(QStringLiteral("id"), newId("pve-"));
            env.append(o);
        }
        p.insert(QStringLiteral("env"), env);
        s.previews.append(p);
    }
    s.unimported = sample.value(QStringLiteral("unimported")).toArray();
    if (sample.contains(QStringLiteral("db")))
        s.db = sample.value(QStringLiteral("db")).toObject();
    return *services.insert(key, s);
}

// Numbers from 9000 up mark branch previews, which are named after the branch: 9001 with
// "Feature/Login" and slug "shop" gives a host starting "br-feature-login-shop", while 12 gives
// "pr-12-shop".
QJsonObject PreviewState::newPreview(qint64 prNumber, const QString& branch, const QJsonObject& rec)
{
    const QString slug = rec.value(QStringLiteral("slug")).toString();
    const QString domain = prNumber >= 9000
                               ? QStringLiteral("br-%1-%2.bremlo.app").arg(hostLabel(branch), slug)
                               : QStringLiteral("pr-%1-%2.bremlo.app").arg(prNumber).arg(slug);
    return QJsonObject{
        {"id", newId("pv-")},
        {"prNumber", prNumber},
        {"prBranch", branch},
        {"baseBranch", "main"},
        {"domain", domain},
        {"status", "building"},
        {"commitHash", commitHash()},
        {"createdAt", isoIn(0)},
        {"expiresAt", isoIn(24)},
        {"readsUntilRunning", 2},
        {"domains", QJsonArray{QJsonObject{{"id", newId("pvd-")},
                                           {"domain", domain},
                                           {"port", rec.value(QStringLiteral("port")).toInt(3000)},
                                           {"isMain", true}}}},
        {"env", QJsonArray{QJsonObject{{"id", newId("pve-")}, {"key", "NODE_ENV"}, {"value", "preview"}}}},
    };
}

// Works on its by-value copy, so the stored record keeps the removed keys.
QJsonObject PreviewState::publicPreview(QJsonObject p)
{
    p.remove(QStringLiteral("domains"));
    p.remove(QStringLiteral("env"));
    p.remove(QStringLiteral("readsUntilRunning"));
    return p;
}

QJsonArray PreviewState::publicEnv(const QJsonArray& env)
{
    QJsonArray out;
    for (const QJsonValue& v : env) {
        QJsonObject o = v.toObject();
        // The entry itself stays in the list, so a reader still sees that the secret exists.
        if (o.value(QStringLiteral("isSecret")).toBool())
            o.remove(QStringLiteral("value"));
        out.append(o);
    }
    return out;
}

} // namespace lp
