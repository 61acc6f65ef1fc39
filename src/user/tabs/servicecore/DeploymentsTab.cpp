/*
 * Shows a service's live release and deployment history, polls to keep them fresh, and starts
 * deploys, re-deploys, log views and commit comparisons. A filter change goes through
 * filterChanged, which restarts the poll loop when the filter's key differs. Each load fetches the
 * summary and the list side by side and ends in redraw, which sets the widgets from the members.
 * Deploy and redeploy send through the session, then load again before they clear their busy
 * marks. The constructor has to make the widgets that redraw touches before it first calls it,
 * since redraw does not test them for null.
 */
#include "user/tabs/servicecore/DeploymentsTab.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/Poller.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"
#include "core/Join.h"
#include "core/paths/ServicePaths.h"
#include "core/servicecore/SCDeploymentItems.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/feedback/PGTag.h"
#include "user/tabs/servicecore/SCDeploymentRow.h"
#include "user/tabs/servicecore/SCDeploymentRows.h"
#include "user/tabs/servicecore/SCLogSheet.h"
#include "kit/controls/PGMiniButton.h"
#include "user/tabs/servicecore/SCNoFunds.h"
#include "user/tabs/servicecore/SCPipeline.h"
#include "kit/controls/PGPlainButton.h"
#include "kit/controls/PGSymbol.h"
#include "kit/controls/PGField.h"
#include "user/tabs/servicecore/SCTiles.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// The widest a branch's name is shown in the branch menu.
constexpr int deploymentsBranchLabelWidth = 200;

// A rounded frame: `fill` inside a hairline `stroke`.
class Frame : public RoundedFrame {
public:
    Frame(const QColor& fill, qreal radius, QWidget* parent) : RoundedFrame(radius, fill, Theme::border(), parent) {}
};

} // namespace

DeploymentsTab::DeploymentsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_poller(new Poller(PollMs, this)), m_loopScope(new RequestScope(this)),
      m_scroll(new TabScroll(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    // Toolbar, first row: search and "Deploy Now".
    auto* toolbar = new QWidget(this);
    auto* tcol = new QVBoxLayout(toolbar);
    tcol->setContentsMargins(0, 0, 0, 0);
    tcol->setSpacing(8);
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(8);
    auto* searchBox = new Frame(Theme::canvas(), 6, toolbar);
    searchBox->setFixedHeight(28);
    auto* sb = new QHBoxLayout(searchBox);
    sb->setContentsMargins(8, 0, 8, 0);
    sb->setSpacing(6);
    sb->addWidget(new PGSymbol(QStringLiteral("magnifyingglass"), Theme::faint(), 11, searchBox));
    m_search = new QLineEdit(searchBox);
    m_search->setFrame(false);
    ShownText::setPlaceholder(m_search, QStringLiteral("Search deployments…"));
    ShownText::setAccessibleName(m_search, QStringLiteral("Search deployments…"));
    m_search->setFont(PGFont::system(12));
    PGField::bare(m_search);
    Theme::setTextColor(m_search, Theme::text());
    sb->addWidget(m_search, 1);
    row1->addWidget(searchBox, 1);
    m_deploySpinner = new Spinner(14, toolbar);
    m_deploySpinner->hide();
    row1->addWidget(m_deploySpinner);
    m_deploy = new PrimaryButton(QStringLiteral("Deploy Now"), toolbar);
    m_deploy->setIcon(Icons::get(QStringLiteral("paperplane.fill"), Theme::black()));
    row1->addWidget(m_deploy);
    tcol->addLayout(row1);

    // Second row: environment and branch menus, the status strip.
    m_filterRow = new QWidget(toolbar);
    auto* row2 = new QHBoxLayout(m_filterRow);
    row2->setContentsMargins(0, 0, 0, 0);
    row2->setSpacing(8);
    m_envMenu = new PGSelect({{QStringLiteral("all"), QStringLiteral("All Environments")},
                              {QStringLiteral("production"), QStringLiteral("Production")},
                              {QStringLiteral("staging"), QStringLiteral("Staging")}},
                             QStringLiteral("all"), std::nullopt, m_filterRow);
    ShownText::setAccessibleName(m_envMenu, QStringLiteral("Environment"));
    row2->addWidget(m_envMenu);
    row2->addStretch(1);
    QList<PGSegmented::Option> statuses;
    for (const QString& t : SCDeploymentsModel::statusTabs())
        statuses.append({t, t});
    m_statusStrip = new PGSegmented(statuses, m_filter.statusTab, PGSegmented::Look::Strip,
                                    PGSegmented::Selects::Itself, m_filterRow);
    connect(m_statusStrip, &PGSegmented::picked, this, [this](const QVariant& t) { setStatusTab(t.toString()); });
    row2->addWidget(m_statusStrip);
    tcol->addWidget(m_filterRow);
    m_scroll->addWidget(toolbar);
    // The row holds the environment menu, the stretch and the strip by now, so the branch menu's
    // first insert at index 1 lands right after the environment menu.
    rebuildBranchMenu();

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& s) { setSearch(s); });
    connect(m_envMenu, &PGSelect::picked, this, [this](const QVariant& v) { setEnvironment(v.toString()); });
    connect(m_deploy, &QAbstractButton::clicked, this, [this] { askDeploy(); });

    m_line = new StatusLine(this);
    m_scroll->addWidget(m_line);
    m_tiles = new SCTiles(SCDeploymentsModel::tiles(std::nullopt), 3, false, this);
    m_scroll->addWidget(m_tiles);

    // The card: live release, then the history.
    m_card = new Frame(Theme::surface(), 8, this);
    m_cardCol = new QVBoxLayout(m_card);
    // One pixel on each side keeps the card's children off the frame's hairline border.
    m_cardCol->setContentsMargins(1, 1, 1, 1);
    m_cardCol->setSpacing(0);
    m_historyHead = new QWidget(m_card);
    auto* head = new QHBoxLayout(m_historyHead);
    head->setContentsMargins(14, 10, 14, 10);
    head->setSpacing(6);
    head->addWidget(new PGSymbol(QStringLiteral("clock.arrow.circlepath"), Theme::muted(), 11, m_historyHead));
    head->addWidget(Label::plain(QStringLiteral("Deployment History"), PGFont::system(13, QFont::DemiBold), Theme::text(),
                          m_historyHead));
    m_countLabel = Label::plain(QStringLiteral("0 results"), PGFont::system(11), Theme::faint(), m_historyHead);
    head->addWidget(m_countLabel);
    head->addStretch(1);
    m_headSpinner = new Spinner(12, m_historyHead);
    head->addWidget(m_headSpinner);
    auto* refreshButton = new PGPlainButton(QString(), Theme::muted(), 11, QStringLiteral("arrow.clockwise"), m_historyHead);
    refreshButton->setToolTip(plainTip(QStringLiteral("Refresh")));
    ShownText::setAccessibleName(refreshButton, QStringLiteral("Refresh"));
    connect(refreshButton, &QAbstractButton::clicked, this, [this] { refresh(); });
    head->addWidget(refreshButton);
    m_cardCol->addWidget(m_historyHead);
    // The history: as many rows as the server sends, built only in view.
    m_items = new SCDeploymentItems(this);
    m_rowList = new SCDeploymentRows(m_items, m_card);
    // A row reports which button was pressed. Anything but Logs is the row's second button, whose
    // meaning SCDeploymentsModel::action picks from the deployment itself: compare, or else
    // re-deploy.
    m_rowList->setOnPress([this](const SCDeployment& d, SCDeploymentRow::Button b) {
        if (b == SCDeploymentRow::Button::Logs)
            openLogs(d);
        else if (SCDeploymentsModel::action(d) == SCDeploymentsModel::RowAction::compare)
            compare(d);
        else
            askRedeploy(d);
    });
    m_cardCol->addWidget(m_rowList);
    auto* empty = new Empty(QStringLiteral("No deployments match."), m_card);
    empty->setContentsMargins(0, 16, 0, 16);
    m_noRows = empty;
    m_cardCol->addWidget(m_noRows);
    m_scroll->addWidget(m_card);

    redraw();
    loadRepo();
    // The key is recorded before the loop starts, so a later filterChanged with the same filter
    // finds nothing new and leaves the loop running.
    m_loopKey = m_filter.key();
    startLoop();
}

// A redraw is enough for the loop: loadWith reads ctx anew on each call, so the next poll builds
// its paths from the context of that moment.
void DeploymentsTab::contextChanged() { redraw(); }

// The repository address: the service's own, else the canvas record's.
void DeploymentsTab::loadRepo()
{
    // The record holds the service's variables, as many as it has: read aside.
    session()->api().getAside<SCServiceResp>(ctx.ref.path(), this, [this](const Result<SCServiceResp>& r) {
        // Nothing is redrawn in this callback, because m_repoUrl is read only when compare is
        // pressed.
        if (r.ok() && r.value().service.repoUrl)
            m_repoUrl = r.value().service.repoUrl;
        else if (const ServiceItem* s = ctx.node.service())
            m_repoUrl = s->repoUrl;
        else
            m_repoUrl.reset();
    });
}

QList<QAbstractButton*> DeploymentsTab::statusButtons() const { return m_statusStrip->segments(); }

// Serves both typing and calls from code. For a call with "api" while the field is empty, setText
// emits textChanged, which enters here again. That inner call finds the field equal and runs
// filterChanged, and the outer filterChanged then sees an unchanged key and returns.
void DeploymentsTab::setSearch(const QString& text)
{
    // The filter is set before the field, so the nested call from textChanged works with the same
    // value.
    m_filter.search = text;
    // While the user types, the field already holds the text. Setting it again would throw the
    // cursor to the end after each keystroke.
    if (m_search->text() != text)
        m_search->setText(text);
    filterChanged();
}

// The strip's value is set here too, so a call that does not come from the strip still shows the
// right segment.
void DeploymentsTab::setStatusTab(const QString& tab)
{
    m_filter.statusTab = tab;
    m_statusStrip->setValue(tab);
    filterChanged();
}

void DeploymentsTab::setEnvironment(const QString& env)
{
    m_filter.env = env;
    m_envMenu->setValue(env);
    filterChanged();
}

void DeploymentsTab::setBranch(const QString& branch)
{
    // The filter changes first, because rebuildBranchMenu takes the menu's selected value from it.
    m_filter.branch = branch;
    rebuildBranchMenu();
    filterChanged();
}

// filterChanged ignores an unchanged key, so a refresh counts on the tick being part of the key.
// It thereby takes the same path as a filter change, with the same settling delay, and several
// quick presses end in one new loop.
void DeploymentsTab::refresh()
{
    ++m_filter.tick;
    filterChanged();
}

// A new key replaces the running loop: its requests are aborted (their
// replies never apply), and the new loop waits 0.3 s once the first load is
// in, so typing sends one request, not one per keystroke.
void DeploymentsTab::filterChanged()
{
    const QString key = m_filter.key();
    if (key == m_loopKey)
        return;
    m_loopKey = key;
    // The old loop stops at once, not after the delay, so no poll starts while the new filter is
    // settling.
    m_poller->stop();
    // m_loading is cleared when a load completes and is not set again in these methods, so this
    // branch serves changes made before the first load is in. There are no rows to look at yet, so
    // the new loop starts without a delay.
    if (m_loading) {
        m_loopScope->reset();
        startLoop();
        return;
    }
    // The filter is read when the load runs, not when the delay starts. After typing "a" and then
    // "ab" within the delay, the one loop that starts asks for "ab".
    m_loopScope->debounce(SettleMs, [this] { startLoop(); });
}

// The loop's requests are owned by the scope's current owner, fetched anew for each poll, so a
// reset of the scope cuts off exactly these requests. The poller's done is passed on and called at
// the end of the load.
void DeploymentsTab::startLoop()
{
    m_poller->start([this](const Poller::Done& done) { loadWith(m_loopScope->owner(), done); });
}

// Loads outside the poll loop, owned by the tab itself. Deploy and redeploy depend on this: with
// the loop's owner, a filter change could drop the request together with `done`, and their busy
// marks would never clear.
void DeploymentsTab::load(std::function<void()> done) { loadWith(this, std::move(done)); }

// Runs two requests under `owner` and joins them: each part only stores its result, and the join's
// callback applies them together. `done` may be empty. It is called last, after the redraw, so
// whoever waits for it sees the new state on screen.
void DeploymentsTab::loadWith(QObject* owner, std::function<void()> done)
{
    // Tells the join whether the list arrived. It is shared because the list's callback and the
    // join's callback both outlive this call.
    auto listed = std::make_shared<bool>(false);
    auto join = Join::make([this, done, listed] {
        // The history's rows follow the list in place (KeptRows).
        if (*listed)
            m_items->setList(m_list);
        m_loading = false;
        ++m_applied;
        redraw();
        if (done)
            done();
    });
    const API& api = session()->api();
    api.getAside<SCDeploySummary>(ServicePaths::deploymentsSummary(ctx.ref.path()), owner,
                                  join->part<SCDeploySummary>([this](const Result<SCDeploySummary>& r) {
                                      // A failed summary clears the old one, so the tiles fall
                                      // back to their state without data. The list is treated
                                      // differently below.
                                      m_summary = r.ok() ? std::optional(r.value()) : std::nullopt;
                                  }));
    // As many deployments as the server sends (it may not keep to the
    // limit), with texts it chooses: a long reply is decoded off the GUI
    // thread.
    const ApiPath listPath = ServicePaths::deployments(ctx.ref.path(), m_filter.query());
    auto applyList = join->part<SCDeploymentList>([this, listed](const Result<SCDeploymentList>& r) {
        // A failed list keeps the previous m_list and its rows, so one lost poll does not empty
        // the history.
        if (!r.ok())
            return;
        // A reply without a deployments field counts as an empty list. It still sets the flag, so
        // the old rows go away.
        m_list = r.value().deployments.value_or(QList<SCDeployment>{});
        *listed = true;
    });
    api.send(listPath, owner)->then(owner, [listPath, owner, applyList](const HttpResult& r) {
        API::decodeAside<SCDeploymentList>(listPath, r, ErrorRule::Client, owner, applyList);
    });
}

void DeploymentsTab::askDeploy()
{
    // The first flag covers a deploy under way, the second a question still on screen, so a
    // repeated press neither asks twice nor sends twice. Both answers to the question clear the
    // pending flag; otherwise the button would stay dead after a cancel.
    if (m_deploying || m_pendingDeploy)
        return;
    m_pendingDeploy = true;
    Confirmer::confirm(
        this,
        {QStringLiteral("Deploy ") + ctx.node.name() + QStringLiteral("?"),
         QStringLiteral("Builds and ships the current branch. The running version keeps serving until the new one is "
                        "healthy."),
         QStringLiteral("Deploy Now"), false},
        this,
        [this] {
            m_pendingDeploy = false;
            deploy();
        },
        [this] { m_pendingDeploy = false; });
}

void DeploymentsTab::askRedeploy(const SCDeployment& d)
{
    // The pending flag is one for the whole tab, so only one question is open at a time. The busy
    // set is kept by id, so while one deployment is being re-deployed another can still be chosen.
    if (m_pendingRedeploy || m_acting.contains(d.id))
        return;
    m_pendingRedeploy = true;
    Confirmer::confirm(
        this,
        {QStringLiteral("Re-deploy commit ") + SCDeploymentsModel::shortHash(d.commitHash) + QStringLiteral("?"),
         QString(), QStringLiteral("Re-deploy"), false},
        this,
        [this, d] {
            // The deployment was captured by value, since a poll may replace m_list while the
            // question is open.
            m_pendingRedeploy = false;
            redeploy(d);
        },
        [this] { m_pendingRedeploy = false; });
}

// Reached from deploy and redeploy when the server answers 402, in place of an error text in the
// status line. m_noFunds stays set until the callback handed to SCNoFunds::show resets it.
void DeploymentsTab::showNoFunds()
{
    m_noFunds = QStringLiteral("deploy");
    SCNoFunds::show(this, *m_noFunds, ctx.node.name(), this, [this] { m_noFunds.reset(); });
}

void DeploymentsTab::deploy()
{
    m_deploying = true;
    m_err.reset();
    m_done.reset();
    redraw();
    // The request belongs to the session: it finishes (and the canvas hears
    // of it) even when the tab goes away first.
    Session* owner = session();
    // Copied out of the context, because the reply may come when the tab, and ctx with it, no
    // longer exists.
    const std::function<void()> changed = ctx.onChanged;
    const QPointer<DeploymentsTab> self(this);
    owner->api()
        .send(ServicePaths::deploy(ctx.ref.path()), QStringLiteral("POST"), std::nullopt, owner)
        ->then(owner, [self, changed](const HttpResult& r) {
            // A reply that arrived can still carry an error in its body, so API::check looks at it
            // before the deploy counts as started. A failed request gives its own error directly.
            const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
            if (!error) {
                if (self) {
                    self->m_done = QStringLiteral("Deploy started.");
                    self->redraw();
                }
                if (changed)
                    changed();
                // Tested again, because the onChanged callback runs outside code that may have
                // closed the tab.
                if (self)
                    self->load([self] {
                        // The busy flag falls only after the new load, so "Deploy Now" stays
                        // disabled until the list has been asked for again. On failure there is no
                        // load, and the flag falls at once below.
                        self->m_deploying = false;
                        self->redraw();
                    });
                return;
            }
            if (!self)
                return;
            if (error->isHttp(402))
                self->showNoFunds();
            else
                self->m_err = error->text();
            self->m_deploying = false;
            self->redraw();
        });
}

void DeploymentsTab::redeploy(const SCDeployment& d)
{
    const QString id = d.id;
    // The id marks the deployment as busy; redraw passes the set to m_items. Every outcome handled
    // while the tab lives has to remove it again, or askRedeploy would refuse this deployment from
    // then on.
    m_acting.insert(id);
    m_err.reset();
    m_done.reset();
    redraw();
    Session* owner = session();
    const std::function<void()> changed = ctx.onChanged;
    const QPointer<DeploymentsTab> self(this);
    // An id that is empty, "." or ".." fails here with nothing sent.
    const ApiPath path = ServicePaths::redeploy(ctx.ref.path(), id);
    owner->api()
        .send(path, QStringLiteral("POST"), QJsonObject{}, owner)
        ->then(owner, [self, changed, path, id](const HttpResult& r) {
            // Decoding covers both cases at once: a failed request and an unreadable reply each
            // end up as m.error().
            const Result<SCMessage> m = API::decode<SCMessage>(path, r);
            if (m.ok()) {
                if (self) {
                    self->m_done = m.value().message.value_or(QStringLiteral("Re-deploying"));
                    self->redraw();
                }
                if (changed)
                    changed();
                if (self)
                    self->load([self, id] {
                        self->m_acting.remove(id);
                        self->redraw();
                    });
                return;
            }
            if (!self)
                return;
            if (m.error().isHttp(402)) {
                self->showNoFunds();
            } else {
                const QString text = m.error().text();
                // An empty text would still count as a set error and show a blank status line, so
                // a plain word takes its place.
                self->m_err = text.isEmpty() ? QStringLiteral("Failed") : text;
            }
            self->m_acting.remove(id);
            self->redraw();
        });
}

// One sheet is made on first use and kept. It gets its state before it opens, so it never appears
// with the previous log. If it is already open, as when a log replaces its loading state, the
// content changes in place.
void DeploymentsTab::setLog(const QString& title, const QString& text, bool loading)
{
    if (!m_sheet)
        m_sheet = new SCLogSheet(this);
    m_sheet->setState(title, text, loading);
    if (!m_sheet->isVisible())
        m_sheet->open();
}

void DeploymentsTab::openLogs(const SCDeployment& d)
{
    setLog(SCDeploymentsModel::logTitleLoading(d), QString(), true);
    // Not bound to the view's loops: a late reply opens the sheet again.
    Session* owner = session();
    const QPointer<DeploymentsTab> self(this);
    const ApiPath path = ServicePaths::deployment(ctx.ref.path(), d.id);
    // The build log is as long as the server makes it: read aside.
    owner->api().getAside<SCDeploymentDetail>(path, owner, [self, d](const Result<SCDeploymentDetail>& detail) {
        if (!self)
            return;
        if (detail.ok()) {
            self->setLog(SCDeploymentsModel::logTitleLoaded(d), SCDeploymentsModel::logText(detail.value()), false);
        } else {
            const QString text = detail.error().text();
            self->setLog(QStringLiteral("Logs"), text.isEmpty() ? QStringLiteral("Failed to load logs") : text, false);
        }
    });
}

void DeploymentsTab::compare(const SCDeployment& d)
{
    // No URL comes back when there is nothing to compare, and the status line then says so. The
    // earlier success message is dropped first, so only the error is shown.
    if (const std::optional<QUrl> url = SCDeploymentsModel::compareURL(m_repoUrl, m_list, d)) {
        UrlOpener::open(*url);
        return;
    }
    m_done.reset();
    m_err = QStringLiteral("Nothing to compare.");
    redraw();
}

// Runs on every redraw, hence on every poll. When the branch names are unchanged it keeps the
// present widget and sets only its value, so a poll does not take the menu away from under the
// user. Otherwise a new menu takes the old one's place in the row.
void DeploymentsTab::rebuildBranchMenu()
{
    const QStringList names = branches();
    if (m_branchMenu && names == m_branchOptions) {
        m_branchMenu->setValue(m_filter.branch);
        return;
    }
    m_branchOptions = names;
    // The filter row holds the environment and branch menus and the status
    // strip within the drawer's width: a branch's name is shown elided to a
    // bounded width (its value stays the whole name, which the filter sends).
    const QFontMetrics fm(PGFont::system(11));
    QList<PGSelect::Option> options{{QStringLiteral("all"), QStringLiteral("All Branches")}};
    for (const QString& n : names)
        options.append({n, ShownText::elided(fm, n, Qt::ElideMiddle, deploymentsBranchLabelWidth)});
    auto* menu = new PGSelect(options, m_filter.branch, std::nullopt, m_filterRow);
    ShownText::setAccessibleName(menu, QStringLiteral("Branch"));
    connect(menu, &PGSelect::picked, this, [this](const QVariant& v) { setBranch(v.toString()); });
    auto* row = static_cast<QHBoxLayout*>(m_filterRow->layout());
    if (m_branchMenu) {
        // Read before the old menu is hidden, since hiding a widget takes its focus away. The new
        // menu then gets the focus, so keyboard use carries on across the swap.
        const bool focused = m_branchMenu->hasFocus();
        delete row->replaceWidget(m_branchMenu, menu); // the old layout item is ours to free
        m_branchMenu->hide();
        // Deleted later, not at once: a pick in this very menu leads through setBranch to here, so
        // its signal may still be running.
        m_branchMenu->deleteLater();
        if (focused)
            menu->setFocus();
    } else {
        row->insertWidget(1, menu);
    }
    m_branchMenu = menu;
}

// Sets the widgets from the members and changes no load state, so it can be called after any
// change. The methods here change their members first and then call it once.
void DeploymentsTab::redraw()
{
    m_deploy->setEnabled(!m_deploying);
    m_deploySpinner->setVisible(m_deploying);
    m_line->setStatus(m_err, m_done);
    // With neither an error nor a message the line is hidden, so it leaves no gap above the tiles.
    m_line->setVisible(m_err || m_done);
    m_tiles->setTiles(SCDeploymentsModel::tiles(m_summary));
    rebuildBranchMenu();
    m_headSpinner->setVisible(m_loading);
    // The count is that of the loaded list, which the server has already filtered, not the total
    // of all deployments.
    static_cast<Label*>(m_countLabel)->setText(QString::number(m_list.size()) + QStringLiteral(" results"));
    redrawList();
}

void DeploymentsTab::redrawList()
{
    // The live release block is rebuilt from the loaded list; the rows
    // follow the list as each load applies it, and a busy key changes the
    // rows of its deployment only.
    if (m_activeBlock) {
        // The block and its rule are made and dropped as a pair, so testing the block is enough.
        // deleteLater leaves them in the layout for a while; hiding them keeps the old block from
        // taking up space beside the new one until then.
        m_activeBlock->hide();
        m_activeBlock->deleteLater();
        m_activeRule->hide();
        m_activeRule->deleteLater();
        m_activeBlock = m_activeRule = nullptr;
    }
    if (const std::optional<SCDeployment> live = SCDeploymentsModel::active(m_list)) {
        // A copy for the View Logs button, whose press may come after later loads have replaced
        // m_list.
        const SCDeployment d = *live;
        m_activeBlock = new QWidget(m_card);
        auto* col = new QVBoxLayout(m_activeBlock);
        col->setContentsMargins(14, 14, 14, 14);
        col->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->addWidget(Label::plain(QStringLiteral("Active Release"), PGFont::system(13, QFont::DemiBold), Theme::text(), m_activeBlock));
        top->addWidget(new PGTag(QStringLiteral("Live"), Theme::ok(), m_activeBlock));
        top->addStretch(1);
        if (d.completedAt)
            top->addWidget(Label::plain(QStringLiteral("started ") + SC::agoShort(d.completedAt), PGFont::system(10),
                                 Theme::faint(), m_activeBlock));
        auto* logs = new PGMiniButton(QStringLiteral("View Logs"), Theme::text(), QStringLiteral("doc.text"), m_activeBlock);
        connect(logs, &QAbstractButton::clicked, this, [this, d] { openLogs(d); });
        top->addWidget(logs);
        col->addLayout(top);
        auto* msg = new ElideLabel(Qt::ElideRight, m_activeBlock);
        msg->setBaseFont(PGFont::system(12.5));
        Theme::setTextColor(msg, Theme::text());
        msg->setFullText(SCDeploymentsModel::messageLine(d));
        col->addWidget(msg);
        col->addWidget(SCDeploymentRow::meta(d, 11, m_activeBlock));
        col->addSpacing(4);
        col->addWidget(new SCPipeline(d.stageTimings, m_activeBlock));
        m_activeRule = new QWidget(m_card);
        m_activeRule->setFixedHeight(1);
        m_activeRule->setAutoFillBackground(true);
        Theme::setBackground(m_activeRule, Theme::border());
        // Indexes 0 and 1 put the block and its rule above the history's head. An old pair still
        // awaiting deletion is pushed down to 2 and 3, where it is hidden.
        m_cardCol->insertWidget(0, m_activeBlock);
        m_cardCol->insertWidget(1, m_activeRule);
    }

    m_rowList->setVisible(!m_list.isEmpty());
    // While the first load is running an empty list means only that nothing has arrived, so the
    // "No deployments match." text waits until that load has ended.
    m_noRows->setVisible(m_list.isEmpty() && !m_loading);
    m_items->setBusy(m_acting);
}
