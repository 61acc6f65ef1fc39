#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/database/DBPitr.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DBBackupsModel;
class Poller;
class QDateTimeEdit;
class Label;
class QVBoxLayout;
class Session;

// The "Point-in-time recovery" card of a PostgreSQL database's Backups tab:
// whether recovery is on (turning it on or off restarts the database, so it
// asks first), the window of moments that can be restored, and the restore
// of a chosen moment into a new database. It reloads every 30 seconds while
// it is shown; it shows nothing until it has loaded, and nothing when the
// server says the database cannot do it.
class DBPitrCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 30000;

    struct State {
        std::optional<DBPitr> p;
        bool busy = false;
        std::optional<QString> err;
        QDateTime at; // the moment to restore
        bool atSet = false;
        bool restoring = false;
        std::optional<QString> done;
    };

    DBPitrCard(Session* session, DBBackupsModel* model, QWidget* parent = nullptr);

    const State& state() const { return m_state; }

    // The subtitle of a loaded state.
    static QString sub(const DBPitr& p);

    void load(std::function<void()> then = {});
    // Asks to turn recovery on or off (the opposite of what it is).
    void confirmToggle();
    void toggle(bool on);
    void setMoment(const QDateTime& at);
    void restore();

    QWidget* section() const { return m_section; }
    QDateTimeEdit* picker() const { return m_picker; }
    QWidget* toggleButton() const { return m_toggle; }
    QWidget* restoreButton() const { return m_restore; }

signals:
    void loadFinished();
    void toggleFinished();
    void restoreFinished();

private:
    void rebuild();
    QString shape() const;
    void updateFigures();

    QPointer<Session> m_session;
    QPointer<DBBackupsModel> m_model;
    ApiPath m_base;
    State m_state;
    Poller* m_poller;
    QVBoxLayout* m_column;
    QWidget* m_section = nullptr;
    QDateTimeEdit* m_picker = nullptr;
    QWidget* m_toggle = nullptr;
    QWidget* m_restore = nullptr;
    Label* m_foot = nullptr;
    QString m_shape; // shape() when the card was last built
};
