#pragma once

#include "core/database/DBCloneRules.h"
#include "core/paths/ApiPath.h"
#include "core/records/database/DBAnonColumn.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DBBackupsModel;
class DBBusyIcon;
class DBCloneColumns;
class DBInput;
class GhostButton;
class Label;
class QLineEdit;
class QTableView;
class QVBoxLayout;
class Session;
class StatusLine;

// The clone form of the Copies card: the new database's name and, for
// PostgreSQL and MySQL, the columns to anonymise in the copy, one strategy
// per column (the likely personal columns are picked for the user). One
// POST starts the clone; the source is only read.
class DBCloneForm : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString name;
        bool anon = false;
        std::optional<QList<DBAnonColumn>> cols;
        DBCloneRules rules;
        QString q;
        bool busy = false;
        std::optional<QString> err;
    };

    DBCloneForm(Session* session, DBBackupsModel* model, const QString& dbName, const QString& dbType,
                std::function<void()> onDone, std::function<void()> onCancel, QWidget* parent = nullptr);

    const State& state() const { return m_state; }
    bool offersAnonymisation() const;
    bool canClone() const;

    void setName(const QString& name);
    void setAnon(bool on);
    void setFilter(const QString& q);
    // Sets a column's strategy ("" for Keep), as its picker does.
    void setRule(const QString& table, const QString& column, const QString& strategy);
    void start();
    void cancel();

    QTableView* columnsView() const { return m_view; }
    DBCloneColumns* columnsModel() const { return m_columns; }

signals:
    void columnsFinished();
    void cloneFinished();

private:
    void loadColumns();
    void refresh();

    QPointer<Session> m_session;
    QPointer<DBBackupsModel> m_model;
    ApiPath m_base;
    QString m_dbType;
    std::function<void()> m_onDone;
    std::function<void()> m_onCancel;
    State m_state;

    StatusLine* m_err;
    DBInput* m_name;
    QWidget* m_anonRow = nullptr;
    Label* m_anonBox = nullptr;
    QWidget* m_picker = nullptr;
    Label* m_count = nullptr;
    Label* m_placeholder = nullptr;
    QTableView* m_view = nullptr;
    DBCloneColumns* m_columns;
    GhostButton* m_clone;
    DBBusyIcon* m_cloneBusy;
};
