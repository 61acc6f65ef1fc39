#include "user/tabs/dbsettings/DbSettingsTab.h"

#include "core/Poller.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/API.h"
#include "core/paths/DatabasePaths.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/dbsettings/DBMigrateSheet.h"

#include <QShowEvent>

DbSettingsTab::DbSettingsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_detail(new Loader<DBDetail>(this)), m_watch(new Poller(watchMs, this)),
      m_watchScope(new RequestScope(this))
{
    build();
    refresh();
}

DbSettingsTab::~DbSettingsTab() = default;

const API& DbSettingsTab::api() const { return session()->api(); }

DBMigrateSheet* DbSettingsTab::migrateSheet() const { return m_sheet; }

std::optional<DBDetail::D> DbSettingsTab::db() const
{
    if (m_detail->data)
        return m_detail->data->database;
    return std::nullopt;
}

void DbSettingsTab::showEvent(QShowEvent* event)
{
    TabView::showEvent(event);
    // Each time the tab comes on screen it loads again (a window coming back
    // from being minimised does not count).
    if (!event->spontaneous())
        load();
}

void DbSettingsTab::contextChanged() { refresh(); }

void DbSettingsTab::load()
{
    // The load belongs to the loader, a child of the tab.
    m_detail->load(api(), ctx.ref.path())->then(this, [this](const HttpResult&) {
        f.applyLoad(db(), ctx.node);
        refresh();
        emit loaded();
    });
}

std::function<void()> DbSettingsTab::changedAction() const { return ctx.onChanged; }

std::function<void()> DbSettingsTab::closeAction() const
{
    // The drawer holds the tab; a drawer that has gone since (another node's
    // may be open now) is not closed.
    const QPointer<QObject> holder(parent());
    const bool held = holder != nullptr;
    return [holder, held, close = ctx.close] {
        if (close && (!held || holder))
            close();
    };
}

// ---- the migration's watch ---------------------------------------------------

void DbSettingsTab::startWatch()
{
    m_watch->stop();
    m_watchScope->reset();
    if (!f.polling)
        return;
    // The watch begins with a wait: its first pass only ends at once.
    m_watchWaits = true;
    m_watch->start([this](const Poller::Done& done) { watchPass(done); });
}

void DbSettingsTab::watchPass(const std::function<void()>& done)
{
    if (m_watchWaits) {
        m_watchWaits = false;
        done();
        return;
    }
    if (!f.polling)
        return;
    const QString target = *f.polling;
    QObject* round = m_watchScope->owner();
    api().call<DBDetail>(ctx.ref.path(), QStringLiteral("GET"), std::nullopt, round,
                            [this, done, target](const Result<DBDetail>& r) {
                                if (!r.ok()) {
                                    // The watch ends silently.
                                    m_watch->stop();
                                    f.polling.reset();
                                    refresh();
                                    emit actionFinished(QStringLiteral("watch"));
                                    return;
                                }
                                if (r.value().database.status == QStringLiteral("migrating")) {
                                    done();
                                    return;
                                }
                                m_watch->stop();
                                endWatch(target);
                            }, ErrorRule::Database);
}

void DbSettingsTab::endWatch(const QString& target)
{
    QObject* round = m_watchScope->owner();
    api().call<DBMigration>(DatabasePaths::migration(ctx.ref.path()), QStringLiteral("GET"), std::nullopt, round,
        [this, round, target](const Result<DBMigration>& r) {
            if (r.ok()) {
                if (const auto text = DBSettingsForm::notMoved(r.value(), target)) {
                    DBAlert alert;
                    alert.title = QStringLiteral("Database not moved");
                    alert.message = *text;
                    DBAlert::present(this, alert, this);
                }
            }
            m_detail->load(api(), ctx.ref.path())->then(round, [this](const HttpResult&) {
                if (ctx.onChanged)
                    ctx.onChanged();
                f.polling.reset();
                refresh();
                emit actionFinished(QStringLiteral("watch"));
            });
        }, ErrorRule::Database);
}
