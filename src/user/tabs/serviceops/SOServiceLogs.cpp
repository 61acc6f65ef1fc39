/*
 * Shows the build or runtime log of a service, with a separate page for its history. Mode,
 * selected run and line count form a key, and a change of that key starts a new load, whose reply
 * goes through setRaw into the line store, the counts and the panel. Level and search stay out of
 * the key because they only filter text already loaded. The deployment list is fetched on its own;
 * its first reply selects a run if none is selected, and this in turn starts the load of that
 * run's log.
 */
#include "user/tabs/serviceops/SOServiceLogs.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/Fmt.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/paths/LogsPaths.h"
#include "core/paths/ServicePaths.h"
#include "core/records/Logs.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Card.h"
#include "kit/frames/KV.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceops/SOFile.h"
#include "user/tabs/serviceops/SOFmt.h"
#include "user/tabs/serviceops/SOInputBox.h"
#include "user/tabs/serviceops/SOLogHistory.h"
#include "user/tabs/serviceops/SOLogPanelView.h"
#include "user/tabs/serviceops/SONet.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Cuts a commit hash for display: "abcdef1234" with n = 8 gives "abcdef12". A missing value
// becomes a dash, while an empty string stays empty.
QString firstChars(const std::optional<QString>& s, int n) { return s ? s->left(n) : Fmt::dash(); }
// A run with no start time shows its creation time instead, and an empty string if it has neither.
QString startedOf(const SODep& d) { return d.startedAt ? *d.startedAt : d.createdAt.value_or(QString()); }

// A frame painted with a fill and a hairline border.
class Frame : public RoundedFrame {
public:
    Frame(QColor fill, QColor stroke, QWidget* parent) : RoundedFrame(8, fill, stroke, parent) {}
};

// A chromeless button whose whole area is clickable; it draws a background
// when `highlighted` and fades while pressed.
class PlainRow : public QAbstractButton {
public:
    explicit PlainRow(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Plain fields without setters: code that changes them on a visible row has to call update()
    // itself, as updateChips does. Both colours start out invalid, and with neither set paintEvent
    // draws no background.
    QColor fill;
    QColor stroke;
    qreal radius = 6;
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(40, 22); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(20, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.6);
        if (fill.isValid() || stroke.isValid())
            Theme::drawRounded(p, QRectF(rect()), radius, fill, stroke);
        if (hasFocus())
            Theme::drawRounded(p, QRectF(rect()), radius, QColor(), Theme::alpha(Theme::info(), 0.6));
    }
};

Label* symbol(const QString& name, const QColor& color, int px, QWidget* parent)
{
    auto* l = new Label(parent);
    // The pixmap is made for the pixel ratio of the parent at this moment, so it is sharp on a
    // high-density screen.
    l->setPixmap(Icons::pixmap(name, color, px, parent->devicePixelRatioF()));
    // Clicks on the icon have to reach the row button beneath it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

QString SOServiceLogs::modeLabel(SOLogMode mode)
{
    switch (mode) {
    case SOLogMode::Build: return QStringLiteral("Build Logs");
    case SOLogMode::Runtime: return QStringLiteral("Runtime Logs");
    case SOLogMode::History: return QStringLiteral("History & search");
    }
    return {};
}

// Sorts the status of a run into three classes that pick its icon, colour and text. Whatever is
// neither "success" nor in the running list counts as failed, and so does a missing status:
// "cloning" gives "running", "cancelled" gives "failed".
QString SOServiceLogs::statusClass(const std::optional<QString>& status)
{
    if (status == QStringLiteral("success"))
        return QStringLiteral("succeeded");
    static const QStringList running{"pending", "cloning", "building", "deploying", "queued"};
    if (status && running.contains(*status))
        return QStringLiteral("running");
    return QStringLiteral("failed");
}

// Builds the address that shows the changes between two commits. A repository ending in
// "/team/app.git" with the commits a1 and b2 gives one ending in "/team/app/compare/a1...b2". None
// comes back when a part is empty, or when the result is not an https address with a host.
std::optional<QString> SOServiceLogs::compareAddress(const QString& repoUrl, const QString& previous,
                                                     const QString& current)
{
    QString repo = repoUrl;
    if (repo.endsWith(QLatin1String(".git")))
        repo.chop(4);
    while (repo.startsWith(QLatin1Char('/')))
        repo.remove(0, 1);
    while (repo.endsWith(QLatin1Char('/')))
        repo.chop(1);
    if (repo.isEmpty() || previous.isEmpty() || current.isEmpty())
        return std::nullopt;
    // The hashes go through API::seg as path segments, and strict parsing then turns down a
    // repository address with malformed characters instead of repairing it.
    QUrl url(repo + QStringLiteral("/compare/") + API::seg(previous) + QStringLiteral("...") + API::seg(current),
             QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return std::nullopt;
    // A token in the repository address must not reach the browser.
    url.setUserInfo(QString());
    // SONet::openHTTPS parses this text again in strict mode, so it gets the fully encoded form.
    return url.toString(QUrl::FullyEncoded);
}

SOServiceLogs::SOServiceLogs(const TabContext& ctx, Session* session, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_session(session)
{
    // Log requests are owned by this scope and not by the widget, so loadLog can drop them while a
    // request for the deployment list goes on.
    m_logScope = new RequestScope(this);
    m_pages = new QStackedLayout(this);

    // Build and runtime modes: one scrolling column.
    m_scroll = new TabScroll(this);
    m_scroll->column()->setSpacing(10);
    m_scroll->column()->addWidget(buildToolbar(m_modes));
    m_noticeLine = new StatusLine(m_scroll->page());
    m_errorLine = new StatusLine(m_scroll->page());
    m_scroll->column()->addWidget(m_noticeLine);
    m_scroll->column()->addWidget(m_errorLine);
    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    m_scroll->column()->addLayout(m_bannerSlot);
    m_scroll->column()->addWidget(buildPanel());

    auto* details = new Card(QStringLiteral("Log Details"), 14, m_scroll->page());
    m_detailsCard = details;
    m_detailsBody = details->body();
    m_detailsBody->setSpacing(0);
    m_scroll->column()->addWidget(details);

    auto* chips = new Card(QStringLiteral("Quick Filters"), 14, m_scroll->page());
    m_chipsCard = chips;
    chips->addContent(buildChips());
    m_scroll->column()->addWidget(chips);

    auto* runs = new Card(QStringLiteral("Recent Runs"), 14, m_scroll->page());
    m_runsCard = runs;
    m_runsBody = runs->body();
    m_runsBody->setSpacing(2);
    m_scroll->column()->addWidget(runs);

    auto* shortcuts = new Card(QStringLiteral("Shortcuts"), 14, m_scroll->page());
    shortcuts->addContent(buildShortcuts());
    m_scroll->column()->addWidget(shortcuts);
    m_scroll->column()->addStretch(1);
    m_pages->addWidget(m_scroll);

    // History mode: the mode switch over the history view.
    m_historyPage = new QWidget(this);
    m_historyColumn = new QVBoxLayout(m_historyPage);
    m_historyColumn->setContentsMargins(16, 16, 16, 16);
    m_historyColumn->setSpacing(10);
    QList<PGSegmented::Option> options;
    for (SOLogMode m : {SOLogMode::Build, SOLogMode::Runtime, SOLogMode::History})
        options.append({int(m), modeLabel(m)});
    // Each page has its own mode switch, since only one page is visible at a time. setMode sets
    // both, so the switch on the page that comes up shows the right choice.
    m_historyModes = new PGSegmented(options, int(m_mode), m_historyPage);
    connect(m_historyModes, &PGSegmented::picked, this, [this](const QVariant& v) { setMode(SOLogMode(v.toInt())); });
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_historyModes);
    modeRow->addStretch(1);
    m_historyColumn->addLayout(modeRow);
    m_pages->addWidget(m_historyPage);

    // From here on the widgets exist that these three calls fill, show and hide; moving a call
    // further up would use pointers not yet set.
    rebuildSelection();
    rebuildRuns();
    updateModeUi();
    setLoading(true);
    loadDeps();
    // If no run is selected yet, a build-mode load ends at once without a request. The reply to
    // loadDeps then selects the newest entry of the list, which changes the key and loads its log.
    keyMaybeChanged();
}

// Builds the two toolbar rows and hands the mode switch back through `modes`. The picker values
// are the enum numbers, which the handlers cast back to the enum.
QWidget* SOServiceLogs::buildToolbar(PGSegmented*& modes)
{
    auto* bar = new QWidget(m_scroll->page());
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    QList<PGSegmented::Option> options;
    for (SOLogMode m : {SOLogMode::Build, SOLogMode::Runtime, SOLogMode::History})
        options.append({int(m), modeLabel(m)});
    modes = new PGSegmented(options, int(m_mode), bar);
    connect(modes, &PGSegmented::picked, this, [this](const QVariant& v) { setMode(SOLogMode(v.toInt())); });
    first->addWidget(modes);
    first->addStretch(1);
    auto* copy = new PGCopyButton(QString(), QStringLiteral("Copy"), QStringLiteral("Copy"), bar);
    // A button emits pressed before clicked, so the text is handed over just ahead of the copy and
    // not at each load. It is the whole raw log, whatever the filter shows.
    connect(copy, &QAbstractButton::pressed, this, [this, copy] { copy->setValue(m_raw); });
    first->addWidget(copy);
    auto* download = new GhostButton(QStringLiteral("Download"), bar);
    download->setIcon(Icons::get(QStringLiteral("arrow.down.to.line"), Theme::text()));
    connect(download, &QAbstractButton::clicked, this, &SOServiceLogs::download);
    first->addWidget(download);
    m_refresh = new GhostButton(QString(), bar);
    m_refresh->setToolTip(plainTip(QStringLiteral("Refresh")));
    ShownText::setAccessibleName(m_refresh, QStringLiteral("Refresh"));
    m_refresh->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    // The spinner sits in the middle of the button, where the icon is otherwise drawn; setLoading
    // shows one or the other.
    auto* spinBox = new QHBoxLayout(m_refresh);
    spinBox->setContentsMargins(0, 0, 0, 0);
    m_refreshSpin = new Spinner(12, m_refresh);
    m_refreshSpin->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinBox->addWidget(m_refreshSpin, 0, Qt::AlignCenter);
    connect(m_refresh, &QAbstractButton::clicked, this, &SOServiceLogs::refreshAll);
    first->addWidget(m_refresh);
    col->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    auto* search = new SOInputBox(QStringLiteral("Search logs\u2026 (e.g. error, docker, build)"), false,
                                  QStringLiteral("magnifyingglass"), bar);
    m_searchEdit = search->edit();
    // textChanged also fires when code sets the text, not just on typing, and setSearch counts on
    // that.
    connect(m_searchEdit, &QLineEdit::textChanged, this, &SOServiceLogs::setSearch);
    second->addWidget(search, 1);
    QList<PGSelect::Option> levels;
    for (SOLevel l : SOLevels::all)
        levels.append({int(l), SOLevels::label(l)});
    m_levelPick = new PGSelect(levels, int(m_level), std::nullopt, bar);
    ShownText::setAccessibleName(m_levelPick, QStringLiteral("Level"));
    connect(m_levelPick, &PGSelect::picked, this, [this](const QVariant& v) { setLevel(SOLevel(v.toInt())); });
    second->addWidget(m_levelPick);
    QList<PGSelect::Option> counts;
    for (int n : {200, 500, 1000})
        counts.append({n, QStringLiteral("Last %1").arg(n)});
    m_linesPick = new PGSelect(counts, m_runtimeLines, std::nullopt, bar);
    ShownText::setAccessibleName(m_linesPick, QStringLiteral("Lines"));
    connect(m_linesPick, &PGSelect::picked, this, [this](const QVariant& v) { setRuntimeLines(v.toInt()); });
    second->addWidget(m_linesPick);
    col->addLayout(second);
    return bar;
}

QWidget* SOServiceLogs::buildPanel()
{
    auto* frame = new Frame(Theme::surface(), Theme::border(), m_scroll->page());
    auto* col = new QVBoxLayout(frame);
    // The 1 px margin keeps the children off the border that the frame paints along its edge.
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(12, 8, 12, 8);
    head->setSpacing(8);
    auto* dot = new Frame(Theme::ok(), QColor(), frame);
    dot->setFixedSize(7, 7);
    head->addWidget(dot);
    head->addWidget(Label::plain(QStringLiteral("Logs"), PGFont::system(13, QFont::DemiBold), Theme::text(), frame));
    m_countLabel = Label::plain(QString(), PGFont::system(11), Theme::faint(), frame);
    head->addWidget(m_countLabel);
    head->addStretch(1);
    col->addLayout(head);
    auto* rule = new QWidget(frame);
    rule->setFixedHeight(1);
    Theme::setBackground(rule, Theme::border());
    col->addWidget(rule);
    // The view reads m_rows through this pointer and keeps line positions of its own, so a new
    // text in m_rows must be followed by applyFilter, as setRaw does.
    m_panel = new SOLogPanelView(&m_rows, frame);
    m_panel->setFixedHeight(380);
    m_panel->setPlaceholder(QStringLiteral("No matching log lines."));
    col->addWidget(m_panel);
    return frame;
}

QWidget* SOServiceLogs::buildChips()
{
    auto* box = new QWidget(m_scroll->page());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (SOLevel l : {SOLevel::Error, SOLevel::Warn, SOLevel::Success, SOLevel::Info}) {
        auto* chip = new PlainRow(box);
        // The name doubles as data: updateChips turns it back into the level, so it has to stay a
        // value that SOLevels::fromRaw knows.
        chip->setObjectName(SOLevels::rawValue(l));
        ShownText::setAccessibleName(chip, SOLevels::label(l)); // its count is the label beside it
        chip->setFixedHeight(22);
        auto* inner = new QHBoxLayout(chip);
        inner->setContentsMargins(8, 0, 8, 0);
        inner->setSpacing(4);
        // Info lines are grey in the panel; their chip takes the normal text colour and a faint
        // white fill instead of a tint of the level's own colour.
        const QColor tone = l == SOLevel::Info ? Theme::text() : SOLogPanelView::levelColor(l);
        chip->fill = l == SOLevel::Info ? Theme::alpha(Theme::white(), 0.05) : Theme::alpha(tone, 0.10);
        auto* name = Label::plain(SOLevels::label(l), PGFont::system(11), tone, chip);
        auto* count = Label::plain(QStringLiteral("0"), PGFont::system(11, QFont::DemiBold), tone, chip);
        count->setObjectName(QStringLiteral("count"));
        inner->addWidget(name);
        inner->addWidget(count);
        // A second click on the active chip lifts the filter: with Error chosen, Error goes back
        // to All, while Warn switches to Warn. The level is captured by value because the loop
        // variable is gone by then.
        connect(chip, &QAbstractButton::clicked, this, [this, l] { setLevel(m_level == l ? SOLevel::All : l); });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch(1);
    return box;
}

QWidget* SOServiceLogs::buildShortcuts()
{
    auto* box = new QWidget(m_scroll->page());
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const auto make = [box](const QString& icon, const QString& title, const QString& sub) {
        auto* r = new PlainRow(box);
        ShownText::setAccessibleName(r, title);
        auto* row = new QHBoxLayout(r);
        row->setContentsMargins(0, 6, 0, 6);
        row->setSpacing(10);
        auto* ic = symbol(icon, Theme::muted(), 14, r);
        ic->setFixedWidth(16);
        row->addWidget(ic);
        auto* text = new QVBoxLayout;
        text->setSpacing(1);
        text->addWidget(Label::plain(title, PGFont::system(12), Theme::text(), r));
        text->addWidget(Label::plain(sub, PGFont::system(10), Theme::faint(), r));
        row->addLayout(text, 1);
        row->addWidget(symbol(QStringLiteral("chevron.right"), Theme::faint(), 10, r));
        return r;
    };
    auto* cmp = make(QStringLiteral("arrow.triangle.branch"), QStringLiteral("Compare with previous"),
                     QStringLiteral("View diff in logs"));
    connect(cmp, &QAbstractButton::clicked, this, &SOServiceLogs::compare);
    // Kept so that updateModeUi can show this row in build mode only.
    m_compareRow = cmp;
    col->addWidget(cmp);
    auto* jump = make(QStringLiteral("exclamationmark.circle"), QStringLiteral("Scroll to error"),
                      QStringLiteral("Jump to first error"));
    connect(jump, &QAbstractButton::clicked, this, &SOServiceLogs::scrollToError);
    col->addWidget(jump);
    return box;
}

// ---- state ----

QString SOServiceLogs::key() const
{
    // Indexed by the number of the mode, so the order has to match SOLogMode: build, runtime,
    // history.
    static const char* names[] = {"build", "runtime", "history"};
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(names[int(m_mode)]), m_selId.value_or(QString())).arg(m_runtimeLines);
}

// Loads the log only if the key differs from that of the last load. Callers can thus call it after
// any change of state without causing a second request for the same log.
void SOServiceLogs::keyMaybeChanged()
{
    const QString k = key();
    if (k == m_runningKey)
        return;
    // Stored before the load because loadLog may emit logLoaded before it returns; a slot that
    // comes back here with the same key then stops at the check above.
    m_runningKey = k;
    loadLog();
}

void SOServiceLogs::setMode(SOLogMode mode)
{
    // Both switches are set before the check for an unchanged mode, so they agree with m_mode even
    // if only one of them was clicked or the call came from code.
    m_modes->setValue(int(mode));
    m_historyModes->setValue(int(mode));
    if (mode == m_mode)
        return;
    m_mode = mode;
    updateModeUi();
    keyMaybeChanged();
}

// Takes an id without looking it up. If it is not in m_deps, the banner and details are hidden,
// yet in build mode its log is still requested by id.
void SOServiceLogs::select(const QString& id)
{
    m_selId = id;
    rebuildSelection();
    rebuildRuns();
    keyMaybeChanged();
}

// Looks the selected run up in the current list and returns a copy. The result is empty both when
// nothing is selected and when the list has no run with that id.
std::optional<SODep> SOServiceLogs::sel() const
{
    if (!m_selId)
        return std::nullopt;
    for (const SODep& d : m_deps)
        if (d.id == *m_selId)
            return d;
    return std::nullopt;
}

void SOServiceLogs::setSearch(const QString& search)
{
    // For "docker" set from code, setText calls this method again through the signal; that inner
    // call stores the search and filters. The outer call then finds m_search equal and returns, so
    // the filter runs once.
    if (m_searchEdit->text() != search)
        m_searchEdit->setText(search); // comes back here through textChanged
    if (search == m_search)
        return;
    m_search = search;
    applyFilter();
}

void SOServiceLogs::setLevel(SOLevel level)
{
    // The picker follows first, as the level may come from a chip or from scrollToError. The chips
    // then move their outline before the lines are filtered again.
    m_levelPick->setValue(int(level));
    if (level == m_level)
        return;
    m_level = level;
    updateChips();
    applyFilter();
}

void SOServiceLogs::setRuntimeLines(int lines)
{
    m_linesPick->setValue(lines);
    if (lines == m_runtimeLines)
        return;
    m_runtimeLines = lines;
    keyMaybeChanged();
}

// The one place where the text of the log changes. The store has to be filled first, since the
// count line, the chips and the filter all read it, and the filter has to run even if level and
// search are unchanged: the panel's positions belong to the old text.
void SOServiceLogs::setRaw(const QString& text)
{
    m_raw = text;
    m_rows.setText(text);
    m_countLabel->setText(countLine());
    updateChips();
    applyFilter();
}

void SOServiceLogs::applyFilter() { m_panel->setFilter(m_level, m_search); }

QString SOServiceLogs::countLine() const
{
    QString text = Fmt::integer(m_rows.size()) + QStringLiteral(" lines");
    // Only a build has a duration to show, and only if the selected run is in the list.
    if (m_mode == SOLogMode::Build)
        if (const auto d = sel())
            text += QStringLiteral(" \u00b7 ") + SOFmt::dur(d->durationSec);
    return text;
}

void SOServiceLogs::setLoading(bool loading)
{
    // The same flag drives three signs of loading: the text in the panel, the spinner, and the
    // refresh icon, which is taken away so that the two do not overlap.
    m_loading = loading;
    m_panel->setBusy(loading ? QStringLiteral("Loading\u2026") : QString());
    m_refreshSpin->setVisible(loading);
    m_refresh->setIcon(loading ? QIcon() : Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
}

// ---- loading ----

void SOServiceLogs::loadDeps()
{
    const ApiPath path = ServicePaths::deploymentsLatest(m_ctx.ref.path(), 20);
    m_session->api().getAside<SODepList>(path, this, [this](const Result<SODepList>& r) {
        // A failed request keeps the list and the selection as they were.
        if (!r.ok())
            return;
        m_deps = r->deployments;
        // Only an empty selection is filled, so a refresh leaves the user on the chosen run even
        // when a newer one has appeared.
        if (!m_selId && !m_deps.isEmpty())
            m_selId = m_deps.first().id;
        rebuildSelection();
        rebuildRuns();
        emit depsLoaded();
        // Comes after the signal: if a slot of depsLoaded has selected another run, that log is
        // already loading and the key matches, so no second load starts.
        keyMaybeChanged();
    });
}

void SOServiceLogs::loadLog()
{
    // Done before the mode is looked at, so that going to the history also gives up a log request
    // still under way. Without it, a late reply for one run could replace the text of the run
    // selected after it.
    m_logScope->reset();
    if (m_mode == SOLogMode::History)
        return;
    setLoading(true);
    m_loadError.reset();
    m_errorLine->clear();
    // Keeps the message in m_loadError as well as on the line. Both were cleared above, so an
    // error lasts until the next load outside history mode.
    const auto failed = [this](const QString& what, const APIError& e) {
        m_loadError = what + e.text();
        m_errorLine->setError(m_loadError);
    };
    if (m_mode == SOLogMode::Runtime) {
        const ApiPath path = LogsPaths::runtime(m_ctx.ref.path(), m_runtimeLines);
        m_session->api().getAside<Logs>(path, m_logScope->owner(), [this, failed](const Result<Logs>& r) {
            if (r.ok()) {
                setRaw(r->logs.value_or(QString()));
            } else {
                // The empty log stays, with the reason next to it.
                setRaw(QString());
                failed(QStringLiteral("Runtime logs could not be loaded: "), r.error());
            }
            setLoading(false);
            emit logLoaded();
        });
        return;
    }
    if (!m_selId) {
        // With no run there is nothing to request, but the loading state still has to end and
        // logLoaded still has to be emitted for those who wait for it.
        setLoading(false);
        emit logLoaded();
        return;
    }
    const ApiPath path = ServicePaths::deployment(m_ctx.ref.path(), *m_selId);
    m_session->api().getAside<SODepDetail>(path, m_logScope->owner(), [this, failed](const Result<SODepDetail>& r) {
        const QString none = QStringLiteral("No build log for this run.");
        // The first text that is not empty wins: the build log, then the error of the run, then
        // this sentence. A run with an empty log and the error "exit 1" shows "exit 1". After a
        // failed request the sentence stays and the error line gives the reason.
        QString text = none;
        if (r.ok() && r->deployment) {
            const auto& d = *r->deployment;
            if (d.buildLog && !d.buildLog->isEmpty())
                text = *d.buildLog;
            else if (d.error && !d.error->isEmpty())
                text = *d.error;
        }
        setRaw(text);
        if (!r.ok())
            failed(QStringLiteral("The build log could not be loaded: "), r.error());
        setLoading(false);
        emit logLoaded();
    });
}

// Loads the list and the log again though the key has not changed, which is why loadLog is called
// directly. The key is stored as well, so the reply to loadDeps does not load the same log once
// more unless it selects a run.
void SOServiceLogs::refreshAll()
{
    loadDeps();
    m_runningKey = key();
    loadLog();
}

// ---- actions ----

void SOServiceLogs::compare()
{
    m_notice.reset();
    m_noticeLine->clear();
    QString repo;
    if (const ServiceItem* s = m_ctx.node.service())
        repo = s->repoUrl.value_or(QString());
    std::optional<QString> current, previous;
    qsizetype at = -1;
    // The test of m_selId in the loop condition guards the dereference below it; without a
    // selection the loop does not run and `at` stays -1.
    for (qsizetype i = 0; m_selId && i < m_deps.size(); ++i)
        if (m_deps.at(i).id == *m_selId) {
            at = i;
            break;
        }
    if (at >= 0) {
        current = m_deps.at(at).commitHash;
        // The `current` test ends the search at once when the selected run has no commit of its
        // own.
        for (qsizetype i = at + 1; current && i < m_deps.size(); ++i)
            if (m_deps.at(i).commitHash) {
                previous = m_deps.at(i).commitHash;
                break;
            }
    }
    if (current && previous)
        if (const auto address = compareAddress(repo, *previous, *current))
            if (SONet::openHTTPS(*address))
                return;
    // Reached when a commit is missing, when no address can be formed, and when the address was
    // not opened; one notice covers them all.
    m_notice = QStringLiteral("Nothing to compare.");
    m_noticeLine->setError(m_notice);
}

void SOServiceLogs::scrollToError()
{
    // Gives a position in the store, not a row of the panel, so the error is found even while the
    // filter hides it.
    const qsizetype first = m_rows.firstOf(SOLevel::Error);
    if (first < 0)
        return;
    // Error is left as it is, since that filter shows the line too; a level such as Warn would
    // hide it.
    if (m_level != SOLevel::All && m_level != SOLevel::Error)
        setLevel(SOLevel::All);
    setSearch(QString());
    const qsizetype row = m_panel->rowOf(first);
    m_panel->scrollToRow(row, true);
    m_panel->selectRows(row, row);
}

void SOServiceLogs::download()
{
    // A service with the slug "shop" gives "shop-build-logs.txt" in build mode. What is saved is
    // the whole raw text, not the filtered lines.
    const QString name = m_ctx.node.slug() + QLatin1Char('-')
        + (m_mode == SOLogMode::Build ? QStringLiteral("build") : QStringLiteral("runtime"))
        + QStringLiteral("-logs.txt");
    SOFile::save(m_raw, name, QStringLiteral("text/plain"), this);
}

// ---- view ----

void SOServiceLogs::updateModeUi()
{
    const bool history = m_mode == SOLogMode::History;
    if (history) {
        // Created on the first switch to the history, and kept if this runs again while the
        // history is shown.
        if (!m_history) {
            m_history = new SOLogHistory(m_ctx, m_session, m_historyPage);
            m_historyColumn->addWidget(m_history, 1);
        }
        m_pages->setCurrentWidget(m_historyPage);
        return;
    }
    if (m_history) {
        // The history starts afresh each time it is shown.
        m_history->hide();
        m_history->deleteLater();
        // Cleared at once, because the object lives until the event loop deletes it; a quick
        // switch back then makes a new view and does not pick up the dying one.
        m_history = nullptr;
    }
    m_pages->setCurrentWidget(m_scroll);
    const bool build = m_mode == SOLogMode::Build;
    m_linesPick->setVisible(!build);
    m_runsCard->setVisible(build);
    m_compareRow->setVisible(build);
    // The banner, the details and the duration in the count line depend on the mode too, not just
    // on the selection.
    rebuildSelection();
}

// Rebuilds the banner and the details from nothing for the selected run. Outside build mode, or
// without a run in the list, it only clears them and hides the details card.
void SOServiceLogs::rebuildSelection()
{
    const auto d = sel();
    const bool build = m_mode == SOLogMode::Build;
    m_countLabel->setText(countLine());
    if (m_banner) {
        m_banner->hide();
        m_banner->deleteLater();
    }
    QLayoutItem* item;
    // takeAt hands over the layout item but not its widget, so each is freed separately. The
    // widget is hidden right away because deleteLater leaves it in place until control is back in
    // the event loop.
    while ((item = m_detailsBody->takeAt(0))) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_detailsCard->setVisible(build && d);
    if (!build || !d)
        return;

    // The result banner.
    const QString cls = statusClass(d->status);
    const QColor tone = cls == QLatin1String("succeeded") ? Theme::ok()
        : cls == QLatin1String("running")                 ? Theme::warn()
                                                          : Theme::bad();
    const bool ok = cls == QLatin1String("succeeded");
    auto* banner = new Frame(ok ? Theme::alpha(Theme::ok(), 0.04) : Theme::surface(),
                             ok ? Theme::alpha(Theme::ok(), 0.2) : Theme::border(), m_scroll->page());
    banner->setObjectName(QStringLiteral("banner"));
    auto* col = new QVBoxLayout(banner);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    if (cls == QLatin1String("running"))
        top->addWidget(new Spinner(14, banner));
    else
        top->addWidget(symbol(ok ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"), tone,
                              16, banner));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(Label::plain(QStringLiteral("Build & Deploy"), PGFont::system(13, QFont::DemiBold), Theme::text(), banner));
    // The running class covers several states, so the status itself is shown, such as "cloning";
    // statusClass gives that class only when a status is present.
    const QString statusText = ok ? QStringLiteral("Completed successfully")
        : cls == QLatin1String("running") ? d->status.value_or(QString())
                                          : QStringLiteral("Failed");
    auto* st = Label::plain(statusText, PGFont::system(11), Theme::muted(), banner);
    st->setObjectName(QStringLiteral("status"));
    titles->addWidget(st);
    top->addLayout(titles);
    top->addStretch(1);
    col->addLayout(top);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // Title, value, and whether the value is set in the fixed-width font.
    const QList<std::tuple<QString, QString, bool>> cells{
        {QStringLiteral("Commit"), firstChars(d->commitHash, 8), true},
        {QStringLiteral("Triggered by"), d->triggeredBy.value_or(Fmt::dash()), false},
        {QStringLiteral("Environment"), d->environment.value_or(QStringLiteral("production")), false},
        {QStringLiteral("Started"), SOFmt::longOf(startedOf(*d)), false},
        {QStringLiteral("Duration"), SOFmt::dur(d->durationSec), false},
    };
    int i = 0;
    for (const auto& [k, v, mono] : cells) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(Label::plain(k, PGFont::system(10), Theme::faint(), banner));
        auto* value = Label::plain(v, mono ? PGFont::mono(11) : PGFont::system(12), Theme::text(), banner);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cell->addWidget(value);
        // Fills rows of three: the fifth cell, i = 4, goes to row 1, column 1.
        grid->addLayout(cell, i / 3, i % 3, Qt::AlignLeft | Qt::AlignTop);
        ++i;
    }
    col->addLayout(grid);
    m_bannerSlot->addWidget(banner);
    m_banner = banner;

    // "Log Details".
    const auto kv = [this](const QString& k, const QString& v, bool mono) {
        m_detailsBody->addWidget(new KV(k, v, mono, m_detailsCard));
    };
    kv(QStringLiteral("Log ID"), d->id.left(18), true);
    kv(QStringLiteral("Type"), QStringLiteral("Build & Deploy"), false);
    kv(QStringLiteral("Environment"), d->environment.value_or(QStringLiteral("production")), false);
    kv(QStringLiteral("Trigger"), d->triggeredBy.value_or(Fmt::dash()), false);
    kv(QStringLiteral("Commit"), firstChars(d->commitHash, 8), true);
    kv(QStringLiteral("Branch"), d->branch.value_or(Fmt::dash()), false);
    kv(QStringLiteral("Duration"), SOFmt::dur(d->durationSec), false);
    kv(QStringLiteral("Started"), SOFmt::shortOf(startedOf(*d)), false);
    // A run that has not finished gets no such row, rather than a dash.
    if (d->completedAt)
        kv(QStringLiteral("Finished"), SOFmt::shortOf(d->completedAt), false);
}

void SOServiceLogs::rebuildRuns()
{
    QLayoutItem* item;
    while ((item = m_runsBody->takeAt(0))) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Must not be a plain delete: a click on a row leads through select to this method, so
            // the row being removed may still be emitting its signal, and its handler still holds
            // the id that select was given.
            w->deleteLater();
        }
        delete item;
    }
    if (m_deps.isEmpty()) {
        m_runsBody->addWidget(Label::plain(QStringLiteral("No runs."), PGFont::system(11), Theme::faint(), m_runsCard));
        return;
    }
    // Shows the first six runs of the list. A selected run further down stays selected, but no row
    // is highlighted.
    for (qsizetype i = 0; i < std::min<qsizetype>(6, m_deps.size()); ++i) {
        const SODep& d = m_deps.at(i);
        auto* r = new PlainRow(m_runsCard);
        r->setObjectName(QStringLiteral("run-") + d.id);
        ShownText::setAccessibleName(r, firstChars(d.commitHash, 7));
        r->setFixedHeight(26);
        if (m_selId == d.id)
            r->fill = Theme::alpha(Theme::white(), 0.08);
        auto* row = new QHBoxLayout(r);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(8);
        const QString cls = statusClass(d.status);
        if (cls == QLatin1String("running"))
            row->addWidget(new Spinner(10, r));
        else if (cls == QLatin1String("succeeded"))
            row->addWidget(symbol(QStringLiteral("checkmark.circle.fill"), Theme::ok(), 12, r));
        else
            row->addWidget(symbol(QStringLiteral("xmark.circle.fill"), Theme::alpha(Theme::bad(), 0.7), 12, r));
        row->addWidget(Label::plain(firstChars(d.commitHash, 7), PGFont::mono(11), Theme::text(), r));
        row->addStretch(1);
        row->addWidget(Label::plain(SOFmt::shortOf(d.createdAt), PGFont::system(10), Theme::faint(), r));
        auto* dur = Label::plain(SOFmt::dur(d.durationSec), PGFont::system(10), Theme::faint(), r);
        dur->setFixedWidth(48);
        dur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(dur);
        // Copied because `d` refers into m_deps, which loadDeps replaces; the click may come long
        // after that.
        const QString id = d.id;
        connect(r, &QAbstractButton::clicked, this, [this, id] { select(id); });
        m_runsBody->addWidget(r);
    }
}

// Brings the counts and the outline of the chips up to date; needed after a new text and after a
// change of level.
void SOServiceLogs::updateChips()
{
    for (QWidget* w : std::as_const(m_chips)) {
        // Holds because buildChips is where m_chips is filled, with PlainRow objects.
        auto* chip = static_cast<PlainRow*>(w);
        const SOLevel l = *SOLevels::fromRaw(chip->objectName());
        // Counted over the whole log, so the numbers do not drop when a filter or a search hides
        // lines.
        if (auto* count = chip->findChild<Label*>(QStringLiteral("count")))
            count->setText(Fmt::integer(m_rows.count(l)));
        chip->stroke = m_level == l ? Theme::alpha(Theme::white(), 0.3) : QColor();
        chip->update();
    }
}

// Null unless the history is the current mode, since updateModeUi drops the view on leaving it.
SOLogHistory* SOServiceLogs::history() const { return m_history.data(); }
