#pragma once

#include "core/records/servers/OwnNodeRecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class Poller;
class Session;

// The own-servers section of the Servers pane: the user's machines, the
// entitlement to pair them, auto-update switches, detaching with its cleanup
// command, and pairing a new machine with the watch that waits for it.
// Owned by the section; mutations belong to the Session and come back
// through a QPointer. Every change is announced by changed().
class OwnNodesModel : public QObject {
    Q_OBJECT
public:
    static constexpr int WatchMs = 4000;

    OwnNodesModel(Session* session, QObject* parent);

    // The list, then the add-ons; both shown together.
    void load(std::function<void()> done = {});

    const QList<PGOwnNode>& nodes() const { return m_nodes; }
    bool isLoading() const { return m_loading; }
    bool isEntitled() const { return m_entitled; }
    std::optional<QString> error() const { return m_error; }
    QString sub() const;

    // The auto-update value shown: the local override, else the node's, else on.
    bool autoUpdate(const PGOwnNode& node) const;
    void setAutoUpdate(const PGOwnNode& node, bool on);

    std::optional<QString> confirming() const { return m_confirming; }
    std::optional<QString> detaching() const { return m_detaching; }
    std::optional<std::pair<QString, QString>> cleanup() const { return m_cleanup; } // node name, command
    void askDetach(const QString& nodeId);  // opens the row's confirmation, clears the error
    void cancelDetach();
    // Detaches; ignored while a detach of that node runs.
    void detach(const PGOwnNode& node);
    void dismissCleanup();

    // Pairing.
    bool isAdding() const { return m_adding; }
    void setAdding(bool adding); // closing the form empties the name
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool isBusy() const { return m_busy; }
    // Asks for a pairing code; ignored while one is being asked for (the
    // Return key and the button share this).
    void startPairing();
    std::optional<PGPairing> pairing() const { return m_pairing; }
    // The pairing's command as shown while the code is hidden (every copy of
    // the code masked), made once when the pairing arrives: the section
    // shows it again on every change.
    const QString& maskedCommand() const { return m_maskedCommand; }
    bool showCode() const { return m_showCode; }
    void setShowCode(bool show);
    void dismissPairing();
    // The connected nodes the watch compares against (none until a list has
    // been received since the pairing opened).
    std::optional<QSet<QString>> baseline() const { return m_baseline; }

signals:
    void changed();

private:
    void applyList(const QList<PGOwnNode>& nodes);
    void restartWatch();
    void watchPass(Poller* watch, const std::function<void()>& done);
    void closePairing();

    QPointer<Session> m_session;
    QList<PGOwnNode> m_nodes;
    bool m_loading = true;
    bool m_listed = false; // a list has arrived
    bool m_entitled = true;
    std::optional<QString> m_error;
    QHash<QString, bool> m_autoUpdate;
    std::optional<QString> m_confirming;
    std::optional<QString> m_detaching;
    std::optional<std::pair<QString, QString>> m_cleanup;
    bool m_adding = false;
    QString m_name;
    bool m_busy = false;
    std::optional<PGPairing> m_pairing;
    QString m_maskedCommand;
    bool m_showCode = false;
    std::optional<QSet<QString>> m_baseline;
    Poller* m_watch = nullptr; // the pairing watch; owns its requests
};
