#pragma once

#include "core/Loader.h"
#include "core/TabContext.h"
#include "core/database/DBSettingsForm.h"
#include "core/records/database/DBDetail.h"

#include <QObject>

#include <functional>
#include <optional>

class API;
class Poller;
class RequestScope;
class Session;

// The state of a database's Settings tab and everything it does, without
// widgets: the detail record (its loader), the form, the rename, the
// private-only switch, the migration with its watch, the move to another
// workspace, the restart and the deletion behind a typed code.
//
// Changes started by a button or a confirmation belong to the session and
// run to their end even when the model has gone: the canvas is still told to
// reload, and the drawer still closes after a deletion or a move (only while
// the drawer that holds the model's owner, the tab, is there). A migration's
// watch belongs to the model and ends with it. The tab draws form() on
// changed() and puts the model's questions and results (ask(), tell()) to the
// user.
class DBSettingsModel : public QObject {
    Q_OBJECT
public:
    static constexpr int watchMs = 3000; // a migration is read again this long after the last read

    // A question to confirm: only the named button runs `run`.
    struct Question {
        QString title;
        QString message;
        QString button;
        bool destructive = false;
        std::function<void()> run;
    };
    // A result to acknowledge; "OK" runs `then` when set.
    struct Notice {
        QString title;
        QString message;
        std::function<void()> then;
    };

    DBSettingsModel(const TabContext& ctx, Session* session, QObject* parent = nullptr);
    ~DBSettingsModel() override;

    const DBSettingsForm& form() const { return f; }
    const TabContext& context() const { return m_ctx; }
    void setContext(const TabContext& ctx);
    // The loaded record, none until a load succeeded.
    std::optional<DBDetail::D> db() const;
    Loader<DBDetail>* detail() const { return m_detail; }

    void load();

    // ---- the actions, as the controls start them ----
    void setName(const QString& text);
    void rename();
    void confirmPrivate();
    void setPrivate(bool wanted);
    void openMigrate();
    void pickTarget(const QString& key);
    void startMigration();
    void closeMigrate();
    void openTransfer();
    void setTransferTarget(const QString& slug);
    void runTransfer();
    void cancelTransfer();
    void askRestart();
    void restart();
    void openDelete();
    void setDeleteInput(const QString& text);
    void cancelDelete();
    void deleteDatabase();

signals:
    void changed();
    // The load of the tab's showing has ended (whatever its outcome).
    void loaded();
    // An action ended: "rename", "private", "locations", "migrate", "watch",
    // "workspaces", "transfer", "restart", "delete".
    void actionFinished(const QString& key);
    void ask(const DBSettingsModel::Question& question);
    void tell(const DBSettingsModel::Notice& notice);

private:
    const API& api() const;
    // The drawer's actions as they stand when a change starts: `onChanged`
    // always runs; `close` only while the drawer that holds the tab is there.
    std::function<void()> changedAction() const;
    std::function<void()> closeAction() const;

    void startWatch();
    void watchPass(const std::function<void()>& done);
    void endWatch(const QString& target);
    void notify() { emit changed(); }

    TabContext m_ctx;
    Session* m_session;
    DBSettingsForm f;
    Loader<DBDetail>* m_detail;
    Poller* m_watch;
    RequestScope* m_watchScope;
    bool m_watchWaits = false; // the watch's next pass is its first wait
};
