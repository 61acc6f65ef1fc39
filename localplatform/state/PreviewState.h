#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

// The pull-request and branch previews of every service, keyed
// "<workspace>/<slug>": each preview record keeps its own domains and
// environment (bookkeeping keys that the replies leave out), the open pull
// requests that a sync imports, and the service's preview database setting.
// Sample services get data/previews.json; any other starts with none.
struct PreviewState {
    struct Service {
        QJsonArray previews;   // preview records (extra keys: "domains", "env", "readsUntilRunning")
        QJsonArray unimported; // open pull requests without a preview yet
        QJsonObject db;        // {"mode", "sourceId"?}
    };

    QHash<QString, Service> services;
    QJsonObject samples;
    int nextId = 1;
    qint64 nextBranchNumber = 9001; // branch previews get numbers of their own
    std::optional<QDateTime> fixedNow; // tests hold the clock; the real one otherwise

    void load();
    QDateTime now() const;
    QString isoIn(double hours) const;
    QString newId(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(nextId++); }
    // The previews of a service, seeded on first use from the sample data.
    Service& of(const QString& key, const QJsonObject& canvasRecord);
    // A new preview record (status "building", a day to live, its main domain).
    QJsonObject newPreview(qint64 prNumber, const QString& branch, const QJsonObject& canvasRecord);

    // What the client reads (bookkeeping keys removed; secret values left out).
    static QJsonObject publicPreview(QJsonObject p);
    static QJsonArray publicEnv(const QJsonArray& env);
};

} // namespace lp
