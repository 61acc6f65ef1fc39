/*
 * Supplies the wording for Mesh settings and runs the requests behind it. Loading is a chain:
 * usage is asked for first when the user may administer, and its reply, good or bad, starts the
 * settings request, whose reply marks the model loaded. Reads use this model as their context,
 * while writes use the session, so a write's reply is still handled after the model has gone.
 * Write handlers therefore hold guarded pointers and touch the model only if it still exists. Each
 * kind of write has its own guard against a second one starting before the first has ended.
 */
#include "core/mesh/MeshSettings.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Fmt.h"
#include "core/billing/BillingFmt.h"
#include "core/paths/MeshPaths.h"

#include <cmath>

namespace MeshSettingsText {

// The format changes at 600 minutes: 90 gives "1.5 h" and 599 gives "10.0 h", while 600 already
// takes the whole-hour form, "10 h".
QString hours(double minutes)
{
    // NaN fails every comparison, so without this test it would pass the check below and reach the
    // rounding, as positive infinity would.
    if (!std::isfinite(minutes))
        return QStringLiteral("— h");
    if (minutes < 600)
        return Fmt::fixed(minutes / 60.0, 1) + QStringLiteral(" h");
    return BillingFmt::rounded(minutes / 60.0) + QStringLiteral(" h");
}

QString billingNote(const std::optional<QString>& billing)
{
    if (billing == QStringLiteral("on"))
        return QStringLiteral("Charged to the workspace owner’s balance, like other usage.");
    if (billing == QStringLiteral("observe"))
        return QStringLiteral("Usage is recorded but not charged yet.");
    // An absent word equals neither string above, so it ends here together with any unknown word.
    return QStringLiteral("Mesh is not charged yet.");
}

QString word(const PGMeshStatus& status) { return status.status.value_or(QStringLiteral("error")); }

// A network that is still starting counts as on, so it is offered the turn-off title. Every other
// word, unknown ones included, gets the start title.
QString powerTitle(const QString& word)
{
    return word == QLatin1String("running") || word == QLatin1String("provisioning") ? QStringLiteral("Turn off Mesh")
                                                                                      : QStringLiteral("Start Mesh again");
}

// Only "error" makes use of the reason; without one, a full stop closes the sentence instead. A
// word outside the four groups has no text at all, which callers must allow for.
std::optional<QString> powerText(const QString& word, const std::optional<QString>& reason)
{
    if (word == QLatin1String("running") || word == QLatin1String("provisioning"))
        return QStringLiteral("Devices lose access to changes and new connections while it's off. Nothing is deleted: "
                              "devices, keys and every policy version stay, and you can resume at any time.");
    if (word == QLatin1String("disabled"))
        return QStringLiteral("Mesh is off. Resume it to let devices get changes and make new connections again.");
    if (word == QLatin1String("error"))
        return QStringLiteral("Mesh ran into a problem") + (reason ? QStringLiteral(": ") + *reason : QStringLiteral("."))
               + QStringLiteral(" Try starting it again; nothing is deleted.");
    if (word == QLatin1String("suspended"))
        return QStringLiteral("Paused because the balance ran out. It starts again by itself once credit is added.");
    return std::nullopt;
}

QString confirmOffMessage(const QString& word)
{
    // The second paragraph is one sentence built from parts. The backup clause brings its own
    // leading comma and the last part brings the full stop, so the sentence reads correctly with
    // or without the clause.
    return QStringLiteral("While Mesh is off, devices lose access to changes and new connections: no device can join, "
                          "nothing new can connect and policy changes don't reach anyone. Connections already open may "
                          "keep working for a while.")
           + QStringLiteral("\n\n") + QStringLiteral("Nothing is deleted. Devices, keys and the policy stay as they are")
           + (word == QLatin1String("running") ? QStringLiteral(", and a backup is taken before it stops") : QString())
           + QStringLiteral(". Resume at any time in Settings.");
}

} // namespace MeshSettingsText

MeshSettingsModel::MeshSettingsModel(Session* session, QString slug, bool canAdmin, std::function<void()> onChanged,
                                     QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_canAdmin(canAdmin),
      m_onChanged(std::move(onChanged))
{
}

ApiPath MeshSettingsModel::pathFor(const QString& slug, const QString& word)
{
    if (word == QLatin1String("off"))
        return MeshPaths::disable(slug);
    if (word == QLatin1String("resume"))
        return MeshPaths::resume(slug);
    // Any other word, "retry" included, ends here. run() picks the request body by the same two
    // words, so a new action must be added in both places.
    return MeshPaths::enable(slug);
}

void MeshSettingsModel::load()
{
    if (!m_session)
        return;
    // Without admin rights usage is never requested and stays absent; the approval setting is
    // still read.
    if (!m_canAdmin) {
        loadSettings();
        return;
    }
    const ApiPath path = MeshPaths::usage(m_slug);
    m_session->api().send(path, this)->then(this, [this, path](const HttpResult& r) {
        const auto u = API::decode<std::optional<PGMeshUsage>>(path, r, ErrorRule::Pages);
        // A failed reply and a JSON null both leave usage empty, and no error text is kept.
        m_usage = u.ok() ? u.value() : std::nullopt;
        emit changed();
        // Started from inside the reply, so the two reads never overlap and a failed usage read
        // does not stop the second.
        loadSettings();
    });
}

void MeshSettingsModel::loadSettings()
{
    const ApiPath path = MeshPaths::settings(m_slug);
    m_session->api().send(path, this)->then(this, [this, path](const HttpResult& r) {
        const auto s = API::decode<std::optional<PGMeshSettings>>(path, r, ErrorRule::Pages);
        // Three states are kept apart: true, false, and absent when the setting could not be read.
        // The explicit optional type stops a stored false from being taken for absent.
        m_approval = s.ok() && s.value() ? std::optional<bool>(s.value()->signInApproval) : std::nullopt;
        // Set after a failure too: it says that loading has ended, not that it went well.
        m_loaded = true;
        emit changed();
    });
}

void MeshSettingsModel::toggleApproval(bool wanted)
{
    if (!m_session || m_savingApproval)
        return;
    // The shown approval keeps its old value until the server answers, so a failed save has
    // nothing to roll back.
    m_savingApproval = true;
    emit changed();
    const ApiPath path = MeshPaths::settings(m_slug);
    QPointer<Session> s(m_session);
    QPointer<MeshSettingsModel> self(this);
    m_session->api()
        .send(path, QStringLiteral("PUT"), QJsonObject{{"signInApproval", wanted}}, m_session)
        ->then(m_session, [s, self, path](const HttpResult& r) {
            const Result<PGMeshSettings> res = API::decode<PGMeshSettings>(path, r, ErrorRule::Pages);
            if (res.ok()) {
                // The stored value and the toast follow the server's reply, not the value that was
                // asked for.
                const bool now = res.value().signInApproval;
                if (self)
                    self->m_approval = now;
                s->setNotice(now ? QStringLiteral("Sign-ins now wait for an admin")
                                 : QStringLiteral("Sign-ins no longer wait for an admin"));
            } else {
                s->setNotice(QStringLiteral("The setting was not saved: ")
                             + res.error().textOr(QStringLiteral("Something went wrong")));
            }
            // Reached on success and failure alike. If the flag stayed set, the guard at the top
            // would refuse every later change.
            if (self) {
                self->m_savingApproval = false;
                emit self->changed();
            }
        });
}

void MeshSettingsModel::run(const QString& word)
{
    if (!m_session || m_busy)
        return;
    // Holds the action's word rather than a plain flag, so a view can tell which action is under
    // way.
    m_busy = word;
    emit changed();
    const ApiPath path = pathFor(m_slug, word);
    const std::optional<QJsonObject> body =
        word == QLatin1String("off") || word == QLatin1String("resume") ? std::nullopt
                                                                          : std::optional<QJsonObject>(QJsonObject{});
    QPointer<Session> s(m_session);
    QPointer<MeshSettingsModel> self(this);
    // Copied out of the member because the reply may arrive after this model, and the member with
    // it, has been destroyed.
    const std::function<void()> onChanged = m_onChanged;
    m_session->api()
        .send(path, QStringLiteral("POST"), body, m_session)
        ->then(m_session, [s, self, word, onChanged](const HttpResult& r) {
            const Result<QByteArray> res = API::body(r, ErrorRule::Pages);
            if (res.ok()) {
                s->setNotice(word == QLatin1String("off") ? QStringLiteral("Mesh is off")
                                                          : QStringLiteral("Mesh is on again"));
                // Sent only on success, whereas the callback at the end also runs after a failure.
                emit s->meshChanged();
            } else {
                s->setNotice((word == QLatin1String("off") ? QStringLiteral("Mesh could not be turned off: ")
                                                            : QStringLiteral("Mesh could not be started: "))
                             + res.error().textOr(QStringLiteral("Something went wrong")));
            }
            if (self) {
                self->m_busy.reset();
                emit self->changed();
            }
            // Runs even when the model has gone, so the callback must not depend on it being
            // alive.
            if (onChanged)
                onChanged();
        });
}
