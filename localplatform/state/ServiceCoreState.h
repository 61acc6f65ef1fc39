#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// What the drawer's core tabs read of a service or database beyond the
// canvas record: limits, volumes, deployments, and live figures computed
// from the clock (so every read moves a little). Keyed "<workspace>/<slug>".
struct ServiceCoreState {
    QHash<QString, QJsonObject> services;  // sample settings per service
    QHash<QString, QJsonObject> databases; // sample settings per database
    QHash<QString, QJsonArray> deployments; // newest first, per service
    QHash<QString, int> deploySerial;       // deployments started, per service
    bool moveFigures = true; // tests may hold the clock still
    QDateTime frozenNow = QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC);

    // Loads data/servicecore.json.
    void load();
    QDateTime now() const;

    static QString key(const QString& ws, const QString& slug) { return ws + QLatin1Char('/') + slug; }
    QJsonObject settings(const QString& key) const; // defaults for a service without sample settings
    QJsonObject dbSettings(const QString& key) const;

    // Replies (bodies) for one service.
    QJsonObject service(const QJsonObject& canvasRecord, const QString& key) const;
    QJsonObject uptime(const QString& key, int hours) const;
    QJsonObject metrics(const QString& key) const;
    QJsonObject history(const QString& key, int hours) const;
    QJsonObject usage(const QString& key) const;
    QJsonArray volumes(const QString& key) const;
    QJsonObject dashboard(const QString& key) const;
    QJsonArray deploymentsOf(const QString& key, const QJsonObject& canvasRecord);
    // Starts a deployment (what a deploy does): queued, then building,
    // deploying and success as time passes.
    // A redeploy passes the deployment it runs again as `from`.
    void startDeployment(const QString& key, const QJsonObject& canvasRecord, const QJsonObject& from = {});
    // The detail reply of one deployment (its build log, and its error when it failed).
    QJsonObject deploymentDetail(const QJsonObject& deployment) const;
    QJsonObject deploymentSummary(const QJsonArray& list) const;
    bool noFunds(const QString& key) const { return settings(key).value(QStringLiteral("noFunds")).toBool(); }

    // Replies for one database.
    QJsonObject dbMetrics(const QString& key) const;
    QJsonObject dbUsage(const QString& key) const;
};

} // namespace lp
