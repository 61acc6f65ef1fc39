/*
 * Loads a network's events and maps an event kind to the symbol and tone it is drawn with. load()
 * replaces the list or records an error text, then emits changed() once for either outcome. icon()
 * is a plain table lookup that does not depend on anything loaded.
 */
#include "core/mesh/MeshActivity.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/paths/MeshPaths.h"

#include <QHash>

const QString MeshActivityModel::LoadFailedText = QStringLiteral("Activity could not be loaded");

MeshActivityModel::MeshActivityModel(Session* session, QString slug, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug))
{
}

void MeshActivityModel::load()
{
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::events(m_slug);
    // A long list is read off the main thread.
    m_session->api().getAside<PGMeshEvents>(path, this, [this](const Result<PGMeshEvents>& res) {
        if (res.ok()) {
            // A good reply also clears the error of an earlier one, so the list and an old error
            // text are not shown together.
            m_events = res.value().events;
            m_error.reset();
        } else {
            // An unset m_events means that no reply has come yet. After a first failure it becomes
            // an empty list, so events() has a value after any reply; a list already there is
            // kept.
            m_error = res.error().textOr(LoadFailedText);
            if (!m_events)
                m_events = QList<PGMeshEvent>{};
        }
        emit changed();
    }, ErrorRule::Pages);
}

MeshActivityModel::Icon MeshActivityModel::icon(const QString& kind)
{
    using T = PGMesh::Tone;
    // Built on the first call and shared by later ones. Related kinds can share a symbol and
    // differ by tone: "device.quarantined" is Warn, while "device.quarantine_enforced" has the
    // same shield in Bad. A new kind needs its own entry here to get more than the fallback.
    static const QHash<QString, Icon> table{
        {"device.pending", {"clock", T::Warn}},
        {"device.signin_waiting", {"clock", T::Warn}},
        {"device.joined", {"laptopcomputer.and.iphone", T::Ok}},
        {"device.returned", {"laptopcomputer.and.iphone", T::Ok}},
        {"device.signed_in", {"arrow.right.circle", T::Ok}},
        {"device.approved", {"checkmark.circle", T::Ok}},
        {"person.unblocked", {"checkmark.circle", T::Ok}},
        {"route.approved", {"checkmark.circle", T::Ok}},
        {"device.tags", {"tag", T::Text}},
        {"device.renamed", {"pencil", T::Text}},
        {"settings.signin_approval", {"pencil", T::Text}},
        {"device.expiry_off", {"timer", T::Text}},
        {"device.signed_out", {"rectangle.portrait.and.arrow.right", T::Warn}},
        {"person.signed_out", {"rectangle.portrait.and.arrow.right", T::Warn}},
        {"device.quarantined", {"shield.slash", T::Warn}},
        {"device.quarantine_enforced", {"shield.slash", T::Bad}},
        {"device.block_enforced", {"shield.slash", T::Bad}},
        {"device.removed", {"trash", T::Bad}},
        {"person.devices_removed", {"trash", T::Bad}},
        {"device.gone", {"bolt.horizontal", T::Muted}},
        {"route.removed", {"bolt.horizontal", T::Warn}},
        {"key.created", {"key", T::Text}},
        {"key.revoked", {"nosign", T::Bad}},
        {"device.signin_rejected", {"nosign", T::Bad}},
        {"person.blocked", {"nosign", T::Bad}},
        {"person.block_retried", {"nosign", T::Bad}},
        {"policy.saved", {"doc.text", T::Text}},
        {"policy.rollback", {"clock.arrow.circlepath", T::Text}},
        {"policy.drift", {"exclamationmark.triangle", T::Warn}},
        {"policy.isolation_broken", {"exclamationmark.triangle", T::Bad}},
        {"network.down", {"exclamationmark.triangle", T::Bad}},
        {"network.error", {"exclamationmark.triangle", T::Bad}},
        {"network.enabled", {"power", T::Ok}},
        {"network.resumed", {"power", T::Ok}},
        {"network.recovered", {"power", T::Ok}},
        {"service.mesh_on", {"power", T::Ok}},
        {"network.disabled", {"poweroff", T::Warn}},
        {"network.suspended", {"poweroff", T::Warn}},
        {"service.mesh_off", {"poweroff", T::Warn}},
        {"network.api_key_rotated", {"arrow.clockwise", T::Muted}},
        {"network.service_names", {"arrow.clockwise", T::Muted}},
        {"service.mesh_only", {"shield.slash", T::Text}},
        {"service.public_again", {"power", T::Text}},
    };
    // value() returns the fallback without inserting it. Keys are case-sensitive, so
    // "Device.joined" would get the fallback too.
    return table.value(kind, Icon{QStringLiteral("waveform.path.ecg"), T::Muted});
}
