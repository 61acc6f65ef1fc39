#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/database/DBUserInfo.h"
#include "kit/frames/RoundedFrame.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class DBInput;
class DBUserRows;
class GhostButton;
class QAbstractButton;
class QVBoxLayout;
class Session;
class StatusLine;

// The read-only users card of the Connect tab: the database's SELECT-only
// logins with their connection strings (password hidden until revealed),
// a form that makes a new one with an optional label, and a delete after a
// confirmation. It loads the list when it is made. Creating and deleting
// belong to the session, so they finish when the card is gone; the card
// hears of them only while it lives.
class DBReadonlyUsers : public RoundedFrame {
    Q_OBJECT
public:
    DBReadonlyUsers(Session* session, const ApiPath& base, QWidget* parent = nullptr);

    const QList<DBUserInfo>& users() const { return m_users; }
    bool isLoading() const { return m_loading; }
    bool isCreating() const { return m_creating; }
    bool isFormShown() const { return m_showForm; }
    QString label() const { return m_label; }
    std::optional<QString> deleting() const { return m_deleting; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> done() const { return m_done; }

    // What the controls do (tests drive them like the user would).
    void load();
    void toggleForm();
    void setLabel(const QString& label);
    void create();
    void askRemove(const DBUserInfo& user);

    GhostButton* newButton() const { return m_new; }
    GhostButton* createButton() const { return m_create; }
    DBInput* labelInput() const { return m_input; }
    StatusLine* statusLine() const { return m_status; }
    // The users' list (painted; shown once users are loaded) and the area
    // that holds it, or the loading row or the empty note in its place.
    DBUserRows* userRows() const { return m_rows; }
    QWidget* listArea() const { return m_list; }

signals:
    // An action ended: "load", "create" or "remove".
    void actionFinished(const QString& tag);

private:
    void reload(std::function<void()> then);
    void remove(const DBUserInfo& user);
    void refresh();
    void rebuildList();

    QPointer<Session> m_session;
    ApiPath m_base;
    QList<DBUserInfo> m_users;
    bool m_loading = true;
    bool m_creating = false;
    QString m_label;
    bool m_showForm = false;
    std::optional<QString> m_deleting;
    std::optional<QString> m_error;
    std::optional<QString> m_done;

    GhostButton* m_new = nullptr;
    QWidget* m_form = nullptr;
    DBInput* m_input = nullptr;
    GhostButton* m_create = nullptr;
    QWidget* m_createSpin = nullptr;
    StatusLine* m_status = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QWidget* m_placeholder = nullptr; // the loading row or the empty note
    DBUserRows* m_rows = nullptr;
};
