#include "user/people/InboxBell.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/AppEvents.h"
#include "core/Join.h"
#include "core/Nav.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/PeoplePaths.h"
#include "core/people/PeopleRules.h"
#include "core/records/Workspace.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PlainTip.h"
#include "user/people/InboxPanel.h"
#include "user/people/SBLink.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace {
// The bell's 26 px square sits at the bottom-left; the badge reaches 5 px
// beyond it to the right and above.
constexpr int square = 26;
constexpr int reach = 5;

// GET `path` as T for `owner`: a long reply (names, titles and bodies the
// server chooses) is decoded off the GUI thread.
template <class T, class F>
void inboxBellGet(const API& api, const ApiPath& path, QObject* owner, F handler)
{
    api.send(path, owner)->then(owner, [path, owner, handler = std::move(handler)](const HttpResult& r) {
        API::decodeAside<T>(path, r, ErrorRule::Client, owner, handler);
    });
}
} // namespace

InboxBell::InboxBell(Session* session, Nav* nav, QWidget* parent)
    : QAbstractButton(parent), m_session(session), m_nav(nav), m_poller(new Poller(PollMs, this))
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    m_panel = new InboxPanel(this);
    connect(this, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
    refresh();
}

InboxBell::~InboxBell()
{
    // The panel is a window of its own parented to the bell; it goes first,
    // with the bell already closed, so its hide asks nothing of the bell.
    InboxPanel* panel = m_panel;
    m_panel = nullptr;
    m_open = false;
    delete panel;
}

Nav* InboxBell::nav() const { return m_nav; }

qint64 InboxBell::total() const { return qint64(m_invites.size()) + qint64(m_transfers.size()) + m_unread; }

std::optional<QString> InboxBell::badge() const { return PeopleRules::badgeText(total()); }

void InboxBell::refresh()
{
    const QString tip = PeopleRules::bellTip(total());
    setToolTip(plainTip(tip));
    ShownText::setAccessibleName(this, tip);
    update();
    emit changed();
}

void InboxBell::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // The first showing starts the polling: a fetch now, the next one a
    // minute after each fetch has ended.
    if (!m_poller->isActive())
        m_poller->start([this](const Poller::Done& done) { fetch(done); });
}

void InboxBell::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    if (!m_panel)
        return;
    if (open) {
        m_panel->present();
        fetch();
    } else {
        m_panel->dismiss();
    }
    update();
    emit changed();
}

// --- fetching ---

void InboxBell::fetch(std::function<void()> done)
{
    if (!m_session) {
        if (done)
            done();
        return;
    }
    // The bell owns the four reads: they end with it, and their results are
    // applied together once all four are in.
    auto join = Join::make([this, done = std::move(done)] {
        refresh();
        if (done)
            done();
    });
    auto count = std::make_shared<std::optional<SBInboxCount>>();
    const API& api = m_session->api();
    inboxBellGet<SBPendingInvites>(api, PeoplePaths::invitesPending(), this,
                                   join->part<SBPendingInvites>([this](const Result<SBPendingInvites>& r) {
                                       m_invites = r.ok() ? r.value().invites : QList<SBPendingInvites::I>();
                                   }));
    inboxBellGet<SBPendingTransfers>(api, PeoplePaths::transfersPending(), this,
                                     join->part<SBPendingTransfers>([this](const Result<SBPendingTransfers>& r) {
                                         m_transfers = r.ok() ? r.value().transfers : QList<SBPendingTransfers::T>();
                                     }));
    api.get<SBInboxCount>(PeoplePaths::inboxCount(), this, join->part<SBInboxCount>([count](const Result<SBInboxCount>& r) {
        if (r.ok())
            *count = r.value();
    }));
    inboxBellGet<SBInbox>(api, PeoplePaths::inbox(), this, join->part<SBInbox>([this, count](const Result<SBInbox>& r) {
        // The list and its unread count change together, or neither does.
        // The bell keeps the latest alerts it asked for, in the server's
        // order, however many the server sends.
        if (*count && r.ok()) {
            m_inbox = r.value().items.mid(0, AlertsKept);
            m_unread = (*count)->unread;
        }
    }));
}

// --- answers ---

void InboxBell::respondInvite(const QString& id, bool accept) { respond(false, id, accept); }

void InboxBell::respondTransfer(const QString& id, bool accept) { respond(true, id, accept); }

void InboxBell::respond(bool transfer, QString id, bool accept)
{
    if (!m_session)
        return;
    (transfer ? m_respondingTransfer : m_respondingInvite) = id;
    refresh();
    Session* session = m_session;
    const ApiPath path = transfer ? PeoplePaths::respondTransfer(id) : PeoplePaths::respondInvite(id);
    const QJsonObject body{{QStringLiteral("action"), accept ? QStringLiteral("accept") : QStringLiteral("reject")}};
    // The session owns the answer: it finishes, and the switcher hears of an
    // accepted one, even when the bell has gone meanwhile.
    Call* call = session->api().send(path, QStringLiteral("POST"), body, session);
    call->then(session, [bell = QPointer<InboxBell>(this), session, transfer, id, accept](const HttpResult& r) {
        const std::optional<APIError> err = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
        if (err) {
            session->setNotice(err->text());
        } else if (bell) {
            if (transfer)
                bell->m_transfers.removeIf([&](const SBPendingTransfers::T& t) { return t.id == id; });
            else
                bell->m_invites.removeIf([&](const SBPendingInvites::I& i) { return i.id == id; });
        }
        if (!err && accept)
            emit AppEvents::instance()->workspacesChanged();
        if (bell) {
            (transfer ? bell->m_respondingTransfer : bell->m_respondingInvite).reset();
            bell->refresh();
        }
    });
}

// --- alerts ---

void InboxBell::markRead(const QJsonObject& body)
{
    if (!m_session)
        return;
    // Its own request: the result does not matter, the next fetch corrects
    // the bell if the server did not take it.
    m_session->api().send(PeoplePaths::inboxRead(), QStringLiteral("POST"), body, m_session);
}

void InboxBell::openAlert(const SBInboxItem& item)
{
    setOpen(false);
    if (item.isUnread()) {
        const QString stamp = PeopleRules::readStamp(Timers::current()->now());
        for (SBInboxItem& i : m_inbox) {
            if (i.id == item.id) {
                i.readAt = stamp;
                break;
            }
        }
        m_unread = std::max<qint64>(0, m_unread - 1);
        markRead(QJsonObject{{QStringLiteral("ids"), QJsonArray{item.id}}});
        refresh();
    }

    const std::optional<QString> link = item.link;
    const bool switchWorkspace =
        item.projectId && m_nav && (!m_nav->workspace() || m_nav->workspace()->id != *item.projectId);
    if (!switchWorkspace || !m_session) {
        SBLink::open(link, m_nav);
        return;
    }
    // The bell owns the look-up: signing out (which removes the bell) drops
    // it, so no workspace is selected for a session that has ended.
    const QString projectId = *item.projectId;
    m_session->api().getAside<WorkspaceList>(PeoplePaths::projects(), this,
                                             [this, projectId, link](const Result<WorkspaceList>& r) {
                                                 if (r.ok() && m_nav) {
                                                     for (const Workspace& w : r.value().projects) {
                                                         if (w.id == projectId) {
                                                             m_nav->setWorkspace(w);
                                                             break;
                                                         }
                                                     }
                                                 }
                                                 SBLink::open(link, m_nav);
                                             });
}

void InboxBell::markAllRead()
{
    const QString stamp = PeopleRules::readStamp(Timers::current()->now());
    for (SBInboxItem& i : m_inbox)
        if (i.isUnread())
            i.readAt = stamp;
    m_unread = 0;
    markRead(QJsonObject{{QStringLiteral("all"), true}});
    refresh();
}

// --- drawing ---

void InboxBell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bellRect(0, reach, square, square);
    if (m_hover || m_open) {
        QPainterPath path;
        path.addRoundedRect(bellRect, 6, 6);
        p.fillPath(path, Theme::alpha(Theme::white(), 0.08));
    }
    const qint64 n = total();
    const QColor tone = (n > 0 || m_hover) ? Theme::text() : Theme::muted();
    const int px = 13;
    p.drawPixmap(QPointF(bellRect.center().x() - px / 2.0, bellRect.center().y() - px / 2.0),
                 Icons::pixmap(QStringLiteral("bell"), tone, px, devicePixelRatioF()));
    if (hasFocus()) {
        p.setPen(QPen(Theme::alpha(Theme::brand(), 0.6), 1));
        p.drawRoundedRect(bellRect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    if (const auto text = badge()) {
        const QFont f = PGFont::system(9.5, QFont::Bold);
        const QFontMetricsF fm(f);
        const qreal w = std::max<qreal>(15, fm.horizontalAdvance(*text) + 8);
        const QRectF badgeRect(square + reach - w, 0, w, 15);
        QPainterPath capsule;
        capsule.addRoundedRect(badgeRect, 7.5, 7.5);
        p.fillPath(capsule, Theme::brand());
        p.setFont(f);
        p.setPen(Theme::black());
        p.drawText(badgeRect, Qt::AlignCenter, *text);
    }
}

void InboxBell::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void InboxBell::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}
