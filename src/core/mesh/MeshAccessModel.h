#pragma once

#include "core/records/mesh/MeshPolicy.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

class Session;

// The Access tab's state: the access record the server worked out from the
// live policy, the chosen device and the verify result; and the texts that
// turn the record into rows. The client computes no access itself.
class MeshAccessModel : public QObject {
    Q_OBJECT
public:
    static const QString LoadFailedText;   // "Access could not be worked out"
    static const QString VerifyFailedText; // "The check did not run"

    struct Place {
        QString where;
        QString reason;
        bool operator==(const Place&) const = default;
    };

    MeshAccessModel(Session* session, QString slug, QObject* parent = nullptr);

    const std::optional<PGAccess>& data() const { return m_data; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& device() const { return m_device; }
    const std::optional<PGVerify>& verify() const { return m_verify; }
    bool isVerifying() const { return m_verifying; }

    void load();
    void run(); // verify
    void setDevice(const QString& id);

    // Derived from a record.
    static QHash<QString, PGAccessDevice> deviceMap(const PGAccess& a); // first device wins
    // The devices not waiting for approval, by name in the locale's order;
    // equal names keep the server's order.
    static QList<PGAccessDevice> approved(const PGAccess& a);
    static qsizetype waitingCount(const PGAccess& a);
    static QList<PGAccessPath> shownPaths(const PGAccess& a, const QString& device);
    static QString header(const PGAccess& a);
    static QList<Place> notWorkedOut(const PGAccess& a);

    // "acls[0]" -> "rule 1", "grants[2]" -> "grant 3"; others unchanged.
    static QString ruleName(const QString& ref);
    static QString portsText(const PGAccessPath& p);
    static QString ruleLabel(const PGAccessRule& r);    // "rule 3", "grant 1"
    static QString ruleOutcome(const PGAccessRule& r);  // "2 paths", "no device matches yet", "not worked out"
    static QString selfOnlyLine(const PGVerify& v);     // empty when none

signals:
    void changed();

private:
    QPointer<Session> m_session;
    QString m_slug;
    std::optional<PGAccess> m_data;
    std::optional<QString> m_error;
    // Loads overlap (a refresh): only a reply newer than the one shown is applied.
    quint64 m_loadsSent = 0;
    quint64 m_loadShown = 0;
    QString m_device;
    std::optional<PGVerify> m_verify;
    bool m_verifying = false;
};
