#include "core/dns/DnsRules.h"

#include "core/Text.h"

#include <QJsonValue>

#include <algorithm>
#include <cstring>
#include <limits>

namespace DnsRules {

bool proxyable(const QString& type)
{
    return type == QLatin1String("A") || type == QLatin1String("AAAA") || type == QLatin1String("CNAME");
}

QString ttlLabel(qint64 seconds)
{
    if (seconds == 1)
        return QStringLiteral("Auto");
    if (seconds >= 86400)
        return QString::number(seconds / 86400) + QLatin1Char('d');
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QLatin1Char('h');
    if (seconds >= 60)
        return QString::number(seconds / 60) + QLatin1Char('m');
    return QString::number(seconds) + QLatin1Char('s');
}

QString accountButtonName(const std::optional<PGCFAccount>& account)
{
    if (!account)
        return QStringLiteral("Cloudflare");
    return account->email.value_or(account->accountName.value_or(account->label));
}

QString accountMenuTitle(const PGCFAccount& account)
{
    return Text::shownSlice(account.label, Qt::ElideMiddle) + QStringLiteral(" \u00B7 ")
           + Text::shownSlice(account.email.value_or(account.accountName.value_or(QString())), Qt::ElideMiddle);
}

std::optional<PGCFAccount> activeAccount(const QList<PGCFAccount>& accounts, const std::optional<PGCFZone>& zone)
{
    if (zone)
        for (const PGCFAccount& a : accounts)
            if (a.id == zone->cfAccountId)
                return a;
    if (accounts.isEmpty())
        return std::nullopt;
    return accounts.first();
}

bool zoneShown(const PGCFZone& zone, const QString& filter)
{
    return filter.isEmpty() || Text::shownContains(zone.name, filter);
}

std::optional<PGCFZone> keepActive(const QList<PGCFZone>& zones, const std::optional<PGCFZone>& active)
{
    if (active)
        for (const PGCFZone& z : zones)
            if (z.id == active->id)
                return z;
    if (zones.isEmpty())
        return std::nullopt;
    return zones.first();
}

namespace {

template <class Char>
Char foldAscii(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c | 0x20) : c;
}

// Whether `text` holds `q` (lower-cased), the text's capitals A-Z counting
// as their small letters. `find(c, from)` is where c is next at or after
// `from` (-1 for nowhere): a fast character search, so that a zone of
// megabytes is looked through in a few milliseconds.
template <class Char, class Find>
bool holdsIn(const Char* t, qsizetype size, const Char* n, qsizetype qSize, Find find)
{
    if (qSize == 0)
        return true;
    const qsizetype last = size - qSize;
    if (last < 0)
        return false;
    const Char first = n[0];
    // A small letter also stands for its capital: the places the first
    // character or its capital starts; -1: no more, -2: not looked.
    auto next = [&](Char c, qsizetype from) {
        const qsizetype at = from > last ? -1 : find(c, from);
        return at > last ? -1 : at;
    };
    qsizetype atSmall = -2;
    qsizetype atCapital = first >= Char('a') && first <= Char('z') ? -2 : -1;
    for (qsizetype from = 0;;) {
        if (atSmall != -1 && atSmall < from)
            atSmall = next(first, from);
        if (atCapital != -1 && atCapital < from)
            atCapital = next(Char(first - 0x20), from);
        const qsizetype at = atSmall < 0 ? atCapital : atCapital < 0 ? atSmall : std::min(atSmall, atCapital);
        if (at < 0)
            return false;
        qsizetype j = 1;
        while (j < qSize && foldAscii(t[at + j]) == n[j])
            ++j;
        if (j == qSize)
            return true;
        from = at + 1;
    }
}

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: a byte of 0x80 or more is not ASCII.
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i)
        if (uchar(p[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

QString filterText(const QString& text)
{
    // Lower-casing an ASCII text changes only its A-Z, which holds() folds.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? text : text.toLower(); // toLower() shares a text it leaves as it is
}

QByteArray filterText(const QByteArray& utf8)
{
    if (isAscii(utf8))
        return utf8;
    // The same lower case as the QString form: QString's, written back in UTF-8.
    const Utf8Text lower(Utf8Text::decoded(utf8).toLower());
    return lower.utf8() == utf8 ? utf8 : lower.utf8();
}

bool holds(QStringView text, QStringView q)
{
    return holdsIn(text.utf16(), text.size(), q.utf16(), q.size(),
                   [text](char16_t c, qsizetype from) { return text.indexOf(QChar(c), from); });
}

bool holds(QByteArrayView text, QByteArrayView q)
{
    // UTF-8 is read a byte at a time: a byte of a character of several bytes
    // is never ASCII (so never folded) and never starts another character,
    // so the bytes of q are found exactly where its characters are.
    const char* t = text.data();
    return holdsIn(t, text.size(), q.data(), q.size(), [t, size = text.size()](char c, qsizetype from) -> qsizetype {
        const void* at = std::memchr(t + from, c, size_t(size - from));
        return at ? static_cast<const char*>(at) - t : -1;
    });
}

RecordQuery::RecordQuery(const QString& filter) : text(filter.toLower()), utf8(Utf8Text::encoded(text)) {}

bool recordShown(const QString& name, QByteArrayView content, const QString& lowerType, const RecordQuery& q)
{
    return q.text.isEmpty() || holds(name, q.text) || holds(content, q.utf8) || lowerType == q.text;
}

int totalPages(qsizetype shown, int perPage)
{
    if (perPage < 1)
        return 1;
    const qsizetype pages = (shown + perPage - 1) / perPage;
    return int(std::clamp<qsizetype>(pages, 1, std::numeric_limits<int>::max()));
}

std::pair<qsizetype, qsizetype> pageSlice(qsizetype shown, int page, int perPage)
{
    const qsizetype start = std::min<qsizetype>(qsizetype(std::max(page, 1) - 1) * perPage, shown);
    const qsizetype end = std::min<qsizetype>(qsizetype(std::max(page, 1)) * perPage, shown);
    return {start, std::max(start, end)};
}

QString rangeText(qsizetype shown, int page, int perPage)
{
    const qsizetype first = qsizetype(page - 1) * perPage + 1;
    const qsizetype last = std::min<qsizetype>(qsizetype(page) * perPage, shown);
    return QString::number(first) + QStringLiteral("\u2013") + QString::number(last) + QStringLiteral(" of ")
           + QString::number(shown);
}

QList<int> pageSizes() { return {10, 25, 50, 100}; }

QJsonObject toggleBody(const PGDNSRecord& r)
{
    return QJsonObject{{"type", r.type},
                       {"name", r.name},
                       {"content", r.content.toString()},
                       {"proxied", !r.isProxied()},
                       {"ttl", r.ttlOrAuto()}};
}

QString normalisedName(const QString& typed, const QString& zoneName)
{
    QString name = Text::trimHorizontal(typed);
    qsizetype dots = 0;
    while (dots < name.size() && name.at(dots) == QLatin1Char('.'))
        ++dots;
    name = name.mid(dots);
    return name.isEmpty() ? zoneName : name;
}

qint64 priorityFromText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i == text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0; // past what a whole number holds: not a number
        value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

QByteArray exportJson(const QList<PGDNSRecord>& records)
{
    if (records.isEmpty())
        return QByteArrayLiteral("[]");
    // Written straight into one text (no list of members per record): a
    // zone of thousands of records is copied in one pass.
    QString out;
    qsizetype guess = 2;
    for (const PGDNSRecord& r : records)
        guess += 160 + r.name.size() + r.content.size() + (r.comment ? r.comment->size() : 0);
    out.reserve(guess);
    out += QLatin1String("[\n");
    for (qsizetype i = 0; i < records.size(); ++i) {
        const PGDNSRecord& r = records.at(i);
        out += QLatin1String("  {\n");
        bool first = true;
        auto key = [&](const char* name) {
            if (!first)
                out += QLatin1String(",\n");
            first = false;
            out += QLatin1String("    \"");
            out += QLatin1String(name);
            out += QLatin1String("\" : ");
        };
        auto quoted = [&](const char* name, const QString& value) {
            key(name);
            Text::appendJsonQuoted(out, value);
        };
        if (r.comment)
            quoted("comment", *r.comment);
        quoted("content", r.content.toString());
        quoted("id", r.id);
        quoted("name", r.name);
        if (r.priority) {
            key("priority");
            out += QString::number(*r.priority);
        }
        if (r.proxied) {
            key("proxied");
            out += *r.proxied ? QLatin1String("true") : QLatin1String("false");
        }
        if (r.ttl) {
            key("ttl");
            out += QString::number(*r.ttl);
        }
        quoted("type", r.type);
        out += QLatin1String("\n  }");
        out += i + 1 < records.size() ? QLatin1String(",\n") : QLatin1String("\n");
    }
    out += QLatin1Char(']');
    return out.toUtf8();
}

} // namespace DnsRules
