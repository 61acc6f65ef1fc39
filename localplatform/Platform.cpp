#include "Platform.h"

#include "SampleData.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace lp {

namespace {

// The keys whose strings are texts the server chooses for people to read, as
// opposed to identifiers, states and times the client matches on.
const QSet<QString>& longTextKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("name"),        QStringLiteral("title"),        QStringLiteral("message"),
        QStringLiteral("description"), QStringLiteral("error"),        QStringLiteral("displayName"),
        QStringLiteral("label"),       QStringLiteral("summary"),      QStringLiteral("note"),
        QStringLiteral("subject"),     QStringLiteral("reason"),       QStringLiteral("lastError"),
        QStringLiteral("projectName"),  QStringLiteral("prTitle"),
        QStringLiteral("accountLabel"), QStringLiteral("hostname"),    QStringLiteral("nodeName"),
        QStringLiteral("detail"),      QStringLiteral("details"),      QStringLiteral("body"),
    };
    return keys;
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

// Each key's first text in `v` (in document order) made `length` long: every
// kind of text a reply holds is long once, and a long list stays a size a
// test can hold.
QJsonValue lengthenTexts(const QJsonValue& v, qsizetype length, QSet<QString>* done)
{
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue& e : v.toArray())
            out.append(lengthenTexts(e, length, done));
        return out;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue value = it.value();
        if (value.isString() && !value.toString().isEmpty() && longTextKeys().contains(it.key())
            && !done->contains(it.key())) {
            it.value() = lengthenedText(value.toString(), length);
            done->insert(it.key());
        } else if (value.isObject() || value.isArray()) {
            it.value() = lengthenTexts(value, length, done);
        }
    }
    return o;
}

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

void Platform::setLongTexts(qsizetype length)
{
    if (length <= 0) {
        m_server.setReplyFilter({});
        return;
    }
    m_server.setReplyFilter([length, served = m_longTextsServed](const Request&, Reply& reply) {
        if (reply.body.isEmpty() || reply.stream)
            return;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
        if (error.error != QJsonParseError::NoError || doc.isNull())
            return;
        QSet<QString> done;
        const QJsonValue root = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        const QJsonValue out = lengthenTexts(root, length, &done);
        if (done.isEmpty())
            return;
        *served += int(done.size());
        reply.body = out.isArray() ? QJsonDocument(out.toArray()).toJson(QJsonDocument::Compact)
                                   : QJsonDocument(out.toObject()).toJson(QJsonDocument::Compact);
    });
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
