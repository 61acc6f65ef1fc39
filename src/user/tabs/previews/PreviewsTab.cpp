/*
 * Shows a service's pull request previews and runs the actions on them. The tab's state sits in m,
 * and redraw() sets the widgets from it, so a handler changes m and then redraws. start() learns
 * whether previews are enabled and loads the first list. Most server actions share one course:
 * return if already running, mark as running, clear the old messages, send, and on success reload
 * the list, dropping the mark once that has ended. The rows are drawn from m_lines, which must be
 * kept in step with m.previews.
 */
#include "user/tabs/previews/PreviewsTab.h"

#include "core/API.h"
#include "core/Call.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/PreviewPaths.h"
#include "core/records/servicecore/SCDeploySummary.h"
#include "core/records/servicecore/SCService.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Card.h"
#include "kit/frames/TabScroll.h"
#include "user/drawer/DrawerTab.h"
#include "user/tabs/previews/SCBranchPicker.h"
#include "user/tabs/previews/SCPreviewDbCard.h"
#include "user/tabs/previews/SCPreviewDomainsPopover.h"
#include "user/tabs/previews/SCPreviewEnvSheet.h"
#include "user/tabs/previews/SCPreviewRow.h"
#include "user/tabs/previews/SCPreviewRows.h"
#include "core/previews/PreviewRows.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCAddPortSheet.h"
#include "kit/controls/PGMiniButton.h"
#include "user/tabs/servicecore/SCNotice.h"
#include "user/tabs/servicecore/SCSpinner.h"

#include <QHBoxLayout>
#include <QResizeEvent>

#include <algorithm>
#include <QVBoxLayout>

#include <memory>

namespace {

// The centred empty state: the pull-request symbol, a title and a subtitle.
QWidget* emptyBox(const QString& title, const QString& subtitle, QWidget* parent)
{
    // The box is laid out by a QVBoxLayout, and the constructor relies on that when it adds the
    // settings button below the texts.
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 36, 0, 36);
    col->setSpacing(6);
    auto* icon = new Label(box);
    // Rendered for the box's pixel ratio, so that the symbol stays sharp on dense screens.
    icon->setPixmap(Icons::pixmap(QStringLiteral("arrow.triangle.pull"), Theme::alpha(Theme::faint(), 0.6), 26,
                                  box->devicePixelRatioF()));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    col->addWidget(Label::plain(title, PGFont::system(13), Theme::muted(), box), 0, Qt::AlignHCenter);
    col->addWidget(Label::plain(subtitle, PGFont::system(11), Theme::faint(), box), 0, Qt::AlignHCenter);
    return box;
}

} // namespace

PreviewsTab::PreviewsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_lines(new PreviewRows(this)), m_scroll(new TabScroll(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    // Stands above the previews and is left alone by redraw(), so it shows whether or not previews
    // are enabled.
    m_dbCard = new SCPreviewDbCard(ctx.ref.path(), session, m_scroll->page());
    m_scroll->addWidget(m_dbCard);

    // Header.
    auto* header = new QWidget(m_scroll->page());
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(0, 0, 0, 0);
    hrow->setSpacing(6);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Label::plain(QStringLiteral("Pull Request Previews"), PGFont::system(13, QFont::Medium), Theme::text(),
                           header));
    m_subtitle = Label::plain(QString(), PGFont::system(11), Theme::faint(), header);
    titles->addWidget(m_subtitle);
    hrow->addLayout(titles, 1);
    m_buttons = new QWidget(header);
    auto* brow = new QHBoxLayout(m_buttons);
    brow->setContentsMargins(0, 0, 0, 0);
    brow->setSpacing(6);
    m_sync = new PGMiniButton(QStringLiteral("Sync PRs"), SC::indigo(), QStringLiteral("arrow.triangle.pull"), m_buttons);
    m_sync->setToolTip(plainTip(QStringLiteral("Import open PRs that were created before PR Preview was enabled")));
    connect(m_sync, &QAbstractButton::clicked, this, [this] { sync(); });
    brow->addWidget(m_sync);
    m_deployBranch = new PGMiniButton(QStringLiteral("Deploy branch"), Theme::text(),
                                      QStringLiteral("arrow.triangle.branch"), m_buttons);
    connect(m_deployBranch, &QAbstractButton::clicked, this, [this] { togglePicker(); });
    brow->addWidget(m_deployBranch);
    m_refresh = new PGMiniButton(QStringLiteral("Refresh"), Theme::text(), QStringLiteral("arrow.clockwise"), m_buttons);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { reload(); });
    brow->addWidget(m_refresh);
    hrow->addWidget(m_buttons, 0, Qt::AlignTop);
    m_scroll->addWidget(header);

    m_status = new StatusLine(m_scroll->page());
    m_scroll->addWidget(m_status);

    // The picker keeps no state of its own here: typing goes to m through setBranchInput, and
    // redraw() hands m back to it.
    m_picker = new SCBranchPicker({[this](const QString& t) { setBranchInput(t); }, [this] { deployBranch(); }},
                                  m_scroll->page());
    m_scroll->addWidget(m_picker);

    m_spinner = new SCSpinner(std::nullopt, m_scroll->page());
    m_scroll->addWidget(m_spinner);

    m_disabled = emptyBox(QStringLiteral("PR Previews are disabled"), QStringLiteral("Enable them in the Settings tab"),
                            m_scroll->page());
    // The button appears just where the drawer has a settings tab to go to; elsewhere the box
    // keeps its two texts.
    if (SC::has(ctx, DrawerTab::settings)) {
        auto* go = new GhostButton(QStringLiteral("Go to Settings"), m_disabled);
        connect(go, &QAbstractButton::clicked, this, [this] { SC::open(ctx, DrawerTab::settings); });
        auto* col = static_cast<QVBoxLayout*>(m_disabled->layout());
        col->addSpacing(8);
        col->addWidget(go, 0, Qt::AlignHCenter);
        m_settings = go;
    }
    m_scroll->addWidget(m_disabled);
    m_empty = emptyBox(QStringLiteral("No active PR previews"), QStringLiteral("Open a pull request to see it here"),
                         m_scroll->page());
    m_scroll->addWidget(m_empty);

    m_notice = new SCNotice(QStringLiteral("Each preview is stopped and deleted 24 hours after it is created, unless you "
                                           "press Extend 1 day. Closing the PR deletes it too. A new push to the PR "
                                           "brings a deleted preview back."),
                            QStringLiteral("clock"), SC::sky(), m_scroll->page());
    m_scroll->addWidget(m_notice);
    m_listCard = new Card(std::nullopt, 0, m_scroll->page());
    m_listCard->body()->setSpacing(0);
    m_rows = new SCPreviewRows(m_lines, m_listCard);
    // One handler serves the buttons of all rows; it gets the preview and the button's key.
    m_rows->setOnPress([this](const SCPreview& p, const QString& key) { pressed(p, key); });
    m_listCard->body()->addWidget(m_rows);
    m_scroll->addWidget(m_listCard);
    m_scroll->column()->addStretch(1);

    // The first redraw shows the spinner, as m.enabled has no value yet. It must follow the
    // building of the widgets, since it touches nearly all of them.
    redraw();
    start();
}

ApiPath PreviewsTab::previewPath(qint64 prNumber) const { return PreviewPaths::preview(ctx.ref.path(), prNumber); }

int PreviewsTab::rowCount() const { return m_rows->rows(); }

const SCPreviewRow* PreviewsTab::row(qint64 prNumber) const { return m_rows->row(prNumber); }

void PreviewsTab::pressRowButton(qint64 prNumber, const QString& key) { m_rows->pressButton(prNumber, key); }

// --- loading ---

void PreviewsTab::start()
{
    session()->api().getAside<SCServiceResp>(ctx.ref.path(), this, [this](const Result<SCServiceResp>& r) {
        // A service that cannot be read shows as one without previews.
        if (!r.ok() || r.value().service.prPreviewEnabled != true) {
            // Ends the spinner and brings up the disabled box. A missing prPreviewEnabled counts
            // as off, as the comparison with true fails for it.
            m.enabled = false;
            redraw();
            return;
        }
        // m.enabled is set after the first list has been answered, not before, so the spinner
        // gives way to the finished list and "No active PR previews" does not flash up in between.
        // The callback also runs when the list fails, so the spinner ends then too.
        reload([this] {
            m.enabled = true;
            redraw();
        });
    });
}

void PreviewsTab::reload(std::function<void()> done)
{
    // Overlapping reloads may run: the last reply to arrive decides. The
    // list's texts are the server's, of any length: a long reply is decoded
    // off the GUI thread.
    const ApiPath path = PreviewPaths::list(ctx.ref.path());
    // Takes the decoded list. On either outcome done runs before redraw(), so what a caller
    // changes in m there, such as dropping its running mark, shows in the same redraw as the list.
    const auto apply = [this, done](const Result<SCPreviewList>& r) {
        if (!r.ok()) {
            // The previews already on show are kept; the error text is all that a failed reload
            // changes here.
            m.err = r.error().text();
            if (done)
                done();
            redraw();
            return;
        }
        // What each row's shape depends on (its addresses and its expiry,
        // parsed) is worked out off the GUI thread too.
        const qint64 arrival = ++m_arrived;
        QList<SCPreview> previews = r.value().previews.value_or(QList<SCPreview>{});
        API::aside(
            this, [previews] { return PreviewRows::lines(previews); },
            [this, done, arrival, previews](const QList<PreviewRows::Line>& lines) {
                // Replies are numbered as they arrive, and their lines can be ready in another
                // order. If reply 2 is ready first, m_applied becomes 2, and reply 1 then fails 1
                // > 2 and its list is dropped. Its done still runs, as the action waiting on it
                // must end.
                if (arrival > m_applied) {
                    m_applied = arrival;
                    // Both are replaced together: m.previews decides between the list and the
                    // empty box, m_lines feeds the rows.
                    m.previews = previews;
                    m_lines->setLines(lines);
                }
                if (done)
                    done();
                redraw();
            });
    };
    session()->api().send(path, this)->then(this, [this, path, apply](const HttpResult& r) {
        API::decodeAside<SCPreviewList>(path, r, ErrorRule::Client, this, apply);
    });
}

void PreviewsTab::sync()
{
    // A second press while one sync runs sends nothing.
    if (m.syncing)
        return;
    m.syncing = true;
    // The last action's messages go at once, so that a text on show belongs to the present one.
    m.err.reset();
    m.done.reset();
    redraw();
    Session* owner = session();
    // The request is tied to the session and not to the tab, so the reply can come after the tab
    // was closed. The guarded pointer tells, and the reply is then dropped.
    const QPointer<PreviewsTab> self(this);
    owner->api().post<SCMessage>(PreviewPaths::sync(ctx.ref.path()), std::nullopt, owner, [self](const Result<SCMessage>& r) {
        if (!self)
            return;
        if (!r.ok()) {
            self->m.err = r.error().textOr(QStringLiteral("Failed to sync PRs"));
            self->m.syncing = false;
            self->redraw();
            return;
        }
        const std::optional<QString> message = r.value().message;
        // The button stays on "Syncing…" until the new list is in, and the message appears
        // together with the imported previews.
        self->reload([self, message] {
            self->m.done = message;
            self->m.syncing = false;
        });
    });
}

// --- branch previews ---

void PreviewsTab::togglePicker()
{
    m.pickerOpen = !m.pickerOpen;
    redraw();
    // Branches are fetched when the picker opens and none are known. Once a list with names has
    // come it is kept, so closing and reopening asks the server no more.
    if (!m.pickerOpen || !m.branchList.isEmpty())
        return;
    // A failure is silent: the menu stays away and the name can be typed.
    const auto apply = [this](const Result<SCBranchList>& r) {
        QStringList names;
        if (r.ok())
            for (const SCBranchList::B& b : r.value().branches.value_or(QList<SCBranchList::B>{}))
                names << b.name;
        // A failure stores an empty list, which the check above takes as not known: the next
        // opening tries again.
        m.branchList = names;
        redraw();
    };
    const ApiPath path = PreviewPaths::branches(ctx.ref.path());
    session()->api().send(path, this)->then(this, [this, path, apply](const HttpResult& r) {
        API::decodeAside<SCBranchList>(path, r, ErrorRule::Client, this, apply);
    });
}

void PreviewsTab::setBranchInput(const QString& text)
{
    // The redraw passes the new text to the picker, so what it shows follows each keystroke.
    m.branchInput = text;
    redraw();
}

void PreviewsTab::deployBranch()
{
    if (!m.canDeployBranch())
        return;
    // Worked out before m changes below, so the request names the branch that was allowed by the
    // check above.
    const QString branch = m.branchToDeploy();
    m.branchDeploying = true;
    m.err.reset();
    m.done.reset();
    redraw();
    Session* owner = session();
    const QPointer<PreviewsTab> self(this);
    owner->api().post<SCMessage>(PreviewPaths::branchDeploy(ctx.ref.path()), QJsonObject{{QStringLiteral("branch"), branch}},
                                 owner, [self](const Result<SCMessage>& r) {
                                     if (!self)
                                         return;
                                     if (!r.ok()) {
                                         self->m.err = r.error().textOr(QStringLiteral("Failed to deploy branch"));
                                         // The picker stays open with its text, so the same name
                                         // can be corrected or sent again.
                                         self->m.branchDeploying = false;
                                         self->redraw();
                                         return;
                                     }
                                     const std::optional<QString> message = r.value().message;
                                     // The text is cleared and the picker closed after the list
                                     // has been loaded again; until then the deployment counts as
                                     // running.
                                     self->reload([self, message] {
                                         self->m.branchInput.clear();
                                         self->m.pickerOpen = false;
                                         self->m.done = message;
                                         self->m.branchDeploying = false;
                                     });
                                 });
}

// --- row actions ---

void PreviewsTab::run(PreviewsModel::Action action, const SCPreview& p)
{
    // The row's buttons are off while its own action runs; a second start
    // (a confirmation answered late) sends nothing either.
    const qint64 n = p.prNumber;
    // Busy is kept for each pull request number, so actions on different rows can run side by side
    // while one row takes one at a time.
    if (m.busy.contains(n))
        return;
    // Path, body and both fallback texts come from this one value. It is copied into the reply's
    // handler, so the texts fit the action that was sent.
    const PreviewsModel::Request req = PreviewsModel::request(ctx.ref.path(), action, p);
    m.busy.insert(n);
    m.err.reset();
    m.done.reset();
    redraw();
    Session* owner = session();
    const QPointer<PreviewsTab> self(this);
    owner->api().post<SCMessage>(req.path, req.body, owner, [self, n, req](const Result<SCMessage>& r) {
        if (!self)
            return;
        if (!r.ok()) {
            // The server's own words come first; the action's text fills in when the error has
            // none.
            self->m.err = r.error().textOr(req.failText);
            self->m.busy.remove(n);
            self->redraw();
            return;
        }
        // The message shows as soon as the action is accepted, unlike in sync(), where it waits
        // for the list.
        self->m.done = r.value().message ? r.value().message : req.doneFallback;
        self->redraw();
        // The row stays busy until the reload has ended, so its buttons do not come back while it
        // still shows the state from before the action.
        self->reload([self, n] { self->m.busy.remove(n); });
    });
}

void PreviewsTab::deletePreview(const SCPreview& p)
{
    const qint64 n = p.prNumber;
    if (m.busy.contains(n))
        return;
    m.busy.insert(n);
    m.err.reset();
    m.done.reset();
    redraw();
    Session* owner = session();
    const QPointer<PreviewsTab> self(this);
    owner->api().send(previewPath(n), QStringLiteral("DELETE"), std::nullopt, owner)->then(owner, [self, n](const HttpResult& r) {
        // Two failures are brought into one: no usable reply at all, or a reply that API::check
        // turns down. No error means the preview was deleted.
        const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
        if (!self)
            return;
        if (error)
            self->m.err = error->text();
        else {
            // The row is taken out locally without a reload. Both the previews and the lines must
            // lose it, or the rows and the choice of the empty box would disagree.
            self->m.removePreview(n);
            self->m_lines->removePr(n);
        }
        // Reached on success and failure alike; after a failure the row's buttons work again.
        self->m.busy.remove(n);
        self->redraw();
    });
}

void PreviewsTab::ask(PreviewConfirm::Kind kind, const SCPreview& p)
{
    // Holds a copy of the preview, so the answer acts on the one the question was about even if
    // the list was reloaded meanwhile.
    const PreviewConfirm c{kind, p};
    m.confirm = c;
    Confirmer::confirm(
        this, {c.title(), QString(), c.button(), c.destructive()}, this,
        [this, c] {
            // Cleared before the action starts, and in the cancel handler as well, so m.confirm
            // has a value just while a question is open.
            m.confirm.reset();
            switch (c.kind) {
            case PreviewConfirm::Kind::createPR:
                return run(PreviewsModel::Action::createPR, c.preview);
            case PreviewConfirm::Kind::merge:
                return run(PreviewsModel::Action::merge, c.preview);
            case PreviewConfirm::Kind::remove:
                return deletePreview(c.preview);
            }
        },
        [this] { m.confirm.reset(); });
}

// --- presentations ---

void PreviewsTab::openEnv(qint64 prNumber)
{
    // One sheet at a time: a press while it is open is ignored, whichever row it came from.
    if (m_envSheet)
        return;
    m.envFor = prNumber;
    const QPointer<PreviewsTab> self(this);
    // The close callback needs the sheet, which does not exist until its constructor returns. The
    // shared holder is made first, captured by the callback and filled by the assignment; its
    // guarded pointer turns null if the sheet is deleted some other way.
    auto sheet = std::make_shared<QPointer<SCPreviewEnvSheet>>();
    *sheet = new SCPreviewEnvSheet(session()->api(), previewPath(prNumber), prNumber, session(),
                                   [self, sheet] {
                                       if (*sheet)
                                           (*sheet)->dismiss();
                                       if (self)
                                           self->m.envFor.reset();
                                   },
                                   this);
    m_envSheet = *sheet;
    m_envSheet->present();
}

void PreviewsTab::openDomains(qint64 prNumber)
{
    if (m_popover) {
        // Disconnected before it is hidden, so its closed handler does not run and clear the
        // number or delete the popover a second time. Deletion is deferred, as this may be called
        // from within its own events.
        m_popover->disconnect(this);
        m_popover->hide();
        m_popover->deleteLater();
    }
    m.domainsFor = prNumber;
    // Its callback leads from the list of domains to the form for a new one: the popover is hidden
    // first, then the add sheet opens for the same pull request.
    auto* popover = new SCPreviewDomainsPopover(session()->api(), previewPath(prNumber), session(),
                                                [this, prNumber] {
                                                    m.domainsFor.reset();
                                                    if (m_popover)
                                                        m_popover->hide();
                                                    openAddDomain(prNumber);
                                                },
                                                this);
    m_popover = popover;
    connect(popover, &SCPreviewDomainsPopover::closed, this, [this, popover, prNumber] {
        // Another row's popover may have taken over: only this one's number is cleared.
        if (m.domainsFor == prNumber)
            m.domainsFor.reset();
        // Each popover is used once: closing it deletes it, and the next press builds a new one.
        popover->deleteLater();
    });
    const QRect at = m_rows->itemRect(prNumber, QStringLiteral("domains"));
    // With no rectangle for the row's domains button there is nothing to point at, so the popover
    // opens without an anchor.
    if (at.isEmpty())
        popover->popUp(nullptr);
    else
        popover->popUp(m_rows->viewport(), at);
}

void PreviewsTab::openAddDomain(qint64 prNumber)
{
    // As with the environment sheet, one form at a time.
    if (m_addSheet)
        return;
    m.addDomainFor = prNumber;
    const SCAddPortSheet::Captions c{QStringLiteral("Add Domain for PR #") + QString::number(prNumber),
                                     QStringLiteral("Internal Port *"),
                                     QStringLiteral("e.g., 3001"),
                                     QStringLiteral("Label (optional)"),
                                     QStringLiteral("e.g., Admin Panel"),
                                     std::nullopt};
    const QPointer<PreviewsTab> self(this);
    // The same holder as in openEnv: the callback is made before the sheet it has to dismiss.
    auto sheet = std::make_shared<QPointer<SCAddPortSheet>>();
    *sheet = new SCAddPortSheet(c, session()->api(), PreviewPaths::domains(previewPath(prNumber)), session(),
                                [self, sheet](bool added) {
                                    // The sheet is dismissed before the tab is checked, so it
                                    // closes even if the tab has gone.
                                    if (*sheet)
                                        (*sheet)->dismiss();
                                    if (!self)
                                        return;
                                    self->m.addDomainFor.reset();
                                    // added is false when the form was left without a new domain;
                                    // the messages on show then stay as they were.
                                    if (added)
                                        self->m.done = QStringLiteral("Domain added.");
                                    self->redraw();
                                },
                                this);
    m_addSheet = *sheet;
    m_addSheet->present();
}

// --- drawing ---

void PreviewsTab::redrawRows() { m_rows->setBusy(m.busy); }

void PreviewsTab::pressed(const SCPreview& p, const QString& key)
{
    // Extend and redeploy run at once, while merge, createPr and delete go through a confirmation.
    // The two address buttons send nothing to the server, and a key not listed is ignored.
    const qint64 n = p.prNumber;
    if (key == QLatin1String("env"))
        openEnv(n);
    else if (key == QLatin1String("domains"))
        openDomains(n);
    else if (key == QLatin1String("extend"))
        run(PreviewsModel::Action::extend, p);
    else if (key == QLatin1String("open"))
        SC::openAddress(p.domain);
    else if (key == QLatin1String("viewPr"))
        SC::openAddress(p.prUrl);
    else if (key == QLatin1String("merge"))
        ask(PreviewConfirm::Kind::merge, p);
    else if (key == QLatin1String("createPr"))
        ask(PreviewConfirm::Kind::createPR, p);
    else if (key == QLatin1String("redeploy"))
        run(PreviewsModel::Action::redeploy, p);
    else if (key == QLatin1String("delete"))
        ask(PreviewConfirm::Kind::remove, p);
}

void PreviewsTab::redraw()
{
    // m.enabled has three states: no value while start() waits (spinner), false (disabled box),
    // true (the list or the empty box). The buttons and the picker need true.
    const bool on = m.enabled == true;
    m_subtitle->setText(on ? QStringLiteral("Automatic preview deployments for each PR")
                           : QStringLiteral("Enable PR Previews in Settings to see previews here"));
    m_buttons->setVisible(on);
    m_sync->setText(m.syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync PRs"));
    m_sync->setEnabled(!m.syncing);
    // The caption's width changes between "Sync PRs" and "Syncing…", so the row has to lay the
    // button out anew.
    m_sync->updateGeometry();
    m_status->setStatus(m.err, m.done);
    // Hidden without a message, so that the empty line takes no room in the column.
    m_status->setVisible(m.err || m.done);
    m_picker->setVisible(on && m.pickerOpen);
    m_picker->showState(m);
    // Tests for a missing value, not for false; false is the next line's case, so the spinner and
    // the disabled box do not show together.
    m_spinner->setVisible(!m.enabled);
    m_disabled->setVisible(m.enabled == false);
    m_empty->setVisible(on && m.previews.isEmpty());
    m_notice->setVisible(on && !m.previews.isEmpty());
    m_listCard->setVisible(on && !m.previews.isEmpty());
    // The lines reach the rows through m_lines; what is left to pass on here is which of them are
    // busy.
    redrawRows();
}

void PreviewsTab::resizeEvent(QResizeEvent* event)
{
    // The limit below is the tab's height less 40, but at least 320: a tab 700 high allows 660,
    // and one 300 high still allows 320, where the page scrolls instead.
    TabView::resizeEvent(event);
    // A screenful of rows at most: a long list scrolls inside, a short one
    // shows whole.
    m_rows->setMaxVisibleHeight(std::max(320, height() - 40));
}
