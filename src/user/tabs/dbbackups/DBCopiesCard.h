#pragma once

#include "core/records/database/DBCopies.h"

#include <QPointer>
#include <QWidget>

class DBBackupsModel;
#include "user/tabs/dbbackups/DBCloneForm.h"
class GhostButton;
class Poller;
class QVBoxLayout;
class Session;

// The "Copies" card of the Backups tab: the database's clone, restore and
// point-in-time jobs (each writes into a new database), and the clone form.
// The jobs live in the tab's model: the card loads them once, then every 3
// seconds while the last list it holds has a running job. It draws nothing
// until the model holds them.
class DBCopiesCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int PollMs = 3000;

    DBCopiesCard(Session* session, DBBackupsModel* model, const QString& dbSlug, const QString& dbName,
                 const QString& dbType, QWidget* parent = nullptr);

    bool cloning() const { return m_cloning; }
    void openClone();
    void closeClone();

    DBCloneForm* form() const { return m_form; }
    GhostButton* cloneButton() const { return m_cloneButton; }
    QWidget* section() const { return m_section; }
    // The texts of each job row, in order.
    QList<QStringList> jobTexts() const;
    // The jobs' list (painted; none while no job is listed) and its rows.
    QWidget* jobList() const { return m_jobList; }
    int jobRowCount() const;

    // "N fields anonymised".
    static QString anonymised(qint64 count);

private:
    void rebuild();

    QPointer<Session> m_session;
    QPointer<DBBackupsModel> m_model;
    QString m_dbSlug;
    QString m_dbName;
    QString m_dbType;
    bool m_cloning = false;
    Poller* m_poller;
    QVBoxLayout* m_column;
    QWidget* m_section = nullptr;
    QPointer<DBCloneForm> m_form;
    GhostButton* m_cloneButton = nullptr;
    QPointer<QWidget> m_jobList;
};
