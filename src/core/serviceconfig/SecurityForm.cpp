/*
 * Keeps the protection settings being edited and converts them to and from a save. adopt() loads a
 * record into p and the two texts, the setters change p and do nothing without a record, and
 * body() joins a snapshot's fields with lists parsed from the current texts. applySaved() then
 * feeds the outcome back through adopt(). Getters supply defaults without storing them, so an
 * unset field stays out of the body.
 */
#include "core/Text.h"
#include "core/serviceconfig/SecurityForm.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Returns a pointer to member, so that flag() and setFlag() share one mapping. The return after
// the switch covers only values outside the enumerators.
std::optional<bool> SFProtection::* flagField(SecurityForm::Flag f)
{
    switch (f) {
    case SecurityForm::Flag::Enabled: return &SFProtection::enabled;
    case SecurityForm::Flag::RateLimit: return &SFProtection::rateLimitEnabled;
    case SecurityForm::Flag::BadBots: return &SFProtection::blockBadBots;
    case SecurityForm::Flag::Headers: return &SFProtection::securityHeaders;
    case SecurityForm::Flag::Noindex: return &SFProtection::noindex;
    }
    return &SFProtection::enabled;
}

std::optional<QString> SFProtection::* modeField(SecurityForm::Mode m)
{
    return m == SecurityForm::Mode::Geo ? &SFProtection::geoMode : &SFProtection::ipMode;
}

QJsonArray array(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

} // namespace

const QStringList& SecurityForm::methods()
{
    static const QStringList m{"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"};
    return m;
}

bool SecurityForm::flag(Flag f) const { return p && ((*p).*flagField(f)).value_or(false); }

void SecurityForm::setFlag(Flag f, bool on)
{
    if (p)
        (*p).*flagField(f) = on;
}

QString SecurityForm::mode(Mode m) const
{
    return p ? ((*p).*modeField(m)).value_or(QStringLiteral("off")) : QStringLiteral("off");
}

void SecurityForm::setMode(Mode m, const QString& value)
{
    if (p)
        (*p).*modeField(m) = value;
}

qint64 SecurityForm::number(Number n) const
{
    if (n == Number::Rpm)
        return p && p->rateLimitRpm ? *p->rateLimitRpm : 60;
    return p && p->rateLimitBurst ? *p->rateLimitBurst : 20;
}

void SecurityForm::setNumber(Number n, qint64 value)
{
    // The conditional yields the chosen member itself, not a copy, so the assignment changes p.
    if (!p)
        return;
    (n == Number::Rpm ? p->rateLimitRpm : p->rateLimitBurst) = std::max<qint64>(value, 1);
}

bool SecurityForm::methodOn(const QString& method) const
{
    return p && p->allowedMethods && p->allowedMethods->contains(method);
}

void SecurityForm::toggleMethod(const QString& method)
{
    if (!p)
        return;
    const bool on = methodOn(method);
    // An absent list starts as empty. Toggling "GET" on and off again therefore leaves an empty
    // list, not an absent one, and body() then sends an empty array.
    QList<QString> list = p->allowedMethods.value_or(QList<QString>());
    if (on)
        list.removeAll(method);
    else
        list.append(method);
    p->allowedMethods = list;
}

void SecurityForm::adopt(const std::optional<SFProtection>& record)
{
    p = record;
    // The separators match what countriesFrom and ipsFrom split on, so an untouched text gives its
    // list back. Without a record both texts are cleared, so nothing lingers from the one before.
    countriesText = record && record->countries ? QStringList(*record->countries).join(QStringLiteral(", ")) : QString();
    ipText = record && record->ipList ? QStringList(*record->ipList).join(QLatin1Char('\n')) : QString();
}

QStringList SecurityForm::countriesFrom(const QString& text)
{
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        // " de, ,fr" gives "DE" and "FR": empty pieces vanish, while order and duplicates are
        // kept.
        const QString code = Text::trimSpaceTab(piece).toUpper();
        if (!code.isEmpty())
            out.append(code);
    }
    return out;
}

QStringList SecurityForm::ipsFrom(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // trimmed() also removes the "\r" that pasted Windows line ends leave behind.
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

QJsonObject SecurityForm::body(const SFProtection& s) const
{
    // Both lists are sent even when empty, so clearing a text clears the stored list. They come
    // from the form's texts, not from the lists in `s`.
    QJsonObject b{{"countries", array(countriesFrom(countriesText))}, {"ipList", array(ipsFrom(ipText))}};
    auto put = [&b](const char* key, const auto& field) {
        if (field)
            b.insert(QLatin1String(key), *field);
    };
    put("enabled", s.enabled);
    put("geoMode", s.geoMode);
    put("rateLimitEnabled", s.rateLimitEnabled);
    put("rateLimitRpm", s.rateLimitRpm);
    put("rateLimitBurst", s.rateLimitBurst);
    put("ipMode", s.ipMode);
    put("blockBadBots", s.blockBadBots);
    if (s.allowedMethods)
        b.insert(QStringLiteral("allowedMethods"), array(*s.allowedMethods));
    put("securityHeaders", s.securityHeaders);
    put("noindex", s.noindex);
    return b;
}

void SecurityForm::applySaved(const SFProtectionResponse& reply, const SFProtection& snapshot, const QJsonObject& sent)
{
    if (reply.protection) {
        adopt(reply.protection);
    } else {
        SFProtection s = snapshot;
        QList<QString> countries;
        // The lists are read back from the body that was sent, because the texts may have changed
        // since. adopt() then overwrites those texts.
        for (const QJsonValue& v : sent.value(QStringLiteral("countries")).toArray())
            countries.append(v.toString());
        QList<QString> ips;
        for (const QJsonValue& v : sent.value(QStringLiteral("ipList")).toArray())
            ips.append(v.toString());
        s.countries = countries;
        s.ipList = ips;
        adopt(s);
    }
    // A reply without this value leaves the earlier one standing.
    if (reply.geoConfigured)
        geoConfigured = *reply.geoConfigured;
}
