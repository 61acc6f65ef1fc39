#pragma once

#include "core/mesh/PGMesh.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Session;

// The Activity tab's state: the latest 200 events of the network, loaded
// when the tab appears and on Refresh (no poll, no reaction to changes).
// A failed first load leaves an empty list under the error; a failed later
// load keeps the list of the last good one.
class MeshActivityModel : public QObject {
    Q_OBJECT
public:
    struct Icon {
        QString symbol;
        PGMesh::Tone tone;
        bool operator==(const Icon&) const = default;
    };
    static const QString LoadFailedText; // "Activity could not be loaded"

    MeshActivityModel(Session* session, QString slug, QObject* parent = nullptr);

    const std::optional<QList<PGMeshEvent>>& events() const { return m_events; }
    const std::optional<QString>& error() const { return m_error; }
    void load();

    // The symbol and tone of an event kind (compared exactly); any other kind
    // gets "waveform.path.ecg" in Muted.
    static Icon icon(const QString& kind);

signals:
    void changed();

private:
    QPointer<Session> m_session;
    QString m_slug;
    std::optional<QList<PGMeshEvent>> m_events;
    std::optional<QString> m_error;
};
