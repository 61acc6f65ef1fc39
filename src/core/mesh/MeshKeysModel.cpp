/*
 * Loads the keys of a mesh network, revokes them and makes the texts of their table cells. The
 * first load goes through start, which asks for the members once the key reply has been handled;
 * later loads read the keys alone. Loads may overlap, so each takes a number from m_loadsSent, and
 * m_loadShown holds the number of the newest reply shown. The text helpers are static and work
 * from their arguments, so they need no loaded model.
 */
#include "core/mesh/MeshKeysModel.h"

#include "core/mesh/MeshMembers.h"
#include "core/API.h"
#include "core/Fmt.h"
#include "core/PG.h"
#include "core/Session.h"
#include "core/paths/MeshPaths.h"

MeshKeysModel::MeshKeysModel(Session* session, QString slug, bool canAct, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_canAct(canAct)
{
    // Queued, so the load starts from the event loop and not inside the code that emits the
    // signal.
    if (session)
        connect(session, &Session::meshChanged, this, [this] { load(); }, Qt::QueuedConnection);
}

void MeshKeysModel::start()
{
    if (m_started || !m_session)
        return;
    m_started = true;
    // The continuation also runs when the keys failed to load, so the members are still asked for.
    // A failed members read leaves m_members empty and emits nothing.
    loadKeys([this] {
        if (!m_canAct || !m_session)
            return;
        MeshMembers::load(m_session->api(), m_slug, this, [this](const std::optional<QList<PGMeshMember>>& m) {
            if (m) {
                m_members = *m;
                emit changed();
            }
        });
    });
}

void MeshKeysModel::load() { loadKeys({}); }

void MeshKeysModel::loadKeys(std::function<void()> then)
{
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::keys(m_slug);
    // Numbers follow the order of sending, not of arrival.
    const quint64 seq = ++m_loadsSent;
    m_session->api().send(path, this)->then(this, [this, path, then, seq](const HttpResult& r) {
        // A long list is parsed off the main thread; a reply older than one
        // already shown is not applied over it.
        API::decodeAside<PGMeshKeys>(path, r, ErrorRule::Pages, this, [this, then, seq](const Result<PGMeshKeys>& res) {
            // With loads 1 and 2 under way and 2 answered first, reply 1 finds 1 < 2 and is
            // dropped. Its continuation still runs, so whoever waits for this load is not left
            // hanging.
            if (seq < m_loadShown) {
                if (then)
                    then();
                return;
            }
            // A failed reply counts as shown too, so an older good one cannot replace its error.
            m_loadShown = seq;
            if (res.ok()) {
                m_keys = res.value().keys;
                m_error.reset();
            } else {
                m_error = res.error().textOr(QStringLiteral("Keys could not be loaded"));
                // Keys from an earlier load stay beside the error. After a failed first load the
                // list becomes empty instead of none, which tells "loaded nothing" from "not
                // answered yet".
                if (!m_keys)
                    m_keys = QList<PGMeshKey>{};
            }
            emit changed();
            if (then)
                then();
        });
    });
}

void MeshKeysModel::revoke(const PGMeshKey& key)
{
    if (!m_session)
        return;
    // The request belongs to the session, so the model may be gone when the reply comes: the toast
    // and the signal need only the session, the reload needs the model.
    QPointer<Session> s(m_session);
    QPointer<MeshKeysModel> self(this);
    // Copied now, because the caller's key need not outlive this call.
    const QString label = key.label;
    m_session->api()
        .send(MeshPaths::revokeKey(m_slug, key.id), QStringLiteral("POST"), std::nullopt, m_session)
        ->then(m_session, [s, self, label](const HttpResult& r) {
            const Result<QByteArray> res = API::body(r, ErrorRule::Pages);
            if (!res.ok()) {
                s->setNotice(QStringLiteral("The key could not be revoked: ")
                             + res.error().textOr(QStringLiteral("Something went wrong")));
                return;
            }
            s->setNotice(label + QStringLiteral(" revoked"));
            emit s->meshChanged();
            if (self)
                self->load();
        });
}

std::optional<QString> MeshKeysModel::who(const QList<PGMeshMember>& members, const std::optional<QString>& userId)
{
    if (!userId)
        return std::nullopt;
    for (const PGMeshMember& m : members)
        if (m.userId == *userId)
            return m.name ? m.name : m.email;
    return std::nullopt;
}

QString MeshKeysModel::templateLabel(const QString& t)
{
    if (t == QLatin1String("warehouse"))
        return QStringLiteral("Warehouse device");
    if (t == QLatin1String("server"))
        return QStringLiteral("Server / VM");
    if (t == QLatin1String("personal"))
        return QStringLiteral("Personal device");
    // An unknown template is shown by its own word.
    return t;
}

QString MeshKeysModel::madeText(const PGMeshKey& key, const std::optional<QString>& by)
{
    return QStringLiteral("Made ") + PG::rel(key.createdAt) + (by ? QStringLiteral(" by ") + *by : QString());
}

QString MeshKeysModel::forText(const PGMeshKey& key, const QList<PGMeshMember>& members)
{
    if (key.templateName != QLatin1String("personal"))
        return QString();
    // A member who is not in the list, or has no name or e-mail, still gets a text.
    return who(members, key.forUserId).value_or(QStringLiteral("A member"));
}

QString MeshKeysModel::useText(const PGMeshKey& key)
{
    return key.reusable == true ? QStringLiteral("Reusable") : QStringLiteral("One device");
}

QString MeshKeysModel::hintText(const PGMeshKey& key) { return QStringLiteral("…") + key.keyHint.value_or(QString()); }

QString MeshKeysModel::expiresText(const PGMeshKey& key)
{
    // An active key shows its expiry relative to now; in another state the day is shown, or a dash
    // when the date is absent or unreadable.
    if (key.state == QLatin1String("active"))
        return PG::rel(key.expiresAt);
    const std::optional<QDateTime> at = Fmt::date(key.expiresAt);
    return at ? PG::day(*at) : QStringLiteral("—");
}

QString MeshKeysModel::usedText(const PGMeshKey& key)
{
    // Three cases: not reported, used, and not used yet.
    if (!key.used)
        return QStringLiteral("—");
    return *key.used ? QStringLiteral("Yes") : QStringLiteral("Not yet");
}

QString MeshKeysModel::stateText(const QString& state)
{
    QString out = state;
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i).isSpace()) {
            start = true;
            continue;
        }
        // Only the first character after white space is raised and the rest stays as it came: "not
        // used" becomes "Not Used", "in-use" becomes "In-use".
        if (start)
            out[i] = out.at(i).toUpper();
        start = false;
    }
    return out;
}

QString MeshKeysModel::revokeTitle(const std::optional<PGMeshKey>& key)
{
    return QStringLiteral("Revoke ") + (key ? key->label : QStringLiteral("key")) + QLatin1Char('?');
}

QString MeshKeysModel::revokeMessage()
{
    return QStringLiteral("Nobody can join with this key any more. Devices that already joined with it stay in the "
                          "network; remove or cut them off in Devices if needed.");
}
