/*
 * Keeps the people, sign-ins and approval setting of a mesh network up to date, and carries out
 * what an admin decides about them. A load reads the three in turn and publishes them together;
 * polling and finished actions both go through it, with sequence numbers keeping old replies out.
 * open stores a dialog, confirm turns it into a request through act, and a success closes the
 * dialogs, emits the mesh signal and reloads. m_busy names the control at work until that reload
 * ends. The PeopleText functions make texts and request bodies without touching the model.
 */
#include "core/mesh/MeshPeopleModel.h"

#include "core/API.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/paths/MeshPaths.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QHash>
#include <QUrl>

namespace PeopleText {

QString name(const PGPerson& p)
{
    // May be empty, unlike rowName, which goes on to the mesh user and then to a fixed word.
    return p.name ? *p.name : p.email.value_or(QString());
}

QString rowName(const PGPerson& p)
{
    if (p.name)
        return *p.name;
    if (p.email)
        return *p.email;
    return p.meshUser.value_or(QStringLiteral("Someone"));
}

QString who(const PGSignIn& s)
{
    if (s.person && s.person->name)
        return *s.person->name;
    if (s.person && s.person->email)
        return *s.person->email;
    return QStringLiteral("Someone");
}

PGMesh::Label status(const QString& status)
{
    using T = PGMesh::Tone;
    static const QHash<QString, PGMesh::Label> table{
        {"waiting", {"Waiting", T::Warn}},   {"pending", {"Signing in", T::Info}},
        {"done", {"Signed in", T::Ok}},      {"rejected", {"Refused", T::Bad}},
        {"expired", {"Expired", T::Muted}},  {"failed", {"Failed", T::Bad}},
        {"disowned", {"Not theirs, cut off", T::Bad}},
    };
    // A status the table lacks is shown by its own word in the muted tone, so a new one from the
    // server stays visible.
    return table.value(status, PGMesh::Label{status, T::Muted});
}

QString waitingSub(qsizetype n)
{
    if (n == 0)
        return QStringLiteral("Each device signed in with a Bremlo account waits here for an admin");
    // One gives "1 device waiting; ..." and three give "3 devices waiting; ...".
    return QString::number(n) + QStringLiteral(" device") + (n == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" waiting; each waits up to 15 minutes");
}

QString actionToast(const QString& done, const PGBlockResult& result)
{
    // Without an incomplete part the block went through whole and the plain text is enough.
    if (!result.incomplete)
        return done;
    // Each part appears only when its list has entries: with devices "a" and "b" and no keys, the
    // middle reads "Still signed in: a, b."
    QStringList parts;
    if (!result.incomplete->devices.isEmpty())
        parts << QStringLiteral("Still signed in: ") + result.incomplete->devices.join(QStringLiteral(", "))
                     + QLatin1Char('.');
    if (!result.incomplete->keys.isEmpty())
        parts << QStringLiteral("Still working: ") + result.incomplete->keys.join(QStringLiteral(", ")) + QLatin1Char('.');
    return done + QStringLiteral(", but the network refused part of it. ") + parts.join(QLatin1Char(' '))
           + QStringLiteral(" Try again with \"Finish the block\".");
}

QJsonObject blockBody(const QString& reason)
{
    const QString r = Text::trimHorizontal(reason);
    // A blank reason is left out of the body altogether, not sent as empty text.
    return r.isEmpty() ? QJsonObject{} : QJsonObject{{"reason", r}};
}

std::optional<QString> commandUrl(const QString& url)
{
    // The address ends up in a command line, where these characters can have a meaning of their
    // own to a shell; one of them, a space or a control character refuses the whole address.
    static const QString forbidden = QStringLiteral("`$&|;<>()\\\"'*?[]{}!#~^");
    for (QChar c : url)
        if (c.isSpace() || c.category() == QChar::Other_Control || forbidden.contains(c))
            return std::nullopt;
    // Strict mode refuses malformed addresses instead of repairing them, which matters because the
    // text returned below is the original, not the parsed form.
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return std::nullopt;
    const QString scheme = u.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return url;
}

std::optional<QString> signInCommand(const QString& url)
{
    // Empty text is let through here although commandUrl gives none for it; the command then ends
    // at the equals sign.
    if (!url.isEmpty() && !commandUrl(url))
        return std::nullopt;
    return QStringLiteral("tailscale up --login-server=") + url;
}

} // namespace PeopleText

const QString MeshPeopleModel::LoadFailedText = QStringLiteral("People could not be loaded");

namespace {
const QString kPeopleFallback = QStringLiteral("Something went wrong");
}

// Nothing is sent here: loading begins with startPolling or a direct load. The poller is a child
// and goes with the model.
MeshPeopleModel::MeshPeopleModel(Session* session, QString slug, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_poller(new Poller(PollMs, this))
{
}

QList<PGSignIn> MeshPeopleModel::waiting() const
{
    QList<PGSignIn> out;
    for (const PGSignIn& s : m_signIns)
        if (s.status == QLatin1String("waiting"))
            out << s;
    return out;
}

QList<PGSignIn> MeshPeopleModel::recent() const
{
    QList<PGSignIn> out;
    // The first 12 decided or running sign-ins in the order of the list; the waiting ones are left
    // to waiting() and do not count towards the 12.
    for (const PGSignIn& s : m_signIns)
        if (s.status != QLatin1String("waiting") && out.size() < 12)
            out << s;
    return out;
}

void MeshPeopleModel::load(std::function<void()> done)
{
    if (!m_session) {
        // `done` runs even with no session, so a caller that waits for the end of the load, such
        // as the busy reset in act, is not left waiting.
        if (done)
            done();
        return;
    }
    const ApiPath peoplePath = MeshPaths::people(m_slug);
    const quint64 seq = ++m_loadsSent;
    // Loads overlap (the poll, an action's reload): a reply older than one
    // already shown is not applied over it. Long lists are parsed off the
    // main thread.
    auto stale = [this, seq, done] {
        if (seq >= m_loadShown)
            return false;
        if (done)
            done();
        return true;
    };
    m_session->api().send(peoplePath, this)->then(this, [this, peoplePath, done, seq, stale](const HttpResult& r) {
        API::decodeAside<PGPeople>(peoplePath, r, ErrorRule::Pages, this, [this, done, seq, stale](const Result<PGPeople>& people) {
            if (stale())
                return;
            // Without the people the load ends here and the two other reads are not sent. Earlier
            // data stays beside the error; after a failed first load an empty record takes its
            // place, so the data is no longer none.
            if (!people.ok()) {
                m_error = people.error().textOr(LoadFailedText);
                if (!m_data)
                    m_data = PGPeople{};
                emit changed();
                if (done)
                    done();
                return;
            }
            const ApiPath signInsPath = MeshPaths::signIns(m_slug);
            // The people travel along in the captures and are not stored yet, so views do not see
            // new people beside old sign-ins.
            m_session->api().send(signInsPath, this)->then(this, [this, signInsPath, people, done, seq, stale](const HttpResult& r2) {
                API::decodeAside<PGSignIns>(signInsPath, r2, ErrorRule::Pages, this, [this, people, done, seq, stale](const Result<PGSignIns>& signIns) {
                    // The settings are read whether or not the sign-ins could be, and that result
                    // is judged only at the end.
                    const ApiPath settingsPath = MeshPaths::settings(m_slug);
                    m_session->api().send(settingsPath, this)->then(
                        this, [this, settingsPath, people, signIns, done, seq, stale](const HttpResult& r3) {
                            // Checked again, because a newer load may have been shown while the
                            // last two reads ran.
                            if (stale())
                                return;
                            // From here to the signal nothing waits, so the data, the sign-ins and
                            // the approval change as one.
                            m_loadShown = seq;
                            const auto settings = API::decode<std::optional<PGMeshSettings>>(settingsPath, r3, ErrorRule::Pages);
                            m_data = people.value();
                            // A failed sign-ins read keeps the list it had: an outage
                            // must not read as "Nothing waiting.".
                            if (signIns.ok())
                                m_signIns = signIns.value().signIns;
                            // A failed or empty settings reply keeps the approval known so far.
                            if (settings.ok() && settings.value())
                                m_approval = settings.value()->signInApproval;
                            // The error speaks for the people read alone; failed sign-ins or
                            // settings do not set it.
                            m_error.reset();
                            emit changed();
                            if (done)
                                done();
                        });
                });
            });
        });
    });
}

void MeshPeopleModel::startPolling()
{
    // The poller's own callback is passed on as `done`, so it is told when the whole chain of
    // reads has ended, not just the first.
    m_poller->start([this](const Poller::Done& done) { load(done); });
}

void MeshPeopleModel::stopPolling()
{
    m_poller->stop();
}

void MeshPeopleModel::act(const QString& busyKey, const QString& action, const PGPerson& person,
                          const QJsonObject& body, const QString& done)
{
    if (!m_session)
        return;
    // Set before sending, so the control with this key can show that it is at work. There is one
    // key for the whole model, and a later action replaces it.
    m_busy = busyKey;
    emit changed();
    const ApiPath path = MeshPaths::person(m_slug, person.userId, action);
    // The session owns the request, so the toast and the mesh signal still come when the model has
    // gone; whatever touches the model checks `self` first.
    QPointer<Session> s(m_session);
    QPointer<MeshPeopleModel> self(this);
    m_session->api()
        .send(path, QStringLiteral("POST"), body, m_session)
        ->then(m_session, [s, self, done](const HttpResult& r) {
            const Result<QByteArray> res = API::body(r, ErrorRule::Pages);
            if (!res.ok()) {
                s->setNotice(QStringLiteral("That did not work: ") + res.error().textOr(kPeopleFallback));
                // The dialog is left open after a failure, so the same action can be tried again
                // from it.
                if (self) {
                    self->m_busy.reset();
                    emit self->changed();
                }
                return;
            }
            // A good reply can still report a block that was carried out in part, so the toast is
            // made from the reply body.
            s->setNotice(PeopleText::actionToast(done, PGBlockResult::fromBody(res.value())));
            if (self) {
                self->m_sheet.reset();
                self->m_ask.reset();
                emit self->changed();
            }
            emit s->meshChanged();
            // Busy lasts until the reload has ended, because the rows show the state from before
            // the action until then. It is cleared after a failed or stale reload too.
            if (self)
                self->load([self] {
                    if (self) {
                        self->m_busy.reset();
                        emit self->changed();
                    }
                });
        });
}

void MeshPeopleModel::decide(const PGSignIn& signIn, const QString& action)
{
    if (!m_session)
        return;
    const bool reject = action == QLatin1String("reject");
    // The key joins the button and the sign-in: refusing the one with id "17" gives "r17",
    // approving it "a17". Any action other than "reject" counts as approving, here and in the
    // toast.
    m_busy = (reject ? QStringLiteral("r") : QStringLiteral("a")) + signIn.id;
    emit changed();
    const ApiPath path = MeshPaths::signIn(m_slug, signIn.id, action);
    QPointer<Session> s(m_session);
    QPointer<MeshPeopleModel> self(this);
    m_session->api()
        .send(path, QStringLiteral("POST"), std::nullopt, m_session)
        ->then(m_session, [s, self, reject](const HttpResult& r) {
            const Result<QByteArray> res = API::body(r, ErrorRule::Pages);
            if (!res.ok()) {
                s->setNotice(QStringLiteral("That did not work: ") + res.error().textOr(kPeopleFallback));
                if (self) {
                    self->m_busy.reset();
                    emit self->changed();
                }
                return;
            }
            s->setNotice(reject ? QStringLiteral("Sign-in refused") : QStringLiteral("Device signed in"));
            emit s->meshChanged();
            // As in act, the buttons stay busy until the list no longer shows the sign-in as it
            // was before the decision.
            if (self)
                self->load([self] {
                    if (self) {
                        self->m_busy.reset();
                        emit self->changed();
                    }
                });
        });
}

void MeshPeopleModel::confirm(const Dialog& d, const QString& text)
{
    const QString name = PeopleText::name(d.person);
    switch (d.kind) {
    case Kind::Block:
        // The actions from a dialog share the key "dialog", since the button pressed belongs to
        // the dialog and not to a row.
        act(QStringLiteral("dialog"), QStringLiteral("block"), d.person, PeopleText::blockBody(text),
            name + QStringLiteral(" is blocked"));
        break;
    case Kind::Finish:
        // Finishing repeats the block request, with an empty body because no reason is asked for a
        // second time.
        act(QStringLiteral("dialog"), QStringLiteral("block"), d.person, {}, name + QStringLiteral(" is blocked"));
        break;
    case Kind::Unblock:
        act(QStringLiteral("dialog"), QStringLiteral("unblock"), d.person, {}, QStringLiteral("Block lifted"));
        break;
    case Kind::Signout:
        act(QStringLiteral("dialog"), QStringLiteral("signout"), d.person, {}, QStringLiteral("Signed out"));
        break;
    case Kind::Remove:
        // The typed text is sent unchanged as the confirmation. Of the five kinds, only this one
        // and Block use `text`.
        act(QStringLiteral("dialog"), QStringLiteral("remove-devices"), d.person, QJsonObject{{"confirm", text}},
            QStringLiteral("Their devices were removed"));
        break;
    }
}

void MeshPeopleModel::open(Kind kind, const PGPerson& person)
{
    // Each opening takes a new number, so the same question asked twice for one person gives two
    // distinct dialogs. The person is stored as seen at opening, and a later load does not change
    // it.
    const Dialog d{m_nextDialog++, kind, person};
    // Block and Remove need typed text and go to the sheet; the other kinds are plain questions.
    // Opening one does not close the other.
    if (kind == Kind::Block || kind == Kind::Remove)
        m_sheet = d;
    else
        m_ask = d;
    emit changed();
}

void MeshPeopleModel::closeSheet()
{
    // Closing what is already closed emits nothing, so a view may call this again while it reacts
    // to the change.
    if (!m_sheet)
        return;
    m_sheet.reset();
    emit changed();
}

void MeshPeopleModel::closeAsk()
{
    if (!m_ask)
        return;
    m_ask.reset();
    emit changed();
}

QList<MeshPeopleModel::Item> MeshPeopleModel::menu(const PGPerson& p, const std::optional<QString>& meId, bool isOwner)
{
    QList<Item> out;
    bool signedIn = false;
    for (const PGPersonDevice& d : p.devices)
        signedIn = signedIn || d.signedIn.value_or(false);
    if (signedIn)
        out << Item::Signout;
    if (!p.unfinished().isEmpty())
        out << Item::Finish;
    if (p.blocked)
        out << Item::Unblock;
    // With no known own id nobody counts as oneself.
    const bool isMe = meId && *meId == p.userId;
    // Block is not offered for someone already blocked, for oneself, or for an owner unless the
    // viewer is an owner too. An admin who is no owner thus sees no Block on an owner's row.
    if (!p.blocked && !isMe && !(p.role == QStringLiteral("owner") && !isOwner))
        out << Item::Block;
    // Removal needs both a device and a mesh user; a person with devices but no mesh user does not
    // get the entry.
    if (!p.devices.isEmpty() && p.meshUser)
        out << Item::Remove;
    return out;
}

QString MeshPeopleModel::askTitle(const Dialog& d)
{
    const QString name = PeopleText::name(d.person);
    switch (d.kind) {
    case Kind::Finish:
        return QStringLiteral("Finish blocking ") + name + QLatin1Char('?');
    case Kind::Unblock:
        return QStringLiteral("Lift the block on ") + name + QLatin1Char('?');
    case Kind::Signout:
        return QStringLiteral("Sign out ") + name + QStringLiteral("'s devices?");
    // Block and Remove are shown in the sheet and have no question text, here or in the two
    // functions below.
    default:
        return QString();
    }
}

QString MeshPeopleModel::askText(const Dialog& d)
{
    switch (d.kind) {
    case Kind::Finish:
        // The names come from the person stored in the dialog, so they are those known when it was
        // opened.
        return QStringLiteral("The network refused part of the block: ") + d.person.unfinished().join(QStringLiteral(", "))
               + QStringLiteral(". Bremlo signs out what is still signed in and revokes the keys that still work.");
    case Kind::Unblock:
        return QStringLiteral("They can sign devices in again. Their devices stay signed out until they do, and keys "
                              "revoked by the block stay revoked.");
    case Kind::Signout:
        return QStringLiteral("Every device they signed in themselves loses its connection. They can sign them in again "
                              "with their Bremlo account. To keep them out, block them instead.");
    default:
        return QString();
    }
}

QString MeshPeopleModel::askButton(Kind kind)
{
    switch (kind) {
    case Kind::Finish:
        return QStringLiteral("Try again");
    case Kind::Unblock:
        return QStringLiteral("Lift the block");
    case Kind::Signout:
        return QStringLiteral("Sign out");
    default:
        return QString();
    }
}

QString MeshPeopleModel::removeText(const PGPerson& p)
{
    // Counts all devices, signed in or not: with three the text begins "Their 3 devices leave the
    // network."
    const qsizetype n = p.devices.size();
    return QStringLiteral("Their ") + QString::number(n) + QLatin1Char(' ')
           + (n == 1 ? QStringLiteral("device") : QStringLiteral("devices"))
           + QStringLiteral(" leave the network. They can sign in again with their Bremlo account unless you block "
                            "them. This can't be undone.");
}
