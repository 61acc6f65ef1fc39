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
    connect(m_list, &LoaderBase::dataChanged, this, [this] {
        m_rows = AdminLists::flags(flags(), m_busy);
        emit rowsChanged();
    });
}

QStringList WatchlistModel::statuses()
{
    return {QStringLiteral("open"), QStringLiteral("watching"), QStringLiteral("cleared"), QStringLiteral("actioned")};
}

std::optional<QString> WatchlistModel::bannerError() const
{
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
    m_status = status;
    emit changed();
    load();
}

Call* WatchlistModel::load() { return reload({}); }

Call* WatchlistModel::reload(std::function<void()> published)
{
    if (!m_session)
        return nullptr;
    return m_list->load(m_session->api(), AdminPaths::watchlist(m_status), std::move(published));
}

void WatchlistModel::setBusy(std::optional<QString> id)
{
    const std::optional<QString> before = std::exchange(m_busy, std::move(id));
    // Only the rows of the flag that was busy and of the one that is change.
    const QList<Watchlist::Flag> list = flags();
    bool touched = false;
    for (qsizetype i = 0; i < list.size() && i < m_rows.size(); ++i) {
        const QString& flagId = list.at(i).id;
        if (flagId == before || flagId == m_busy) {
            m_rows[i] = AdminLists::flags({list.at(i)}, m_busy).first();
            touched = true;
        }
    }
    if (touched)
        emit rowsChanged();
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
                self->m_actionError = out.error().text();
                self->setBusy(std::nullopt);
                return;
            }
            self->m_actionError.reset();
            // Busy until the list read again is shown (decoded aside when long).
            Call* reload = self->reload([self] {
                if (self)
                    self->setBusy(std::nullopt);
            });
            if (!reload)
                self->setBusy(std::nullopt);
        });
}
