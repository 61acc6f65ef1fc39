#include "user/tabs/serviceconfig/SettingsTab.h"

#include "core/paths/ActivityPaths.h"
#include "core/paths/CanvasPaths.h"
#include "core/paths/ServicePaths.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "kit/Confirmer.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Card.h"
#include "kit/frames/TabScroll.h"
#include "kit/panel/SBSolidButton.h"
#include "user/tabs/serviceconfig/SFPrivateNetCard.h"
#include "user/tabs/serviceconfig/SFScanCard.h"
#include "user/tabs/serviceconfig/SFSpinner.h"

#include <QShowEvent>
#include <QVBoxLayout>

QString SettingsTab::Ask::id() const
{
    switch (kind) {
    case Kind::Move: return QStringLiteral("move-") + slug;
    case Kind::Restart: return QStringLiteral("restart");
    case Kind::Delete: return QStringLiteral("delete");
    case Kind::Resources: return QStringLiteral("resources");
    case Kind::ClearRegistry: return QStringLiteral("clear-registry");
    }
    return {};
}

QString SettingsTab::MigAsk::id() const
{
    const QString prefix = kind == Kind::Unreachable ? QStringLiteral("u-")
        : kind == Kind::Elsewhere                    ? QStringLiteral("e-")
                                                     : QStringLiteral("f-");
    return prefix + location.id.value_or(QStringLiteral("main"));
}

SettingsTab::SettingsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_sessionObj(session), m_loadScope(new RequestScope(this))
{
    build();
    refresh();
}

const API& SettingsTab::api() const { return m_sessionObj->api(); }

void SettingsTab::showEvent(QShowEvent* event)
{
    TabView::showEvent(event);
    // Each time the tab comes on screen it loads again (a window coming back
    // from being minimised does not count); a load still running is dropped.
    if (!event->spontaneous())
        load();
}

// ---- loading -------------------------------------------------------------

void SettingsTab::load()
{
    m_loadScope->reset();
    reload(m_loadScope->owner(), [this] {
        // The call belonged to the tab's load scope: `this` is alive here.
        const bool first = !f.loaded;
        f.loaded = true;
        refresh();
        if (first) {
            // The cards load once they come into view with the sections.
            m_netCard->load();
            m_scanCard->load();
            emit loadedChanged();
        }
        loadStep(3);
    });
}

void SettingsTab::reload(QObject* owner, std::function<void()> then)
{
    QPointer<SettingsTab> self(this);
    api().get<SFServiceResponse>(ctx.ref.path(), owner, [self, then](const Result<SFServiceResponse>& r) {
        if (self && !r.isCancelled()) {
            if (r.ok()) {
                self->f.apply(r.value().service);
                self->f.problem.reset();
            } else {
                self->f.problem = SFNet::text(r.error(), QStringLiteral("Could not load the service."));
            }
            self->refresh();
        }
        if (then)
            then();
    }, ErrorRule::ServiceConfig);
}

void SettingsTab::loadStep(int step)
{
    QObject* owner = m_loadScope->owner();
    auto next = [this, step] { loadStep(step + 1); };
    switch (step) {
    case 3:
        api().get<std::optional<SFServiceRows>>(CanvasPaths::services(ctx.workspace.slug), owner,
            [this, next](const Result<std::optional<SFServiceRows>>& r) {
                if (r.ok() && r.value()) {
                    f.nodeId.reset();
                    for (const auto& row : r.value()->services) {
                        if (row.slug == ctx.node.slug()) {
                            f.nodeId = row.nodeId;
                            break;
                        }
                    }
                    refresh();
                }
                next();
            }, ErrorRule::ServiceConfig);
        return;
    case 4:
        api().get<std::optional<SFBranches>>(ServicePaths::branches(ctx.ref.path()), owner,
                                              [this, next](const Result<std::optional<SFBranches>>& r) {
                                                  if (r.ok() && r.value()) {
                                                      f.branches.clear();
                                                      for (const auto& b : r.value()->branches)
                                                          f.branches.append(b.name);
                                                      refresh();
                                                  }
                                                  next();
                                              }, ErrorRule::ServiceConfig);
        return;
    case 5:
        api().get<std::optional<SFAuditList>>(ActivityPaths::writesAudit(ctx.node.slug(), 6),
            owner, [this, next](const Result<std::optional<SFAuditList>>& r) {
                if (r.ok() && r.value()) {
                    f.audit = r.value()->logs.value_or(QList<SFAuditRow>());
                    refresh();
                }
                next();
            }, ErrorRule::ServiceConfig);
        return;
    case 6:
        api().get<std::optional<Metrics>>(ServicePaths::metrics(ctx.ref.path()), owner,
                                           [this](const Result<std::optional<Metrics>>& r) {
                                               if (r.ok() && r.value()) {
                                                   if (auto live = SettingsForm::liveFrom(*r.value())) {
                                                       f.liveMo = live;
                                                       refresh();
                                                   }
                                               }
                                               emit loadFinished();
                                           }, ErrorRule::ServiceConfig);
        return;
    default:
        return;
    }
}

// ---- saves and confirmations -------------------------------------------

void SettingsTab::runSave(const QString& key, std::function<void(Finish)> work)
{
    f.saving = key;
    f.msgs.remove(key);
    refresh();
    QPointer<SettingsTab> self(this);
    work([self, key](const Result<std::optional<QString>>& r) {
        if (!self)
            return;
        if (r.ok())
            self->f.msgs.insert(key, SFMsg{true, r.value().value_or(QStringLiteral("Saved."))});
        else
            self->f.msgs.insert(key, SFMsg{false, SFNet::text(r.error(), QStringLiteral("Failed"))});
        self->f.saving.reset();
        self->refresh();
        emit self->actionFinished(key);
    });
}

QString SettingsTab::askTitle(const Ask& ask) const
{
    switch (ask.kind) {
    case Ask::Kind::Move:
        return QStringLiteral("Move ") + f.serviceName(ctx.node) + QStringLiteral(" to ") + ask.name + QStringLiteral("?");
    case Ask::Kind::Restart: return QStringLiteral("Restart this service?");
    case Ask::Kind::Delete:
        return QStringLiteral("Permanently delete \"") + f.serviceName(ctx.node)
            + QStringLiteral("\" and all its data?");
    case Ask::Kind::Resources:
        return QStringLiteral("Apply ") + SFSteps::cpuLabel(SFSteps::cpu().at(f.cpuIdx)) + QStringLiteral(" and ")
            + SFSteps::memLabel(SFSteps::mem().at(f.memIdx)) + QStringLiteral("?");
    case Ask::Kind::ClearRegistry: return QStringLiteral("Clear the private registry credentials?");
    }
    return {};
}

QString SettingsTab::askMessage(const Ask& ask)
{
    switch (ask.kind) {
    case Ask::Kind::Move:
        return QStringLiteral("The domain, container, volumes and history come with it. Nothing restarts. Both "
                              "workspaces have to belong to the same owner.");
    case Ask::Kind::Restart: return QStringLiteral("Zero-downtime rolling restart.");
    case Ask::Kind::Delete:
        return QStringLiteral("Container, image, volumes and previews are removed. This cannot be undone.");
    case Ask::Kind::Resources:
        return QStringLiteral("The running container is recreated with the new limits (no rebuild). Billed on the "
                              "allocated amount.");
    case Ask::Kind::ClearRegistry:
        return QStringLiteral("Private base images can no longer be pulled on the next deploy.");
    }
    return {};
}

void SettingsTab::confirmAsk(const Ask& ask)
{
    Confirmation c{askTitle(ask), askMessage(ask), {}, false};
    std::function<void()> action;
    switch (ask.kind) {
    case Ask::Kind::Move:
        c.confirm = QStringLiteral("Move");
        action = [this, slug = ask.slug] { doMove(slug); };
        break;
    case Ask::Kind::Restart:
        c.confirm = QStringLiteral("Restart");
        action = [this] { restart(); };
        break;
    case Ask::Kind::Delete:
        c.confirm = QStringLiteral("Delete");
        c.destructive = true;
        action = [this] { deleteService(); };
        break;
    case Ask::Kind::Resources:
        c.confirm = QStringLiteral("Apply");
        action = [this] { saveResources(); };
        break;
    case Ask::Kind::ClearRegistry:
        c.confirm = QStringLiteral("Clear");
        c.destructive = true;
        action = [this] { saveRegistry(true); };
        break;
    }
    Confirmer::confirm(this, c, this, action);
}

// ---- layout -------------------------------------------------------------

void SettingsTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    m_spinner = new SFSpinner(m_scroll->page());
    m_scroll->addWidget(m_spinner);

    m_content = new QWidget(m_scroll->page());
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    m_scroll->addWidget(m_content);

    m_problem = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt,
                             {}, m_content);
    m_column->addWidget(m_problem);
    m_column->addWidget(buildChips());
    m_column->addWidget(buildGeneral());
    m_column->addWidget(buildBuild());
    m_column->addWidget(buildHealth());
    m_column->addWidget(buildResources());
    m_column->addWidget(buildRegistry());
    m_column->addWidget(buildConfigAsCode());
    m_column->addWidget(buildWorkspace());
    m_column->addWidget(buildDanger());
    m_netCard = new SFPrivateNetCard(api(), ctx.workspace, m_content);
    m_column->addWidget(m_netCard);
    m_column->addWidget(buildLocation());
    m_scanCard = new SFScanCard(api(), ctx.ref.path(), m_content);
    m_column->addWidget(m_scanCard);
    m_collabSlot = new QVBoxLayout;
    m_collabSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_collabSlot);
    m_column->addWidget(buildRecent());
    m_column->addWidget(buildTips());
}

PGButton* SettingsTab::makeSaveButton(const QString& key, const QString& title, std::function<void()> action)
{
    auto* b = new PGButton(title, PGButton::Kind::Ghost, std::move(action));
    b->setSymbol(QStringLiteral("square.and.arrow.down"));
    m_saveButtons.insert(key, b);
    return b;
}

StatusLine* SettingsTab::msgLine(const QString& key)
{
    auto* line = new StatusLine;
    m_msgLines.insert(key, line);
    return line;
}
