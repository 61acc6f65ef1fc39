#pragma once

#include "core/records/mesh/MeshNetwork.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class Session;

// One confirmation of the routes card: exactly one of approve and remove.
struct MeshRouteAsk {
    PGRouteDevice device;
    std::optional<QStringList> approve;
    std::optional<QStringList> remove;
    QString title;
    QString text;

    static MeshRouteAsk exitApprove(const PGRouteDevice& d);
    static MeshRouteAsk exitRemove(const PGRouteDevice& d);
    static MeshRouteAsk routeApprove(const PGRouteDevice& d, const QString& route);
    static MeshRouteAsk routeRemove(const PGRouteDevice& d, const QString& route);
    QJsonObject body() const;
};

// One line of the card: a device's header, its exit node or one of its routes.
struct MeshRouteLine {
    enum class Kind { Device, Exit, Route };
    Kind kind = Kind::Device;
    int device = 0; // index into the device list
    QString label;
    bool approved = false;
    bool offered = false;
    std::optional<QString> problem;
    std::optional<MeshRouteAsk> ask; // the line's one button, when it has one

    // "Approved", "Approved, no longer offered" or "Offered".
    QString status() const;
};

// The routes card at the top of the Devices tab: loads on build, on the
// Mesh-changed signal and after each change; hidden while there is nothing
// to show. Changes belong to the session.
class MeshRoutesModel : public QObject {
    Q_OBJECT
public:
    MeshRoutesModel(Session* session, QString slug, bool canAct, QObject* parent = nullptr);

    const std::optional<QList<PGRouteDevice>>& devices() const { return m_devices; }
    bool visible() const { return m_devices && !m_devices->isEmpty(); }

    static int pendingCount(const QList<PGRouteDevice>& devices);
    static QString subtitle(const QList<PGRouteDevice>& devices);
    static QList<MeshRouteLine> lines(const QList<PGRouteDevice>& devices, bool canAct);
    QList<MeshRouteLine> lines() const { return lines(m_devices.value_or(QList<PGRouteDevice>{}), m_canAct); }

    void load();
    void run(const MeshRouteAsk& ask);

signals:
    void changed();

private:
    QPointer<Session> m_session;
    QString m_slug;
    bool m_canAct;
    std::optional<QList<PGRouteDevice>> m_devices;
};
