/*
 * Loads the watchlist for one status and turns a reply into display rows, at once for a short list
 * and on a worker thread for a long one. The loader's dataChanged leads to buildRows and on to
 * showRows, which stores the rows beside the flags they came from and runs the callbacks waiting
 * for them. Changing a flag's status marks it busy, sends the change and reads the list again; the
 * mark goes once the new rows are shown or the change fails. m_rowsOf and m_rows match index for
 * index, which lets setBusy rebuild single rows.
 */
#include "core/admin/WatchlistModel.h"

#include "core/Session.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"

#include <QJsonObject>

#include <utility>

WatchlistModel::WatchlistModel(Session* session, QObject* parent)
    : QObject(parent), m_session(session), m_list(new Loader<Watchlist>(this))
{
    connect(m_list, &LoaderBase::changed, this, &WatchlistModel::changed);
    connect(m_list, &LoaderBase::dataChanged, this, &WatchlistModel::buildRows);
}

QStringList WatchlistModel::statuses()
{
    return {QStringLiteral("open"), QStringLiteral("watching"), QStringLiteral("cleared"), QStringLiteral("actioned")};
}

std::optional<QString> WatchlistModel::bannerError() const
{
    // A load error hides the failed change's text without clearing it, so that text is back once
    // the list has no error.
    if (m_list->hasError())
        return m_list->error;
    return m_actionError;
}

QList<Watchlist::Flag> WatchlistModel::flags() const
{
    if (m_list->data && m_list->data->flags)
        return *m_list->data->flags;
    return {};
}

void WatchlistModel::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    // Stored before load(), which builds its path from it.
    m_status = status;
    emit changed();
    load();
}

Call* WatchlistModel::load() { return reload({}); }

Call* WatchlistModel::reload(std::function<void()> published)
{
    if (!m_session)
        return nullptr;
    QPointer<WatchlistModel> self(this);
    // m_building is read when the load publishes, not when it starts: rows still on the worker
    // thread make the callback wait in m_whenShown for showRows.
    return m_list->load(m_session->api(), AdminPaths::watchlist(m_status), [self, published = std::move(published)] {
        if (!self || !published)
            return;
        // Shown once the rows of what was published are.
        if (self->m_building)
            self->m_whenShown.append(published);
        else
            published();
    });
}

void WatchlistModel::buildRows()
{
    const QList<Watchlist::Flag> list = flags();
    // Short lists are counted too. If build 3 is a short list shown at once, the long build 2 that
    // ends later finds 2 != 3 and is dropped.
    const quint64 build = ++m_builds;
    if (list.size() < AsideRows) {
        showRows(list, AdminLists::flags(list, std::nullopt));
        return;
    }
    // The display texts of a long list are written on a worker thread; only
    // the latest reply's rows are shown.
    m_building = true;
    // The list is captured by value and the clock is read here, so the worker uses no member of
    // the model.
    API::aside(
        this, [list, now = Timers::current()->now()] { return AdminLists::flags(list, std::nullopt, now); },
        [this, list, build](QList<Admin::Row> rows) {
            if (build == m_builds)
                showRows(list, std::move(rows));
        });
}

void WatchlistModel::showRows(const QList<Watchlist::Flag>& list, QList<Admin::Row> rows)
{
    m_building = false;
    m_rowsOf = list;
    m_rows = std::move(rows);
    // The rows were built without a busy flag; the one whose change is running is built again with
    // it.
    for (qsizetype i = 0; m_busy && i < m_rowsOf.size() && i < m_rows.size(); ++i)
        if (m_rowsOf.at(i).id == *m_busy)
            m_rows[i] = AdminLists::flags({m_rowsOf.at(i)}, m_busy).first();
    emit rowsChanged();
    // The waiting list is emptied before the callbacks run, so one that adds another does not
    // change the list being walked.
    for (const std::function<void()>& shown : std::exchange(m_whenShown, {}))
        shown();
}

void WatchlistModel::setBusy(std::optional<QString> id)
{
    // An empty optional equals no id: going from none to "a" rebuilds the row of "a" alone.
    const std::optional<QString> before = std::exchange(m_busy, std::move(id));
    // Only the rows of the flag that was busy and of the one that is change
    // (rows still being built take the busy flag when they arrive).
    for (qsizetype i = 0; i < m_rowsOf.size() && i < m_rows.size(); ++i) {
        const QString& flagId = m_rowsOf.at(i).id;
        if (flagId == before || flagId == m_busy) {
            m_rows[i] = AdminLists::flags({m_rowsOf.at(i)}, m_busy).first();
            emit rowChanged(int(i));
        }
    }
    emit changed();
}

void WatchlistModel::set(const QString& flagId, const QString& word)
{
    if (!m_session)
        return;
    setBusy(flagId);
    const ApiPath path = AdminPaths::flag(flagId);
    Session* owner = m_session;
    QPointer<WatchlistModel> self(this);
    owner->api()
        .send(path, QStringLiteral("PATCH"), QJsonObject{{QStringLiteral("status"), word}}, owner)
        ->then(owner, [self](const HttpResult& r) {
            if (!self)
                return; // the pane has gone; nothing to show the outcome in
            const Result<QByteArray> out = API::body(r, ErrorRule::AdminFlag);
            if (!out.ok()) {
                // Set before setBusy, whose changed() then shows the error and the end of the busy
                // state together.
                self->m_actionError = out.error().text();
                self->setBusy(std::nullopt);
                return;
            }
            self->m_actionError.reset();
            // Busy until the list read again is shown.
            Call* reload = self->reload([self] {
                if (self)
                    self->setBusy(std::nullopt);
            });
            // Without a load the callback above would not run, so the flag is released here.
            if (!reload)
                self->setBusy(std::nullopt);
        });
}
