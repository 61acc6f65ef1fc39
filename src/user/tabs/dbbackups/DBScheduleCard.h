#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/database/DBSchedule.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class Session;

// The "Automatic backups" card: how often automatic backups run (off, every
// 6 or 12 hours, daily), the UTC hour of the daily one and how many are kept.
// Each change saves one field at once and shows the new value before the
// server answers; a failed save puts the earlier value back. One save runs
// at a time: the controls wait while it does, so a failure never puts back a
// value older than a save that succeeded meanwhile.
class DBScheduleCard : public QWidget {
    Q_OBJECT
public:
    struct State {
        std::optional<DBSchedule> s;
        bool saving = false;
        std::optional<QString> err;
    };

    DBScheduleCard(Session* session, const ApiPath& base, QWidget* parent = nullptr);

    const State& state() const { return m_state; }

    // The subtitle of a loaded schedule.
    static QString sub(const DBSchedule& s);
    // "%02d:00 UTC (HH:mm your time)".
    static QString hourLabel(int hourUtc);
    // The keep menu's values: 3, 7, 14, 30, 60, 90, then the current one
    // when it is none of them.
    static QList<qint64> keepValues(qint64 current);

    void load();
    // Saves one field ("intervalHours", "hourUtc" or "retention"); nothing
    // happens before the schedule is loaded or while a save runs.
    void save(const QString& key, qint64 value);

    QWidget* section() const { return m_section; }

signals:
    void loadFinished();
    void saveFinished();

private:
    void rebuild();

    QPointer<Session> m_session;
    ApiPath m_base;
    State m_state;
    QVBoxLayout* m_column;
    QWidget* m_section = nullptr;
};
