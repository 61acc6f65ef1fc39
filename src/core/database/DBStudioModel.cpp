/*
 * Keeps the state behind a database explorer and turns user actions into HTTP requests whose
 * replies update that state and emit signals. Opening a table selects it at once, but its columns
 * and rows replace the old ones only when both replies are in, and no new write target is given
 * while the two tables differ. A write copies the table and key it addresses before it is sent.
 * After a successful write the page is loaded again rather than patched in place. Writes and free
 * queries share one sending path.
 */
#include "core/database/DBStudioModel.h"

#include "core/Text.h"
#include "core/database/DBJson.h"
#include "core/API.h"
#include "core/database/DBReplies.h"
#include "core/paths/DatabasePaths.h"

#include <QJsonObject>

#include <memory>

namespace {

// The 2xx body, or the error the database tabs word for the reply.
Result<QByteArray> bodyOf(const HttpResult& r)
{
    Result<HttpReply> judged = API::judge(r, ErrorRule::Database);
    if (!judged.ok())
        return judged.error();
    return judged.value().body;
}

} // namespace

DBStudioModel::DBStudioModel(const ApiPath& base, const QString& dbType, QObject* writesOwner, QObject* parent)
    : QObject(parent),
      m_base(base),
      m_dbType(dbType),
      m_writesOwner(writesOwner),
      m_mode(dbType == QLatin1String("mongodb") ? Mode::Sql : Mode::Table)
{
}

void DBStudioModel::setMode(Mode m)
{
    if (m == m_mode)
        return;
    m_mode = m;
    emit modeChanged();
}

void DBStudioModel::setFilter(const QString& f)
{
    if (f == m_filter)
        return;
    m_filter = f;
    emit filterChanged();
}

QList<DBTable> DBStudioModel::filteredTables() const
{
    if (m_filter.isEmpty())
        return m_tables;
    const QString needle = m_filter.toLower();
    QList<DBTable> out;
    for (const DBTable& t : m_tables)
        if (Text::shownContains(t.name, needle))
            out.append(t);
    return out;
}

QStringList DBStudioModel::pkCols() const
{
    QStringList out;
    for (const DBColumn& c : m_columns)
        if (c.primaryKey())
            out.append(c.name);
    return out;
}

// An empty table still has one page. The remainder adds a last partial page: 100 rows give 2
// pages, 101 give 101 / 50 = 2 plus 1, so 3.
qint64 DBStudioModel::totalPages() const
{
    if (m_total <= PageSize)
        return 1;
    return m_total / PageSize + (m_total % PageSize ? 1 : 0);
}

void DBStudioModel::setSql(const QString& s)
{
    if (s == m_sql)
        return;
    m_sql = s;
    emit queryChanged();
}

// The error stays until the next loadData clears it, so a failed write remains readable while the
// page is untouched.
void DBStudioModel::fail(const APIError& e)
{
    m_err = e.text();
    emit statusChanged();
}

// ---- reads ----------------------------------------------------------------

void DBStudioModel::loadTables(const API& api)
{
    const ApiPath path = DatabasePaths::tables(m_base);
    api.send(path, this)->then(this, [this, path](const HttpResult& r) {
        Result<DBTableList> list = API::decode<DBTableList>(path, r, ErrorRule::Database);
        if (list.ok()) {
            m_tables = list.value().tables;
        } else {
            m_err = list.error().text();
            emit statusChanged();
        }
        // Set on failure too: the flag says that an answer came, and an error leaves the previous
        // list in place.
        m_tablesLoaded = true;
        emit tablesChanged();
        emit finished(QStringLiteral("tables"));
    });
}

void DBStudioModel::open(const API& api, const QString& table)
{
    // Selecting before loading makes canWrite false while another table's page is still shown,
    // until the new page sets m_shown.
    m_selected = table;
    if (m_editing) {
        m_editing.reset();
        m_editTarget.reset();
        emit editingChanged();
    }
    emit statusChanged();
    loadData(api, table, 0);
}

void DBStudioModel::loadData(const API& api, const QString& table, int page)
{
    if (page < 0)
        page = 0;
    m_loading = true;
    m_err.reset();
    emit statusChanged();

    const ApiPath path = DatabasePaths::table(m_base, table);
    // Widened before multiplying, so a high page number cannot overflow int; page 3 starts at
    // offset 150.
    const qint64 offset = qint64(page) * PageSize;
    const ApiPath dataPath = DatabasePaths::tableData(path, PageSize, offset);

    // Both parts run at once and belong to `job`; the columns decide first.
    struct Parts {
        std::optional<Result<DBColumnList>> columns;
        std::optional<Result<QByteArray>> page;
        bool over = false;
    };
    auto parts = std::make_shared<Parts>();
    QObject* job = new QObject(this);
    // A reply whose number is no longer m_loads is not applied. This covers two loads of the same
    // table, which the name check alone could not tell apart.
    const quint64 load = ++m_loads;
    // Runs after either reply. A column error ends the load without waiting for the page; good
    // columns wait until the page is in. The flag `over` keeps a second reply from ending the load
    // twice.
    auto settle = [this, parts, job, table, page, load]() {
        if (parts->over || !parts->columns)
            return;
        if (parts->columns->ok() && !parts->page)
            return;
        parts->over = true;
        job->deleteLater(); // aborts a page request still running
        auto end = [this] {
            m_loading = false;
            emit statusChanged();
            emit finished(QStringLiteral("page"));
        };
        if (!parts->columns->ok()) {
            fail(parts->columns->error());
            end();
            return;
        }
        if (!parts->page->ok()) {
            fail(parts->page->error());
            end();
            return;
        }
        // A page holding a cell of megabytes is read off the main thread;
        // only the latest load of the open table is applied.
        DBPage::readAside(parts->page->value(), this,
                          [this, cols = parts->columns->value(), table, page, load, end](DBPage reply) {
            if (m_selected == table && load == m_loads) {
                m_columns = cols.columns;
                // The page's own count wins; the table's rowCount stands in when the page brings
                // none, and 0 when neither does.
                m_total = reply.totalRows ? *reply.totalRows : cols.rowCount.value_or(0);
                if (reply.fields && !reply.fields->isEmpty()) {
                    m_fields = *reply.fields;
                } else {
                    m_fields.clear();
                    for (const DBColumn& c : m_columns)
                        m_fields.append(c.name);
                }
                m_rows = reply.rows.value_or(QList<DBRow>{});
                m_page = page;
                m_shown = table;
                emit pageChanged();
                if (m_editing) { // the rows it pointed into are gone
                    m_editing.reset();
                    m_editTarget.reset();
                    emit editingChanged();
                }
            }
            end();
        });
    };
    api.send(path, job)->then(job, [parts, path, settle](const HttpResult& r) {
        parts->columns = API::decode<DBColumnList>(path, r, ErrorRule::Database);
        settle();
    });
    api.send(dataPath, job)->then(job, [parts, settle](const HttpResult& r) {
        parts->page = bodyOf(r);
        settle();
    });
}

// ---- writes ---------------------------------------------------------------

std::optional<DBWriteTarget> DBStudioModel::target(int row) const
{
    // canWrite also ensures that m_shown holds a value and pkCols is not empty, so the dereference
    // below is valid and the key has at least one column.
    if (!canWrite() || row < 0 || row >= m_rows.size())
        return std::nullopt;
    DBWriteTarget t{*m_shown, {}};
    const DBRow& r = m_rows.at(row);
    for (const QString& k : pkCols())
        t.key.append({k, cellOf(r, k)});
    return t;
}

bool DBStudioModel::beginEdit(int row, const QString& field)
{
    // The key is captured from the row's values before editing, so a change to a key column still
    // addresses the row by its old key.
    std::optional<DBWriteTarget> t = target(row);
    if (!t)
        return false;
    m_editValue = cellOf(m_rows.at(row), field).copyText();
    m_editing = DBEdit{row, field};
    m_editTarget = std::move(t);
    emit editingChanged();
    return true;
}

void DBStudioModel::cancelEdit()
{
    if (!m_editing)
        return;
    m_editing.reset();
    m_editTarget.reset();
    emit editingChanged();
}

QString DBStudioModel::updateStatement(const DBWriteTarget& t, const QString& column, const QString& typed) const
{
    return DBSql::update(m_dbType, t.table, column, typed, t.key);
}

QString DBStudioModel::deleteStatement(const DBWriteTarget& t) const
{
    return DBSql::remove(m_dbType, t.table, t.key);
}

void DBStudioModel::commitEdit(const API& api)
{
    if (!m_editing || !m_editTarget) {
        cancelEdit();
        return;
    }
    // Copied first, because the resets below empty the originals.
    const DBWriteTarget t = *m_editTarget;
    const QString column = m_editing->col;
    const QString typed = m_editValue;
    m_editing.reset();
    m_editTarget.reset();
    emit editingChanged();
    send(api, updateStatement(t, column, typed), [api, t](DBStudioModel* m, const Result<QByteArray>& r) {
        // The reload is only started here, so "edit" is announced without waiting for the fresh
        // page; "page" follows when that load ends.
        if (r.ok())
            m->reloadAfterWrite(api, t.table);
        else
            m->fail(r.error());
        emit m->finished(QStringLiteral("edit"));
    });
}

void DBStudioModel::deleteRow(const API& api, int row)
{
    if (std::optional<DBWriteTarget> t = target(row))
        deleteTarget(api, *t);
}

void DBStudioModel::deleteTarget(const API& api, const DBWriteTarget& t)
{
    // An empty key would leave a DELETE with nothing after WHERE. canWrite is not asked, so a
    // target taken earlier still works after another table has been opened.
    if (isMongo() || t.key.isEmpty() || t.table.isEmpty())
        return;
    send(api, deleteStatement(t), [api, t](DBStudioModel* m, const Result<QByteArray>& r) {
        if (r.ok())
            m->reloadAfterWrite(api, t.table);
        else
            m->fail(r.error());
        emit m->finished(QStringLiteral("delete"));
    });
}

bool DBStudioModel::beginInsert()
{
    if (!canWrite())
        return false;
    m_newRow.clear();
    // The sheet keeps its own copy of table and columns, so opening another table does not change
    // where the row goes. They are set before setInserting emits, so listeners see them.
    m_insertTable = *m_shown;
    m_insertColumns = m_columns;
    setInserting(true);
    return true;
}

void DBStudioModel::setInserting(bool on)
{
    if (on == m_inserting)
        return;
    m_inserting = on;
    emit insertingChanged();
}

void DBStudioModel::addRow(const API& api)
{
    if (m_insertTable.isEmpty() || isMongo())
        return;
    QList<QPair<QString, QString>> values;
    for (const DBColumn& c : m_insertColumns) {
        const QString v = m_newRow.value(c.name);
        // Columns left empty are omitted instead of sent as NULL, so the database fills in their
        // defaults.
        if (!v.isEmpty())
            values.append({c.name, v});
    }
    if (values.isEmpty()) {
        setInserting(false);
        emit finished(QStringLiteral("insert"));
        return;
    }
    const QString table = m_insertTable;
    send(api, DBSql::insert(m_dbType, table, values), [api, table](DBStudioModel* m, const Result<QByteArray>& r) {
        if (r.ok()) {
            m->setInserting(false);
            m->m_newRow.clear();
            m->reloadAfterWrite(api, table);
        } else {
            // The sheet stays open with the typed values, so the user can correct them and try
            // again.
            m->fail(r.error());
        }
        emit m->finished(QStringLiteral("insert"));
    });
}

void DBStudioModel::reloadAfterWrite(const API& api, const QString& table)
{
    // Only the open table's page is reloaded; a write into a table that is no
    // longer open shows when that table is opened again.
    if (m_selected == table)
        loadData(api, table, m_page);
}

void DBStudioModel::send(const API& api, const QString& statement,
                         std::function<void(DBStudioModel*, const Result<QByteArray>&)> done)
{
    // The model steps in as owner when none was given or the given one has been destroyed, which
    // makes the QPointer null.
    QObject* owner = m_writesOwner ? m_writesOwner.data() : this;
    QPointer<DBStudioModel> self(this);
    api.send(DatabasePaths::query(m_base), QStringLiteral("POST"), QJsonObject{{"query", statement}}, owner)
        ->then(owner, [self, done = std::move(done)](const HttpResult& r) {
            // The model may be gone while the owner lives on; the reply is then dropped and `done`
            // does not run.
            if (self)
                done(self.data(), bodyOf(r));
        });
}

// ---- queries --------------------------------------------------------------

void DBStudioModel::run(const API& api)
{
    // Blank text, or a second run during the first, is ignored without a signal. Otherwise the
    // text is sent untrimmed.
    if (m_sql.trimmed().isEmpty() || m_running)
        return;
    m_running = true;
    m_sqlErr.reset();
    m_resultFields.reset();
    m_resultRows.clear();
    emit queryChanged();
    send(api, m_sql, [](DBStudioModel* m, const Result<QByteArray>& r) {
        if (!r.ok()) {
            m->m_sqlErr = r.error().text();
            m->endRun();
            return;
        }
        // A long result is read off the main thread; the query stays running
        // (no other one starts) until its rows are in, and they are dropped
        // if the model has gone meanwhile.
        DBQueryResult::readAside(r.value(), m, [m](DBQueryResult result) {
            m->m_resultRows = std::move(result.rows);
            m->m_resultFields = std::move(result.fields);
            m->endRun();
        });
    });
}

// Success and failure of run both end here. The flag must fall before the signals, or a listener
// starting the next query would be ignored.
void DBStudioModel::endRun()
{
    m_running = false;
    emit queryChanged();
    emit finished(QStringLiteral("query"));
}

// Only replaces the query text; run must be called to send it. For a collection named users it
// asks for a find with an empty filter, limited to 50.
void DBStudioModel::mongoTemplate(const QString& collection)
{
    DBJson::Value filter = DBJson::object({});
    const DBJson::Value query = DBJson::object({{QStringLiteral("collection"), DBJson::string(collection)},
                                                {QStringLiteral("operation"), DBJson::string(QStringLiteral("find"))},
                                                {QStringLiteral("filter"), filter},
                                                {QStringLiteral("limit"), DBJson::number(QStringLiteral("50"))}});
    setSql(DBJson::compact(query, true));
}
