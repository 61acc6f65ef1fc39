#include "user/tabs/servicecore/ServiceOverviewTab.h"

#include "core/Join.h"
#include "core/API.h"
#include "core/Poller.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/paths/ServicePaths.h"
#include "core/paths/StoragePaths.h"
#include "core/servicecore/SCRecentDeployments.h"
#include "kit/Confirmer.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/servicecore/OverviewActionsCard.h"
#include "user/tabs/servicecore/OverviewCpuNotice.h"
#include "user/tabs/servicecore/OverviewDeploymentsCard.h"
#include "user/tabs/servicecore/OverviewInfoGrid.h"
#include "user/tabs/servicecore/OverviewNetworkCard.h"
#include "user/tabs/servicecore/OverviewRuntimeCard.h"
#include "user/tabs/servicecore/OverviewVolumeRows.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCNoFunds.h"
#include "user/tabs/servicecore/SCSpinner.h"
#include "user/tabs/servicecore/SCTiles.h"

#include <QVBoxLayout>

#include <memory>
#include <utility>

ServiceOverviewTab::ServiceOverviewTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_poller(new Poller(PollMs, this)), m_volScope(new RequestScope(this)),
      m_scroll(new TabScroll(this)), m_spinner(new SCSpinner(std::nullopt, this)), m_content(new QWidget(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->addWidget(m_spinner);
    m_scroll->addWidget(m_content);

    auto open = [this](DrawerTab t) { openTab(t); };
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_svcLine = new StatusLine(m_content);
    m_actionLine = new StatusLine(m_content);
    m_notice = new OverviewCpuNotice(ctx, open, m_content);
    m_tiles = new SCTiles({}, 3, false, m_content);
    m_runtime = new OverviewRuntimeCard(m_content);
    m_deps = new OverviewDeploymentsCard(ctx, open, m_content);
    m_grid = new OverviewInfoGrid(ctx, open, [this] { refreshOnce(); }, m_content);
    m_actions = new OverviewActionsCard(ctx, [this](Action a) { ask(a); }, open, m_content);
    m_network = new OverviewNetworkCard(ctx, open, m_content);
    for (QWidget* w : std::initializer_list<QWidget*>{m_svcLine, m_actionLine, m_notice, m_tiles, m_runtime, m_deps,
                                                      m_grid, m_actions, m_network})
        col->addWidget(w);
    m_content->hide();

    // No volumes yet: a present zero from the first moment.
    m.sumVolumeUsage();
    m_volKey = m.volumeKey();
    connect(m_grid->volumeRows(), &OverviewVolumeRows::inViewChanged, this, &ServiceOverviewTab::askVolumeUsage);
    loadService([this] {
        m_poller->start([this](const Poller::Done& done) {
            load([this, done] {
                m.loaded = true;
                redraw();
                askVolumeUsage();
                done();
            });
        });
    });
}

void ServiceOverviewTab::openTab(DrawerTab tab) { SC::open(ctx, tab); }

void ServiceOverviewTab::contextChanged() { redraw(); }

void ServiceOverviewTab::loadService(std::function<void()> then)
{
    // The record holds the service's variables, as many as it has: read aside.
    session()->api().getAside<SCServiceResp>(ctx.ref.path(), this, [this, then](const Result<SCServiceResp>& r) {
        if (r.ok()) {
            m.svc = r.value().service;
            m.svcError.reset();
        } else {
            m.svcError = r.error().text();
        }
        then();
    });
}

void ServiceOverviewTab::load(std::function<void()> done)
{
    // Six sources together; all six are assigned at once when the last is in.
    auto join = Join::make([this, done] {
        ++m_passes;
        // Another list of volumes: the usage known of the volumes still
        // listed stays (each volume is measured once); the new ones in view
        // are asked once the list shows them.
        if (const QString key = m.volumeKey(); key != m_volKey) {
            m_volKey = key;
            m.sumVolumeUsage();
        }
        done();
    });
    // The probes, the samples, the volumes and the deployments are lists
    // whose length the server decides: each reply is read off the GUI
    // thread, and of the deployments only the rows shown are kept.
    const API& api = session()->api();
    const ApiPath b = ctx.ref.path();
    // The lists replaced are freed on a worker thread as well.
    api.getAside<SCUptime>(ServicePaths::uptime(b, 24), this, join->part<SCUptime>([this](const Result<SCUptime>& r) {
        API::dropAside(std::exchange(m.uptime, r.ok() ? std::optional<SCUptime>(r.value()) : std::nullopt));
    }));
    api.getAside<SCMetricsHistory>(ServicePaths::metricsHistory(b, 24), this,
                                   join->part<SCMetricsHistory>([this](const Result<SCMetricsHistory>& r) {
                                       API::dropAside(std::exchange(
                                           m.history, r.ok() ? r.value().metrics.value_or(QList<SCMetricPoint>{})
                                                             : QList<SCMetricPoint>{}));
                                   }));
    api.getAside<SCMetrics>(ServicePaths::metrics(b), this, join->part<SCMetrics>([this](const Result<SCMetrics>& r) {
        m.latest = r.ok() ? std::optional<SCMetrics>(r.value()) : std::nullopt;
    }));
    api.getAside<SCUsage>(ServicePaths::usage(b), this, join->part<SCUsage>([this](const Result<SCUsage>& r) {
        m.usage = r.ok() ? std::optional<SCUsage>(r.value()) : std::nullopt;
    }));
    api.getAside<SCVolumeList>(StoragePaths::volumes(b), this,
                               join->part<SCVolumeList>([this](const Result<SCVolumeList>& r) {
                                   API::dropAside(std::exchange(
                                       m.volumes, r.ok() ? r.value().volumes.value_or(QList<SCVolume>{}) : QList<SCVolume>{}));
                               }));
    api.getAside<SCRecentDeployments>(ServicePaths::deploymentsLatest(b, 8), this,
                                      join->part<SCRecentDeployments>([this](const Result<SCRecentDeployments>& r) {
                                          if (r.ok() && r.value().deployments)
                                              m.deps = *r.value().deployments;
                                      }));
}

void ServiceOverviewTab::refreshOnce()
{
    load([this] { redraw(); });
}

void ServiceOverviewTab::askVolumeUsage()
{
    // Only the volumes in view are asked, as they come into view: a
    // service with thousands of volumes costs a screenful of requests, and
    // those scrolled away before their turn are dropped from the queue.
    m_volQueue.clear();
    if (!m.loaded)
        return;
    const OverviewVolumeRows* rows = m_grid->volumeRows();
    const auto [first, last] = rows->volumesInView();
    for (int i = first; i <= last; ++i) {
        const SCVolume& v = rows->volumes().at(i);
        if (v.status == QLatin1String("active") && !m.volUsage.contains(v.id) && !m_volAsked.contains(v.id))
            m_volQueue.append(v.id);
    }
    sendVolumeUsage();
}

// VolumeUsageAtOnce requests in flight at most; each answer is kept by the
// volume's id (a failure counts 0 and is not asked again) and adds to the sum.
void ServiceOverviewTab::sendVolumeUsage()
{
    QObject* round = m_volScope->owner();
    while (m_volOpen < VolumeUsageAtOnce && !m_volQueue.isEmpty()) {
        const QString id = m_volQueue.takeFirst();
        m_volAsked.insert(id);
        ++m_volOpen;
        // A volume id that is empty, "." or ".." is refused by the client
        // (nothing is sent) and counts as 0 like any failure.
        const ApiPath path = StoragePaths::usage(StoragePaths::volume(ctx.ref.path(), id));
        session()->api().get<SCVolumeUsage>(path, round, [this, id](const Result<SCVolumeUsage>& r) {
            --m_volOpen;
            m_volAsked.remove(id);
            m.volUsage.insert(id, r.ok() ? r.value().usedGB.value_or(0) : 0.0);
            m.sumVolumeUsage();
            redraw();
            sendVolumeUsage();
        });
    }
}

void ServiceOverviewTab::ask(Action action)
{
    if (m.pending)
        return;
    m.pending = action;
    const QString name = ctx.node.name();
    const bool deploy = action == Action::deploy;
    const Confirmation c{
        (deploy ? QStringLiteral("Deploy ") : QStringLiteral("Restart ")) + name + QStringLiteral("?"),
        deploy ? QStringLiteral("Builds and ships the current branch. The running version keeps serving until the new "
                                "one is healthy.")
               : QStringLiteral("Restarts the running container. Requests may fail for a few seconds."),
        deploy ? QStringLiteral("Deploy") : QStringLiteral("Restart"), false};
    Confirmer::confirm(
        this, c, this,
        [this, action] {
            m.pending.reset();
            run(action);
        },
        [this] { m.pending.reset(); });
}

void ServiceOverviewTab::run(Action action)
{
    m.acting = action;
    m.err.reset();
    m.done.reset();
    redraw();
    // The request belongs to the session: it finishes (and the canvas hears
    // of it) even when the tab goes away first.
    Session* owner = session();
    const API api = owner->api();
    const ApiPath base = ctx.ref.path();
    const std::function<void()> changed = ctx.onChanged;
    const QPointer<ServiceOverviewTab> self(this);
    const ApiPath path = action == Action::deploy ? ServicePaths::deploy(base) : ServicePaths::restart(base);
    api.send(path, QStringLiteral("POST"), std::nullopt, owner)
        ->then(owner, [self, action, api, base, changed](const HttpResult& r) {
            std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
            if (!error) {
                if (self) {
                    self->m.done = action == Action::deploy ? QStringLiteral("Deploy started.")
                                                            : QStringLiteral("Restart requested.");
                    self->redraw();
                }
                if (changed)
                    changed();
                if (!self)
                    return;
                api.getAside<SCRecentDeployments>(ServicePaths::deploymentsLatest(base, 8), self.data(),
                                          [self](const Result<SCRecentDeployments>& d) {
                                              if (d.ok() && d.value().deployments)
                                                  self->m.deps = *d.value().deployments;
                                              self->m.acting.reset();
                                              self->redraw();
                                          });
                return;
            }
            if (!self)
                return;
            if (action == Action::deploy && error->isHttp(402)) {
                self->m.noFunds = QStringLiteral("deploy");
                ServiceOverviewTab* tab = self.data();
                SCNoFunds::show(tab, *tab->m.noFunds, tab->ctx.node.name(), tab, [tab] { tab->m.noFunds.reset(); });
            } else {
                self->m.err = error->text();
            }
            self->m.acting.reset();
            self->redraw();
        });
}

void ServiceOverviewTab::redraw()
{
    m_spinner->setVisible(!m.loaded);
    m_content->setVisible(m.loaded);
    if (!m.loaded)
        return;
    m_svcLine->setError(m.svcError);
    m_actionLine->setStatus(m.err, m.done);
    m_notice->show(m, ctx);
    m_tiles->setTiles(m.tiles());
    m_runtime->show(m);
    m_deps->show(m);
    m_grid->show(m);
    m_actions->show(m, ctx);
    m_network->show(m, ctx);
}
