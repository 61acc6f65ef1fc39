#include "core/admin/WatchlistModel.h"

#include "core/Session.h"
#include "core/paths/AdminPaths.h"

#include <QJsonObject>

WatchlistModel::WatchlistModel(Session* session, QObject* parent)
    : QObject(parent), m_session(session), m_list(new Loader<Watchlist>(this))
{
    connect(m_list, &LoaderBase::changed, this, &WatchlistModel::changed);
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

Call* WatchlistModel::load()
{
    if (!m_session)
        return nullptr;
    return m_list->load(m_session->api(), AdminPaths::watchlist(m_status));
}

void WatchlistModel::setBusy(std::optional<QString> id)
{
    m_busy = std::move(id);
    emit changed();
}

void WatchlistModel::set(const QString& flagId, const QString& word)
{
    if (!m_session)
        return;
    setBusy(flagId);
    const QString path = AdminPaths::flag(flagId);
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
            Call* reload = self->load();
            if (!reload) {
                self->setBusy(std::nullopt);
                return;
            }
            reload->then(self, [self](const HttpResult&) {
                if (self)
                    self->setBusy(std::nullopt);
            });
        });
}
