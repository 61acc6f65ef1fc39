#pragma once

#include "core/API.h"
#include "core/database/DBSql.h"
#include "core/database/DBCell.h"
#include "core/records/database/DBColumn.h"
#include "core/records/database/DBTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// The cell being edited: its row index in the shown page and its field.
struct DBEdit {
    int row = 0;
    QString col;
    bool operator==(const DBEdit&) const = default;
};

// The row a write addresses, taken when the user acts on it (begins an edit,
// presses a row's delete button): the table whose page showed it and the
// row's primary-key values. A write is composed from this, never from what
// the page shows when the reply comes, so a reload, a page turn or another
// table opened meanwhile cannot make it hit another row.
struct DBWriteTarget {
    QString table;
    DBSql::Key key;
    bool operator==(const DBWriteTarget&) const = default;
};

// Everything the Data Explorer of one database holds, and every request it
// makes: the table list, the open table's page of rows, the cell edit, row
// insertion and deletion (statements composed here and sent to ".../query"),
// and free queries. One model per Explorer tab, shared by the drawer's view
// and the fullscreen one. Loads belong to the model (they end with it);
// writes and queries belong to `writesOwner` (the session), so they finish
// after the tab has gone, and reach the model only while it lives.
class DBStudioModel : public QObject {
    Q_OBJECT
public:
    enum class Mode { Table, Sql };
    static constexpr int PageSize = 50;

    DBStudioModel(const ApiPath& base, const QString& dbType, QObject* writesOwner, QObject* parent = nullptr);

    const ApiPath& base() const { return m_base; }
    const QString& dbType() const { return m_dbType; }
    bool isMongo() const { return m_dbType == QLatin1String("mongodb"); }

    Mode mode() const { return m_mode; }
    void setMode(Mode m);

    const QList<DBTable>& tables() const { return m_tables; }
    bool tablesLoaded() const { return m_tablesLoaded; }
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& f);
    // The tables whose name holds the filter (letter case ignored), in order.
    QList<DBTable> filteredTables() const;

    const std::optional<QString>& selected() const { return m_selected; }
    // The table whose page is applied (columns, rows, fields, total, page).
    const std::optional<QString>& shownTable() const { return m_shown; }
    const QList<DBColumn>& columns() const { return m_columns; }
    const QList<DBRow>& rows() const { return m_rows; }
    const QStringList& fields() const { return m_fields; }
    qint64 total() const { return m_total; }
    int page() const { return m_page; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& err() const { return m_err; }

    QStringList pkCols() const;
    qint64 totalPages() const;
    // Rows can be edited, deleted and inserted: the engine is not "mongodb"
    // and the open table has primary-key columns.
    bool canEdit() const { return !isMongo() && !pkCols().isEmpty(); }
    // canEdit, and the page shown is the open table's (no other table's page
    // is still on screen while the open one loads).
    bool canWrite() const { return canEdit() && m_shown && m_selected == m_shown; }

    const std::optional<DBEdit>& editing() const { return m_editing; }
    const QString& editValue() const { return m_editValue; }
    void setEditValue(const QString& v) { m_editValue = v; }

    bool inserting() const { return m_inserting; }
    // The table and columns the insert sheet was opened for.
    const QString& insertTable() const { return m_insertTable; }
    const QList<DBColumn>& insertColumns() const { return m_insertColumns; }
    const QHash<QString, QString>& newRow() const { return m_newRow; }
    void setNewValue(const QString& column, const QString& text) { m_newRow.insert(column, text); }

    const QString& sql() const { return m_sql; }
    void setSql(const QString& s);
    const std::optional<QStringList>& resultFields() const { return m_resultFields; }
    const QList<DBRow>& resultRows() const { return m_resultRows; }
    const std::optional<QString>& sqlErr() const { return m_sqlErr; }
    bool running() const { return m_running; }

    // --- reads (owned by the model) ---
    void loadTables(const API& api);
    void open(const API& api, const QString& table);
    void loadData(const API& api, const QString& table, int page);

    // --- writes ---
    // The row at `row` of the shown page as a write target; nothing when
    // writes are refused (no open table, its page not shown yet, no primary
    // key, "mongodb", a row outside the page).
    std::optional<DBWriteTarget> target(int row) const;
    // Opens the editor on a cell (replacing an open edit unsaved). False,
    // with nothing changed, when target(row) refuses.
    bool beginEdit(int row, const QString& field);
    void cancelEdit();
    // Saves the open edit once: the editor closes before the statement goes.
    void commitEdit(const API& api);
    void deleteRow(const API& api, int row);
    void deleteTarget(const API& api, const DBWriteTarget& target);
    // Opens the insert sheet for the shown table: empties newRow. False when
    // writes are refused.
    bool beginInsert();
    void setInserting(bool on);
    void addRow(const API& api);

    // --- queries ---
    void run(const API& api);
    void mongoTemplate(const QString& collection);

    // The statement texts (exposed for the tests of the composition).
    QString updateStatement(const DBWriteTarget& t, const QString& column, const QString& typed) const;
    QString deleteStatement(const DBWriteTarget& t) const;

signals:
    void modeChanged();
    void filterChanged();
    void tablesChanged();
    // columns, rows, fields, total, page or the shown table changed.
    void pageChanged();
    // selected, loading or err changed.
    void statusChanged();
    void editingChanged();
    void insertingChanged();
    // sql, running, sqlErr or the result changed.
    void queryChanged();
    // An operation ended (after its state was applied): "tables", "page",
    // "edit", "delete", "insert", "query".
    void finished(const QString& key);

private:
    void fail(const APIError& e);
    // Sends one statement to ".../query"; `done` runs with the model alive.
    void send(const API& api, const QString& statement,
              std::function<void(DBStudioModel*, const Result<QByteArray>&)> done);
    void reloadAfterWrite(const API& api, const QString& table);
    // The query has its result or its error: running ends.
    void endRun();

    ApiPath m_base;
    QString m_dbType;
    QPointer<QObject> m_writesOwner;
    Mode m_mode;
    QList<DBTable> m_tables;
    bool m_tablesLoaded = false;
    QString m_filter;
    std::optional<QString> m_selected;
    std::optional<QString> m_shown;
    QList<DBColumn> m_columns;
    QList<DBRow> m_rows;
    QStringList m_fields;
    qint64 m_total = 0;
    int m_page = 0;
    bool m_loading = false;
    quint64 m_loads = 0; // page loads started: a reply applies only when it is the latest one's
    std::optional<QString> m_err;
    std::optional<DBEdit> m_editing;
    std::optional<DBWriteTarget> m_editTarget;
    QString m_editValue;
    bool m_inserting = false;
    QString m_insertTable;
    QList<DBColumn> m_insertColumns;
    QHash<QString, QString> m_newRow;
    QString m_sql;
    std::optional<QStringList> m_resultFields;
    QList<DBRow> m_resultRows;
    std::optional<QString> m_sqlErr;
    bool m_running = false;
};
