#pragma once

#include "core/Loader.h"
#include "core/admin/AdminLists.h"
#include "core/admin/AdminRows.h"
#include "core/records/admin/Watchlist.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Session;

// The watchlist pane's state, apart from its widgets: the flags of one review
// status, the status filter, the flag whose change is running and the text
// of the last failed change. A status change belongs to the session (it
// finishes when the pane has gone) and reaches this model through a QPointer;
// on success the list is read again, so it shows the server's new state.
class WatchlistModel : public QObject {
    Q_OBJECT
public:
    WatchlistModel(Session* session, QObject* parent = nullptr);

    // "open", "watching", "cleared", "actioned": the filter's and the menus'
    // statuses, in order.
    static QStringList statuses();

    Loader<Watchlist>* list() const { return m_list; }
    QString status() const { return m_status; }
    const std::optional<QString>& busy() const { return m_busy; }
    const std::optional<QString>& actionError() const { return m_actionError; }
    // The banner's text: the list's error, else the last failed change's.
    std::optional<QString> bannerError() const;
    // The flags shown (an empty list without a reply).
    QList<Watchlist::Flag> flags() const;
    // Their rows (AdminLists::flags), built once per reply (rowsChanged), on
    // a worker thread for AsideRows flags or more; a change of the busy flag
    // rebuilds the rows of the flags it leaves and reaches (rowChanged).
    const QList<Admin::Row>& rows() const { return m_rows; }

    static constexpr qsizetype AsideRows = AdminLists::AsideRows;

    // Sets the filter; a different status reads the list again.
    void setStatus(const QString& status);
    // Reads the flags of the current status.
    Call* load();
    // Moves a flag to another status.
    void set(const QString& flagId, const QString& word);

signals:
    void changed();
    void rowsChanged();
    void rowChanged(int row);

private:
    void setBusy(std::optional<QString> id);
    // `published` runs once what the load published is shown.
    Call* reload(std::function<void()> published);
    void buildRows();
    void showRows(const QList<Watchlist::Flag>& list, QList<Admin::Row> rows);

    QPointer<Session> m_session;
    Loader<Watchlist>* m_list;
    QString m_status = QStringLiteral("open");
    std::optional<QString> m_busy;
    std::optional<QString> m_actionError;
    QList<Admin::Row> m_rows;
    QList<Watchlist::Flag> m_rowsOf; // the flags m_rows were built from
    quint64 m_builds = 0;            // the latest rows asked for
    bool m_building = false;         // they are being built aside
    QList<std::function<void()>> m_whenShown;
};
