/*
 * The control that shows the current workspace and opens the popover for switching and managing
 * workspaces. It holds the state the popover draws from (open, query, panel, pin overrides, loaded
 * list) and announces changes with stateChanged. Loads run on showing, on opening and on
 * workspacesChanged; when one ends, applySelection may set the workspace on Nav, whose signal
 * refreshes the control. Create, delete and leave first close the popover and then ask in a sheet
 * or dialog. Pin and leave requests belong to the session, so they can outlast this widget.
 */
#include "user/workspaces/WorkspaceSwitcher.h"

#include "core/paths/WorkspacePaths.h"
#include "core/API.h"
#include "core/AppEvents.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "core/Nav.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/feedback/PlainTip.h"
#include "kit/panel/SBCapWidth.h"
#include "user/workspaces/SBCreateSheet.h"
#include "user/workspaces/SBDeleteSheet.h"
#include "kit/panel/SBIconButton.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "core/Timers.h"
#include "user/workspaces/WorkspacePopover.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kLeading = 11;
constexpr int kTrailing = 8;
constexpr int kGap = 5;
constexpr int kGlyphPx = 9;
} // namespace

WorkspaceSwitcher::WorkspaceSwitcher(Session* session, Nav* nav, QWidget* parent)
    : HeldButton(parent), m_session(session), m_nav(nav), m_list(new Loader<WorkspaceList>(this))
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);

    // Every finished load (success or failure) ends with `loading` false and
    // applies the selection rule to whatever list is held.
    connect(m_list, &LoaderBase::loadingChanged, this, [this] {
        // The signal also comes when a load starts; the selection waits for the end, while the
        // title is refreshed both times because it can read as loading.
        if (!m_list->loading)
            applySelection();
        refreshControl();
        emit stateChanged();
    });
    // Passed straight on without refreshControl, since the control's texts depend on the
    // workspace, the loading flag and the open state, not on the list or its error.
    connect(m_list, &LoaderBase::dataChanged, this, &WorkspaceSwitcher::stateChanged);
    connect(m_list, &LoaderBase::errorChanged, this, &WorkspaceSwitcher::stateChanged);
    if (m_nav)
        connect(m_nav, &Nav::workspaceChanged, this, [this] {
            refreshControl();
            emit stateChanged();
        });
    connect(AppEvents::instance(), &AppEvents::workspacesChanged, this, [this] { load(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The query is cleared on opening and on closing, so the popover does not come up filtered
        // by an earlier search.
        const bool open = !m_open;
        setQuery(QString());
        setOpen(open);
    });

    m_popover = new WorkspacePopover(this);
    refreshControl();
}

WorkspaceSwitcher::~WorkspaceSwitcher()
{
    // Sheets belong to the window; they go with the switcher.
    delete m_createSheet.data();
    delete m_deleteSheet.data();
}

Session* WorkspaceSwitcher::session() const { return m_session; }
Nav* WorkspaceSwitcher::nav() const { return m_nav; }
SBCreateSheet* WorkspaceSwitcher::createSheet() const { return m_createSheet; }
SBDeleteSheet* WorkspaceSwitcher::deleteSheet() const { return m_deleteSheet; }

QList<Workspace> WorkspaceSwitcher::projects() const
{
    return m_list->data ? m_list->data->projects : QList<Workspace>{};
}

void WorkspaceSwitcher::load()
{
    if (!m_session)
        return;
    m_list->load(m_session->api(), WorkspacePaths::list());
}

void WorkspaceSwitcher::applySelection()
{
    // Without a list, as after a failed first load, the selection stays as it is.
    if (!m_nav || !m_list->data)
        return;
    const auto chosen =
        WorkspaceRules::selectionAfterLoad(m_list->data->projects, m_nav->workspace(), Nav::storedWorkspaceSlug());
    // An empty choice means no change; it does not clear the current workspace.
    if (chosen)
        m_nav->setWorkspace(*chosen);
}

void WorkspaceSwitcher::pick(const Workspace& w)
{
    if (m_nav) {
        // Choosing the current workspace again sets nothing on Nav, but still goes to the canvas
        // and closes the popover.
        if (!m_nav->workspace() || m_nav->workspace()->id != w.id)
            m_nav->setWorkspace(w);
        m_nav->setUserPane(UserPane::canvas);
    }
    // Closing comes before clearing the query, so the popover is already hidden when the
    // unfiltered list is announced.
    setOpen(false);
    setQuery(QString());
}

void WorkspaceSwitcher::pickFirstMatch()
{
    if (auto w = WorkspaceRules::firstMatch(ordered(), m_query))
        pick(*w);
}

void WorkspaceSwitcher::togglePin(const Workspace& w)
{
    // The state shown now, override included, is what this click reverses and what a failure
    // restores.
    const bool was = isPinned(w);
    // The override shows the new pin at once, before any answer, and stays in place when the
    // request succeeds.
    m_pinOverrides.insert(w.id, !was);
    emit stateChanged();
    if (!m_session)
        return;
    // The change runs to its end on the session even when the switcher goes
    // away meanwhile (a mode switch, sign-out); the switcher is reached
    // through a guard.
    const ApiPath path = WorkspacePaths::pin(w.slug);
    Session* owner = m_session;
    Call* call = owner->api().send(path, QStringLiteral("PUT"), QJsonObject{{QStringLiteral("pinned"), !was}}, owner);
    call->then(owner, [self = QPointer<WorkspaceSwitcher>(this), id = w.id, was](const HttpResult& r) {
        // A request can fail in transport or be answered with an error that API::check finds. The
        // order matters: the value is read only when the result is ok.
        const bool failed = !r.ok() || API::check(r.value()).has_value();
        if (!failed || !self)
            return;
        // Back to the state this click started from; no message.
        self->m_pinOverrides.insert(id, was);
        emit self->stateChanged();
    });
}

void WorkspaceSwitcher::leave(const Workspace& w)
{
    if (!m_session)
        return;
    // Like the other mutations, leaving finishes on the session: the notice,
    // the selection and the reload happen even when the switcher is gone.
    const ApiPath path = WorkspacePaths::leave(w.slug);
    QPointer<Session> session = m_session;
    QPointer<Nav> nav = m_nav;
    Call* call = session->api().send(path, QStringLiteral("POST"), std::nullopt, session.data());
    call->then(session.data(), [session, nav, slug = w.slug](const HttpResult& r) {
        std::optional<APIError> failure;
        if (!r.ok())
            failure = r.error();
        else
            failure = API::check(r.value());
        if (failure) {
            if (session)
                session->setNotice(failure->text());
            return;
        }
        // Compared when the answer arrives, not at the click: a user who has moved to another
        // workspace meanwhile keeps it. The selection is cleared before the announcement, so the
        // reload that follows does not start from the workspace just left.
        if (nav && nav->workspace() && nav->workspace()->slug == slug)
            nav->setWorkspace(std::nullopt);
        postWorkspacesChanged();
    });
}

void WorkspaceSwitcher::afterClose(std::function<void()> action)
{
    setOpen(false);
    // The action runs from a timer after the popover has closed, so callers must capture what they
    // need by value; a reference to a list entry may no longer be valid by then.
    Timers::current()->after(afterCloseMs, this, std::move(action));
}

void WorkspaceSwitcher::setOpen(bool open)
{
    if (m_open == open)
        return;
    // Set before the popover is touched. Hiding it runs its hideEvent, which can call
    // setOpen(false) again; that nested call finds the flag already changed and returns.
    m_open = open;
    if (open) {
        // The list already held appears at once, and the fresh load updates it through
        // stateChanged.
        m_popover->present();
        load();
    } else {
        // Dropping the panel brings the popover back to its list, so the next opening starts
        // there.
        setPanel(std::nullopt);
        m_popover->dismiss();
    }
    refreshControl();
    emit stateChanged();
}

void WorkspaceSwitcher::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit stateChanged();
}

void WorkspaceSwitcher::setPanel(std::optional<SBPanel> panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    emit stateChanged();
}

void WorkspaceSwitcher::togglePanel(SBPanel panel)
{
    // Pressing the button of the panel shown closes it; another panel's button switches over
    // directly.
    setPanel(m_panel == panel ? std::nullopt : std::optional<SBPanel>(panel));
}

void WorkspaceSwitcher::requestCreate()
{
    afterClose([this] {
        m_creating = true;
        showCreateSheet();
    });
}

void WorkspaceSwitcher::requestDelete(const Workspace& w)
{
    afterClose([this, w] {
        m_deleting = w;
        showDeleteSheet(w);
    });
}

void WorkspaceSwitcher::requestLeave(const Workspace& w)
{
    afterClose([this, w] {
        if (m_leaving)
            return; // one question at a time
        m_leaving = w;
        showLeaveDialog(w);
    });
}

void WorkspaceSwitcher::postWorkspacesChanged() { emit AppEvents::instance()->workspacesChanged(); }

void WorkspaceSwitcher::showCreateSheet()
{
    // A sheet that is still there is left alone, so a second request does not stack another on
    // top.
    if (m_createSheet)
        return;
    auto* sheet = new SBCreateSheet(m_session, m_nav, &WorkspaceSwitcher::postWorkspacesChanged, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // QDialog::finished comes for accepting and cancelling alike, so the flag is cleared either
    // way.
    connect(sheet, &QDialog::finished, this, [this] { m_creating = false; });
    m_createSheet = sheet;
    sheet->open();
}

void WorkspaceSwitcher::showDeleteSheet(const Workspace& w)
{
    // As with creating, one sheet at a time; a sheet already open keeps the workspace it was made
    // for.
    if (m_deleteSheet)
        return;
    auto* sheet = new SBDeleteSheet(w, projects(), m_session, m_nav, &WorkspaceSwitcher::postWorkspacesChanged, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this] { m_deleting.reset(); });
    m_deleteSheet = sheet;
    sheet->open();
}

void WorkspaceSwitcher::showLeaveDialog(const Workspace& w)
{
    // The workspace the question presented, not whatever `leaving` holds later.
    auto done = [this](const std::optional<Workspace>& confirmed) {
        // Both answers pass through here. If the question were not cleared on cancel, requestLeave
        // would ignore every later request.
        m_leaving.reset();
        if (confirmed)
            leave(*confirmed);
    };
    Confirmer::confirm(window(),
                       {QStringLiteral("Leave workspace"),
                        QStringLiteral("Leave \"") + w.name
                            + QStringLiteral("\"? You'll lose access until you're invited again."),
                        QStringLiteral("Leave"), true},
                       this, [done, w] { done(w); }, [done] { done(std::nullopt); });
}

SBIconButton* WorkspaceSwitcher::action(SBPanel panel, const QString& icon, const QString& help, QWidget* parent)
{
    auto* b = new SBIconButton(icon, help, Theme::muted(), 28, parent);
    // The on state is read once, when the button is made; a later panel change does not reach this
    // button from here, so the card has to be built again to show it.
    b->setOn(m_panel == panel);
    connect(b, &QAbstractButton::clicked, this, [this, panel] { togglePanel(panel); });
    return b;
}

QString WorkspaceSwitcher::title() const
{
    if (m_nav && m_nav->workspace())
        return m_nav->workspace()->name;
    return m_list->loading ? QStringLiteral("Loading\u2026") : QStringLiteral("Workspaces");
}

QString WorkspaceSwitcher::glyph() const
{
    return m_open ? QStringLiteral("xmark") : QStringLiteral("chevron.up.chevron.down");
}

QString WorkspaceSwitcher::tip() const
{
    if (m_open)
        return QStringLiteral("Close");
    return QStringLiteral("Workspace: ") + (m_nav && m_nav->workspace() ? m_nav->workspace()->name : QString());
}

QFont WorkspaceSwitcher::titleFont() const { return PGFont::system(12, QFont::Bold); }

void WorkspaceSwitcher::refreshControl()
{
    setToolTip(plainTip(tip()));
    ShownText::setAccessibleName(this, tip());
    ShownText::setAccessibleDescription(this, m_nav && m_nav->workspace() ? m_nav->workspace()->name : QString());
    // A button's text treats a single ampersand as a shortcut mark, so it is doubled: "R&D" is
    // stored as "R&&D". paintEvent draws title() itself, so the doubling is not seen.
    setText(ShownText::held(title()).replace(QLatin1Char('&'), QLatin1String("&&")));
    updateGeometry();
    update();
}

QSize WorkspaceSwitcher::sizeHint() const
{
    const QFontMetrics fm(titleFont());
    // One pixel of slack: eliding measures a little differently from advancing.
    const int natural = kLeading + ShownText::advance(fm, title()) + 1 + kGap + kGlyphPx + kTrailing;
    const SBCapWidth cap(maxWidth);
    // The block takes what it needs, up to what it is offered (the title is
    // cut when it does not fit).
    return cap.size(std::nullopt, controlHeight, [natural](std::optional<int> w, std::optional<int>) {
        // A title 70 wide needs 11 + 70 + 1 + 5 + 9 + 8 = 104. Offered only 80, the control takes
        // 80, and paintEvent is left with 80 - 17 - 5 - 11 = 47 for the title.
        return QSize(w ? std::min(*w, natural) : natural, controlHeight);
    });
}

void WorkspaceSwitcher::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void WorkspaceSwitcher::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void WorkspaceSwitcher::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window
    // returns; they start no load.
    if (!event->spontaneous())
        load();
}

void WorkspaceSwitcher::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    // The clip holds for all that follows, so the highlight, title and glyph also stay inside the
    // rounded corners.
    p.setClipPath(shape);
    p.fillPath(shape, Theme::brand());
    if (m_hover)
        p.fillPath(shape, Theme::alpha(Theme::white(), 0.12));
    p.fillRect(QRectF(3, 0, box.width() - 6, 1), Theme::alpha(Theme::white(), 0.45));

    const QFont font = titleFont();
    p.setFont(font);
    p.setPen(Theme::black());
    const int glyphX = width() - kTrailing - kGlyphPx;
    // Mirrors the sum in sizeHint: at the natural width the title gets its own advance plus the
    // pixel of slack. Change the spacing constants' use in both places together, or titles that
    // should fit are elided.
    const int textWidth = std::max(0, glyphX - kGap - kLeading);
    const QString shown = ShownText::elided(QFontMetrics(font), title(), Qt::ElideRight, textWidth);
    p.drawText(QRect(kLeading, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    QColor ink = Theme::black();
    ink.setAlphaF(m_hover ? 1.0f : 0.6f);
    const QPixmap pm = Icons::pixmap(glyph(), ink, kGlyphPx, devicePixelRatioF());
    p.drawPixmap(QPointF(glyphX, (height() - kGlyphPx) / 2.0), pm);
}
