#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

// The generated port domains and the custom domains of every service, keyed
// "<workspace>/<slug>". Sample services get data/domains.json; any other
// service starts with one generated domain for its port.
struct DomainsState {
    struct Lists {
        QJsonArray custom; // custom domain records (extra keys: "attempts", "cfRecord")
        QJsonArray ports;  // port domain records
    };

    QHash<QString, Lists> services;
    QJsonObject samples;
    bool cloudflareConnected = true;
    QStringList cloudflareZones{QStringLiteral("acme.com"), QStringLiteral("acme.io")};
    int nextId = 1;
    std::optional<QDateTime> fixedNow; // tests hold the clock; the real one otherwise

    static QString suffix() { return QStringLiteral("bremlo.app"); }
    static constexpr int portLimit = 5;

    void load();
    // The lists of a service, seeded on first use from its canvas record.
    Lists& of(const QString& key, const QJsonObject& canvasRecord);
    QString newId(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(nextId++); }
    QString isoIn(double days) const;
    // A record as the client reads it (bookkeeping keys removed).
    static QJsonObject publicCustom(QJsonObject d);
};

} // namespace lp
