#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/serviceconfig/SFMesh.h"
#include "core/serviceconfig/SFNet.h"
#include "user/drawer/TabView.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class API;
class Poller;
class Label;
class QVBoxLayout;
class RequestScope;
class TabScroll;
class PGButton;
class SFInput;

// The Mesh tab of a service: puts the service on the workspace's private
// network as its own device, shows that device and its last reachability
// check, and lets an owner or admin turn it off again or make the service
// reachable from the network only. It reloads every 15 seconds while shown.
class MeshTab : public TabView {
    Q_OBJECT
public:
    enum class Ask { TurnOn, TurnOff, MakePrivate, MakePublic };
    static constexpr int pollMs = 15000;
    static QString serviceDomain() { return QStringLiteral("bremlo.app"); }

    struct State {
        std::optional<SFMeshRow> row;
        bool available = true;
        bool canAct = false;
        QStringList tags;
        std::optional<QString> problem;
        bool loaded = false;
        bool busy = false;
        std::optional<SFMsg> note;
        QString tag = QStringLiteral("tag:server");
        QString hostname;
        bool outbound = true;
        bool standardSocket = false;
        bool operator==(const State&) const = default;
    };

    // One line of a check: title, answer flag, text, note.
    struct CheckRow {
        QString title;
        std::optional<bool> ok;
        QString text;
        std::optional<QString> note;
        bool operator==(const CheckRow&) const = default;
    };
    // The check's rows, or its one-line outcome (then `line` is set, with
    // `lineBad` telling its colour).
    struct CheckView {
        QList<CheckRow> rows;
        std::optional<QString> line;
        bool lineBad = false;
    };

    MeshTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    static std::pair<QString, QColor> state(const std::optional<QString>& status);
    static bool nameOk(const QString& hostname);
    // "—", "just now", "5m ago", "in 3h", or the timestamp beyond 60 days.
    static QString sfRel(const std::optional<QString>& text, const QDateTime& now);
    static CheckView checkRows(const std::optional<SFMeshReport>& report, const std::optional<QString>& fallbackError);
    // The tag picker's options: the chosen tag, then the others in order.
    static QStringList tagOptions(const QString& tag, const QStringList& tags);

    const State& current() const { return s; }
    ApiPath meshPath() const;
    QString url() const;
    QString askTitle(Ask ask) const;
    QString askMessage(Ask ask) const;

    // The controls' actions (tests use them like the user would).
    void load(std::function<void()> done = {});
    void setHostname(const QString& text);
    void setTag(const QString& tag);
    void setOutbound(bool on);
    void setStandardSocket(bool on);
    void ask(Ask ask);
    void checkNow();

    QWidget* content() const { return m_content; }
    PGButton* turnOnButton() const { return m_turnOn; }
    Label* nameHint() const { return m_nameHint; }

signals:
    void loadFinished();
    void actionFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const API& api() const;
    void refresh(bool force = false);
    void updateNameParts();
    QWidget* offView();
    QWidget* onView(const SFMeshAgent& agent);
    void write(const ApiPath& path, const QJsonObject& body, std::function<std::optional<QString>(const QByteArray&)> ok,
               const QString& failPrefix);
    void turnOn();
    void turnOff();
    void setPrivate(bool privateOnly);

    State s;
    std::optional<State> m_drawn;
    QPointer<Session> m_sessionObj;
    Poller* m_poller;
    TabScroll* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    PGButton* m_turnOn = nullptr;
    Label* m_nameHint = nullptr;
    SFInput* m_nameInput = nullptr;
};
