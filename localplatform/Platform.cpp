#include "Platform.h"

#include "SampleData.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace lp {

namespace {

// The strings the long-text form leaves as the server has them: those the
// client matches on, parses, or puts into the path of a request. An entry
// names a key whole, or, starting with '*', by how the key ends. Every other
// string of a reply or an event is a text the server chooses, and comes long.
struct KeptKeys {
    QStringList keys;
    const char* why;
};
const QList<KeptKeys>& keptKeys()
{
    static const QList<KeptKeys> kept{
        {{"id", "_id", "*Id", "*ID", "*_id", "slug", "*Slug"},
         "identifiers: rows are found, and requests addressed, by them"},
        {{"token", "*Token", "*Secret"}, "credentials: sent back as they came"},
        {{"verifyUrl"}, "the sign-in address the browser opens: checked to be the platform's own"},
        {{"*At", "*_at", "at", "t", "time", "timestamp", "date", "day", "month", "since", "*Since", "start", "end",
          "expiry", "nextRun", "lastSeen", "lastHeartbeat", "lastLogin", "currentPeriodStart", "currentPeriodEnd"},
         "times: read as dates"},
        {{"status", "state", "*State", "type", "*Type", "kind", "role", "plan", "severity", "mode", "*Mode", "method",
          "*Method", "interval", "period", "currency", "engine", "region", "category", "source", "trigger", "level",
          "brand", "*Schedule", "*Code"},
         "states and other enumerations: matched against the values the client knows"},
        {{"version", "*Version"}, "numbers sent as strings: compared as numbers"},
        {{"path", "link", "workspace", "service", "database", "table", "key", "prefix", "owner", "fullName"},
         "paths and names the client puts into the path of a request"},
    };
    return kept;
}

bool keptKey(const QString& key)
{
    static const auto [whole, endings] = [] {
        QSet<QString> w;
        QStringList e;
        for (const KeptKeys& k : keptKeys())
            for (const QString& name : k.keys)
                name.startsWith(QLatin1Char('*')) ? void(e << name.mid(1)) : void(w.insert(name));
        return std::pair{w, e};
    }();
    if (whole.contains(key))
        return true;
    for (const QString& e : endings)
        if (key.size() > e.size() && key.endsWith(e))
            return true;
    return false;
}

// `text` made `length` long: itself, then words up to the length.
QString lengthenedText(const QString& text, qsizetype length)
{
    if (text.size() >= length)
        return text;
    QString out;
    out.reserve(length);
    out += text;
    static const QString filler = QStringLiteral(" lengthened by the server");
    while (out.size() < length)
        out += filler;
    out.truncate(length);
    return out;
}

// The lengths the long-text form gives: each key's first `full` texts in an
// answer (in document order) `first`, every later one `later`, still far
// over what a widget holds. Every kind of text an answer holds is long at
// full length a few times (a cost that grows with each such text shows), and
// a long list stays a size a test can hold.
struct LongTexts {
    LongTexts(qsizetype first, qsizetype later, int full) : first(first), later(later), full(full) {}

    qsizetype first;
    qsizetype later;
    int full;
    QHash<QString, int> done;
    int lengthened = 0;

    QJsonValue lengthen(const QJsonValue& v, const QString& key = QString())
    {
        if (v.isArray()) {
            QJsonArray out;
            for (const QJsonValue& e : v.toArray())
                out.append(lengthen(e, key));
            return out;
        }
        if (v.isString()) {
            const QString text = v.toString();
            if (text.isEmpty() || key.isEmpty() || keptKey(key))
                return v;
            ++lengthened;
            return lengthenedText(text, done[key]++ < full ? first : later);
        }
        if (!v.isObject())
            return v;
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().isString() || it.value().isObject() || it.value().isArray())
                it.value() = lengthen(it.value(), it.key());
        return o;
    }

    // A JSON text with its strings lengthened; empty when it is no JSON or
    // nothing in it changed.
    QByteArray lengthenJson(const QByteArray& json)
    {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError || doc.isNull())
            return {};
        const int before = lengthened;
        const QJsonValue out = lengthen(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
        if (lengthened == before)
            return {};
        return out.isArray() ? QJsonDocument(out.toArray()).toJson(QJsonDocument::Compact)
                             : QJsonDocument(out.toObject()).toJson(QJsonDocument::Compact);
    }

    // The events of a chunk of server-sent events, each "data:" line that
    // holds JSON lengthened.
    QByteArray lengthenEvents(const QByteArray& chunk)
    {
        QList<QByteArray> lines = chunk.split('\n');
        bool changed = false;
        for (QByteArray& line : lines) {
            if (!line.startsWith("data:"))
                continue;
            const QByteArray json = lengthenJson(line.mid(5).trimmed());
            if (json.isEmpty())
                continue;
            line = "data: " + json;
            changed = true;
        }
        return changed ? lines.join('\n') : chunk;
    }
};

} // namespace

Platform::Platform(QObject* parent) : QObject(parent)
{
    ensureResources();
    installAllRoutes(m_server, m_state);
}

Platform::~Platform() = default;

bool Platform::start(quint16 port)
{
    if (!m_server.start(port))
        return false;
    m_state.origin = m_server.origin();
    return true;
}

Server& Platform::server()
{
    return m_server;
}

QUrl Platform::origin() const
{
    return m_server.origin();
}

QSslCertificate Platform::caCertificate() const
{
    return m_server.caCertificate();
}

State& Platform::state()
{
    return m_state;
}

void Platform::setLongTexts(qsizetype length, qsizetype later, int full)
{
    if (length <= 0) {
        m_server.setReplyFilter({});
        m_server.setStreamFilter({});
        return;
    }
    later = std::min(later, length);
    m_server.setReplyFilter([length, later, full, served = m_longTextsServed](const Request&, Reply& reply) {
        if (reply.body.isEmpty() || reply.stream)
            return;
        LongTexts texts(length, later, full);
        const QByteArray body = texts.lengthenJson(reply.body);
        if (body.isEmpty())
            return;
        *served += texts.lengthened;
        reply.body = body;
    });
    m_server.setStreamFilter([length, later, full, served = m_longTextsServed](const Request&, Stream& stream) {
        // One answer: each key long at full length a few times over all its
        // events.
        LongTexts texts(length, later, full);
        bool json = false;
        for (const auto& [name, value] : std::as_const(stream.headers))
            json = json || (name.compare("Content-Type", Qt::CaseInsensitive) == 0 && value.contains("json"));
        for (auto& [delay, bytes] : stream.chunks) {
            if (json) {
                if (const QByteArray out = texts.lengthenJson(bytes); !out.isEmpty())
                    bytes = out;
            } else {
                bytes = texts.lengthenEvents(bytes);
            }
        }
        *served += texts.lengthened;
    });
}

void Platform::setWideLists(int rows)
{
    m_wideRows = std::max(0, rows);
}

QStringList Platform::takeElisions()
{
    return std::exchange(m_elisions, {});
}

void Platform::setPendingPolls(int n)
{
    m_state.auth.pendingPolls = qMax(0, n);
}

void Platform::setSignInUser(bool admin)
{
    m_state.auth.signInAdmin = admin;
}

void Platform::setSignInExpiresIn(int seconds)
{
    m_state.auth.expiresIn = seconds;
}

void Platform::setSignInInterval(int seconds)
{
    m_state.auth.interval = seconds;
}

QString Platform::issueToken(bool admin)
{
    return m_state.auth.issueToken(admin);
}

void Platform::revokeToken(const QString& token)
{
    m_state.auth.revokeToken(token);
}

bool Platform::authorized(const Request& r, bool* admin) const
{
    return m_state.auth.authorized(r, admin);
}

} // namespace lp
