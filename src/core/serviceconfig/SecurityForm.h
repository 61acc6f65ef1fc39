#pragma once

#include "core/records/serviceconfig/SFProtection.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What the Security tab edits: one protection record, changed in place by
// the controls, plus the country and IP lists as two texts. A default the
// screen only shows (off, "off", 60, 20) is never stored.
struct SecurityForm {
    std::optional<SFProtection> p;
    bool geoConfigured = false;
    QString countriesText;
    QString ipText;

    enum class Flag { Enabled, RateLimit, BadBots, Headers, Noindex };
    enum class Mode { Geo, Ip };
    enum class Number { Rpm, Burst };

    static const QStringList& methods(); // GET POST PUT PATCH DELETE HEAD OPTIONS

    bool flag(Flag f) const;
    void setFlag(Flag f, bool on);
    QString mode(Mode m) const;  // "off" when absent
    void setMode(Mode m, const QString& value);
    qint64 number(Number n) const; // 60 / 20 when absent
    void setNumber(Number n, qint64 value); // below 1 stores 1
    bool methodOn(const QString& method) const;
    void toggleMethod(const QString& method);

    // Makes `record` the edited one and fills both texts from it.
    void adopt(const std::optional<SFProtection>& record);

    static QStringList countriesFrom(const QString& text);
    static QStringList ipsFrom(const QString& text);

    // The PUT body for `snapshot` with the two texts' lists.
    QJsonObject body(const SFProtection& snapshot) const;

    // After a successful save: the reply's record, or, when the reply has
    // none, the snapshot with the lists that were just sent (not the old
    // ones, so the screen shows what the server now holds).
    void applySaved(const SFProtectionResponse& reply, const SFProtection& snapshot, const QJsonObject& sent);
};
