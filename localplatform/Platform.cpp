/*
 * Joins a server, its state and the routes into one object, and can rewrite the traffic between
 * client and routes. The two form setters store their numbers in a shared record and call
 * installForms(), which installs the request, reply and stream filters or clears them when both
 * forms are off. The request filter turns copies' names into their originals' before the routes
 * see them; the other two widen and lengthen what goes back. Sign-in settings and token calls go
 * straight to the auth part of the state.
 */
#include "Platform.h"

#include "Forms.h"
#include "SampleData.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace lp {

namespace {

// The events of a chunk of server-sent events, each "data:" line that holds
// JSON through `fn`.
QByteArray rewriteEvents(const QByteArray& chunk, const std::function<QByteArray(const QJsonValue&)>& fn)
{
    if (!chunk.contains("data:"))
        return chunk;
    // Splitting and joining on the same character keeps the other lines, among them the blank ones
    // that end events, as they were.
    QList<QByteArray> lines = chunk.split('\n');
    bool changed = false;
    for (QByteArray& line : lines) {
        if (!line.startsWith("data:"))
            continue;
        const QByteArray json = forms::rewriteJson(line.mid(5).trimmed(), fn);
        // Empty stands for "not JSON" as well as "nothing changed"; either way the line keeps its
        // original bytes.
        if (json.isEmpty())
            continue;
        line = "data: " + json;
        changed = true;
    }
    return changed ? lines.join('\n') : chunk;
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
    // Read after the server has started, since the port may be chosen only then. A failed start
    // leaves the state's origin untouched.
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
    m_forms->longLength = std::max<qsizetype>(0, length);
    // Later texts are capped at the full length: a length of 1000 with the default `later` of 6144
    // gives 1000 for both.
    m_forms->longLater = std::min(later, m_forms->longLength);
    m_forms->longFull = full;
    installForms();
}

void Platform::setWideLists(int rows)
{
    m_forms->wideRows = std::max(0, rows);
    installForms();
}

QStringList Platform::takeElisions()
{
    // Hands over the list and leaves an empty one behind, so an elision is reported by one call
    // only.
    return std::exchange(m_forms->elisions, {});
}

void Platform::installForms()
{
    // The filters hold the record itself and not `this` or a copy of the numbers, so they read the
    // current settings at each request, and the elisions they note reach takeElisions().
    const std::shared_ptr<Forms> forms = m_forms;
    if (forms->longLength <= 0 && forms->wideRows <= 0) {
        m_server.setRequestFilter({});
        m_server.setReplyFilter({});
        m_server.setStreamFilter({});
        return;
    }
    // Requests as they arrive: a cut lengthened text in a body is reported,
    // a copy's name is read as its original's.
    m_server.setRequestFilter([forms](Request& r) {
        // Runs before mapCopiesBack() changes the request, so the report shows the path as the
        // client sent it and the body is searched unaltered.
        if (forms->longLength > 0) {
            const QStringList keys = forms::cutTexts(r, {forms->longLength, forms->longLater});
            for (const QString& key : keys)
                forms->elisions << QString::fromLatin1(r.method + ' ' + r.path) + QStringLiteral(": ") + key;
        }
        if (forms->wideRows > 0)
            forms::mapCopiesBack(r);
    });
    // One answer through both forms: widened first, so the copies come long
    // too. `texts` counts the lengths over one answer (a stream's events
    // together).
    auto rewrite = [forms](const QList<QPair<QString, QString>>& named, forms::LongTexts* texts) {
        // `texts` is a plain pointer into the calling filter's local optional, so the function
        // returned here must not outlive that filter call.
        return [forms, named, texts](const QJsonValue& in) -> QByteArray {
            // No LongTexts means the long form is off. The wide form is then on, because
            // installForms() removes the filters when neither is.
            if (!texts) {
                // Wide alone: written straight from the rows' texts.
                forms::WideLists wide(forms->wideRows, named);
                return wide.widenText(in);
            }
            QJsonValue v = in;
            bool changed = false;
            if (forms->wideRows > 0) {
                forms::WideLists wide(forms->wideRows, named);
                v = wide.widen(v);
                changed = wide.changed();
            }
            // The count runs on over the events of a stream, so a change shows as a difference: if
            // an earlier event lengthened 3 texts and this one none, it is 3 before and after, and
            // the event stays as it was.
            const int before = texts->lengthened();
            v = texts->lengthen(v);
            changed = changed || texts->lengthened() != before;
            return changed ? texts->write(v) : QByteArray();
        };
    };
    // The counter is captured by shared pointer, so longTextsServed() keeps its total when a
    // changed setting installs new filters.
    m_server.setReplyFilter([forms, rewrite, served = m_longTextsServed](const Request& r, Reply& reply) {
        if (reply.body.isEmpty() || reply.stream)
            return;
        // Made anew for each reply, so the count of full-length texts per key starts over with
        // every answer.
        std::optional<forms::LongTexts> texts;
        if (forms->longLength > 0)
            texts.emplace(forms->longLength, forms->longLater, forms->longFull);
        const QList<QPair<QString, QString>> named = forms->wideRows > 0 ? forms::namedCopies(r) : QList<QPair<QString, QString>>{};
        const QByteArray body = forms::rewriteJson(reply.body, rewrite(named, texts ? &*texts : nullptr));
        if (texts)
            *served += texts->lengthened();
        // An empty result leaves the route's own bytes in place, formatting included.
        if (!body.isEmpty())
            reply.body = body;
    });
    m_server.setStreamFilter([forms, rewrite, served = m_longTextsServed](const Request& r, Stream& stream) {
        // One answer: each key long at full length a few times over all its
        // events.
        std::optional<forms::LongTexts> texts;
        if (forms->longLength > 0)
            texts.emplace(forms->longLength, forms->longLater, forms->longFull);
        const QList<QPair<QString, QString>> named = forms->wideRows > 0 ? forms::namedCopies(r) : QList<QPair<QString, QString>>{};
        const auto fn = rewrite(named, texts ? &*texts : nullptr);
        // Decides how chunks are read: as whole JSON documents when the Content-Type says so,
        // otherwise as server-sent events.
        bool json = false;
        for (const auto& [name, value] : std::as_const(stream.headers))
            json = json || (name.compare("Content-Type", Qt::CaseInsensitive) == 0 && value.contains("json"));
        // Only chunks are rewritten; a fill, its tail and a generated source go out as they are. A
        // JSON chunk that is no complete document, such as the opening part of a larger body, also
        // stays unchanged.
        for (auto& [delay, bytes] : stream.chunks) {
            if (json) {
                if (const QByteArray out = forms::rewriteJson(bytes, fn); !out.isEmpty())
                    bytes = out;
            } else {
                bytes = rewriteEvents(bytes, fn);
            }
        }
        if (texts)
            *served += texts->lengthened();
    });
}

void Platform::setPendingPolls(int n)
{
    // A negative count is taken as 0, which means no waiting answers before the approval.
    m_state.auth.pendingPolls = qMax(0, n);
}

void Platform::setSignInUser(bool admin)
{
    m_state.auth.signInAdmin = admin;
}

void Platform::setSignInExpiresIn(int seconds)
{
    // Stored as given, with no lower bound applied here, unlike the poll count.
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
    // Asks the same auth object that issueToken() and revokeToken() work on.
    return m_state.auth.authorized(r, admin);
}

} // namespace lp
