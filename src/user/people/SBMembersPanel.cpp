/*
 * Loads a workspace's people, shows them as rows and sends the changes made to them. The panel's
 * fields hold the state and render() brings the view in line with them: entries() turns the lists
 * into rows, securityRow() turns the two-factor setting into a widget. load() starts two requests
 * whose replies meet in finishLoad(). The actions share one pattern: mark what is busy, render(),
 * send, then on the reply update the fields, clear the mark and render() again. An action's call
 * may outlive the panel, so its reply handler tests a QPointer before touching the panel.
 */
#include "user/people/SBMembersPanel.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/RequestScope.h"
#include "core/SBRole.h"
#include "core/Session.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/PlainTip.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBLabel.h"
#include "kit/panel/SBPanelFrame.h"
#include "kit/panel/SBSolidButton.h"
#include "core/paths/PeoplePaths.h"
#include "user/people/PeopleStyle.h"
#include "user/people/SBPeopleRows.h"
#include "user/people/SBSwitch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The banner above the list: the error in the bad colour on a bad-tinted box.
class Banner : public RoundedFrame {
public:
    Banner(const QString& text, QWidget* parent)
        : RoundedFrame(8, Theme::alpha(Theme::bad(), 0.06), Theme::alpha(Theme::bad(), 0.2), parent)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(12, 8, 12, 8);
        auto* label = Label::plain(text, PGFont::system(12), Theme::bad(), this);
        label->setWordWrap(true);
        l->addWidget(label);
    }
};

// The Security row's icon tile.
class IconTile : public QWidget {
public:
    explicit IconTile(QWidget* parent) : QWidget(parent) { setFixedSize(30, 30); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, Theme::alpha(Theme::white(), 0.06));
        // An offset of 8 centres the icon: (30 - 14) / 2 = 8. A change of the tile or icon size
        // needs a new offset.
        p.drawPixmap(QPoint(8, 8), Icons::pixmap(QStringLiteral("checkmark.shield"), Theme::muted(), 14, devicePixelRatioF()));
    }
};

// Keeps a failure visible when its error carries no text: the banner then shows the fallback
// instead of an empty box.
QString textOr(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

// The error of a status-only reply, if any.
std::optional<APIError> statusError(const HttpResult& r)
{
    // An error in place of a reply is passed on as it is; a reply that did arrive is judged by
    // API::check().
    if (!r.ok())
        return r.error();
    return API::check(r.value());
}

} // namespace

SBMembersPanel::SBMembersPanel(const Workspace& target, Session* session, std::function<void()> onClose,
                               std::function<void()> onInvite, QWidget* parent)
    : QWidget(parent), m_target(target), m_session(session), m_standing(PeopleRules::standing(target)),
      m_loadScope(new RequestScope(this))
{
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);

    // The first load: a spinner across the width, 40 px above and below.
    m_loadingBox = new LoadingRow(LoadingRow::busy(QMargins(0, 40, 0, 40)), std::nullopt, content);
    contentColumn->addWidget(m_loadingBox);

    // The list: the banner, "People", the rows, "Security" and its row.
    m_body = new QWidget(content);
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(8, 0, 8, 12);
    m_bodyColumn->setSpacing(0);
    // Appends to the column, so the order of the calls below is the order on screen.
    auto section = [this](const QString& title) {
        auto* label = new SBLabel(title, m_body);
        label->setContentsMargins(8, 12, 8, 6);
        m_bodyColumn->addWidget(label);
    };
    section(QStringLiteral("People"));
    m_rows = new SBPeopleRows({[this](const QString& id, const QString& role) { changeRole(id, role); },
                               [this](const QString& id) { remove(id); },
                               [this](const QString& id) { cancelInvite(id); }},
                              m_body);
    m_bodyColumn->addWidget(m_rows);
    section(QStringLiteral("Security"));
    // A layout of its own keeps the Security row's place, so render() can swap the row without
    // knowing its index in the column.
    m_securityHolder = new QVBoxLayout;
    m_securityHolder->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->addLayout(m_securityHolder);
    contentColumn->addWidget(m_body);

    // Without the right to invite, m_invite stays null and the frame is given no button.
    if (PeopleRules::mayInvite(m_standing)) {
        m_invite = new SBSolidButton(QStringLiteral("Invite member"), QStringLiteral("person.badge.plus"), Theme::brand(),
                                     Theme::black());
        connect(m_invite, &QAbstractButton::clicked, this, [onInvite = std::move(onInvite)] {
            if (onInvite)
                onInvite();
        });
    }
    m_frame = new SBPanelFrame(QStringLiteral("Members"), subtitle(), QStringLiteral("Esc close"), std::move(onClose),
                               content, m_invite, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    // m_loading starts out true, so this first render() shows the spinner before any request is
    // made.
    render();
    load();
}

QString SBMembersPanel::subtitle() const
{
    return PeopleRules::membersSubtitle(m_target.name, m_loading, m_owner.has_value(), m_members.size());
}

QString SBMembersPanel::securityText() const
{
    return PeopleRules::securityText(m_require2fa, m_standing == PeopleRules::Standing::owner, m_members);
}

bool SBMembersPanel::isMe(const SBPerson& p) const
{
    // A missing id, session or user gives false, so a person without an id never counts as the
    // signed-in user.
    return p.id && m_session && m_session->user() && *p.id == m_session->user()->id;
}

// --- loading ---

void SBMembersPanel::load()
{
    if (!m_session)
        return;
    // The scope is reset before its owner is taken, so both requests belong to the new round and
    // replies to an earlier load are dropped.
    m_loadScope->reset();
    QObject* round = m_loadScope->owner();
    m_loading = true;
    m_membersReply.reset();
    m_invitesReply.reset();
    if (m_invitesCall)
        m_invitesCall->cancel();
    render();

    // Both requests at once, each list read off the main thread; the view
    // owns them, so closing the panel aborts them.
    const API& api = m_session->api();
    api.getAside<SBMembers>(PeoplePaths::members(m_target.slug), round, [this](const Result<SBMembers>& r) {
        m_membersReply.emplace(r);
        finishLoad();
    });
    m_invitesCall = api.getAside<SBSentInvites>(PeoplePaths::invites(m_target.slug), round,
                                           [this](const Result<SBSentInvites>& r) {
                                               // finishLoad() cancels this call when the members
                                               // reply has failed. Storing the cancelled result
                                               // could lead back into finishLoad() for the same
                                               // load.
                                               if (r.isCancelled())
                                                   return;
                                               m_invitesReply.emplace(r);
                                               finishLoad();
                                           });
}

// Runs once for each stored reply, in whichever order they come. If the invitations arrive first,
// the first test returns and the members reply finishes the load; if the members arrive first and
// are good, the test of m_invitesReply returns and the invitations finish it.
void SBMembersPanel::finishLoad()
{
    // The members reply is judged first: its failure drops the invitations.
    if (!m_membersReply)
        return;
    if (!m_membersReply->ok()) {
        if (m_invitesCall)
            m_invitesCall->cancel();
        // A cancelled load is no failure to the user, so it raises no notice.
        if (m_session && !m_membersReply->isCancelled())
            m_session->setNotice(m_membersReply->error().text());
    } else {
        if (!m_invitesReply)
            return;
        // The lists are replaced together or not at all: when the invitations fail, the good
        // members reply is dropped too and the earlier lists stay.
        if (!m_invitesReply->ok()) {
            if (m_session)
                m_session->setNotice(m_invitesReply->error().text());
        } else {
            const SBMembers& m = m_membersReply->value();
            m_members = m.members;
            m_owner = m.owner;
            // A reply that leaves the setting out counts as "not required".
            m_require2fa = m.require2fa.value_or(false);
            m_error.reset();
            m_sent.clear();
            for (const SBSentInvites::I& i : m_invitesReply->value().invites)
                if (i.isPending())
                    m_sent.append(i);
        }
    }
    m_loadScope->reset(); // this load is over: late replies are dropped
    // Cleared only here, because `m` above refers into the members reply and must not outlive it.
    m_membersReply.reset();
    m_invitesReply.reset();
    m_loading = false;
    // Set after a failed load as well, so a retry keeps the list on screen instead of going back
    // to the spinner.
    m_loaded = true;
    render();
}

// --- actions ---

void SBMembersPanel::changeRole(const QString& memberId, const QString& role)
{
    if (!m_session)
        return;
    // entries() compares this id with each member's to mark the row as saving; the render() below
    // shows that before the request goes out.
    m_roleSaving = memberId;
    m_error.reset();
    render();
    Session* session = m_session;
    const ApiPath path = PeoplePaths::member(m_target.slug, memberId);
    // The session owns the call, so closing the panel does not abort the change.
    Call* call = session->api().send(path, QStringLiteral("PATCH"), QJsonObject{{QStringLiteral("role"), role}}, session);
    call->then(session, [panel = QPointer<SBMembersPanel>(this), path, memberId, role](const HttpResult& r) {
        const Result<SBRoleChanged> out = API::decode<SBRoleChanged>(path, r);
        if (!panel)
            return;
        if (out.ok()) {
            for (SBMembers::M& m : panel->m_members) {
                if (m.id == memberId) {
                    // The role in the reply wins over the one asked for. If "admin" was sent and
                    // the reply holds no member or no role, the row shows "admin".
                    m.role = out->member && out->member->role ? out->member->role : std::optional<QString>(role);
                    break;
                }
            }
        } else {
            panel->m_error = textOr(out.error().text(), QStringLiteral("Could not change the role"));
        }
        // Cleared after success and failure alike; otherwise the row would stay marked as saving.
        panel->m_roleSaving.reset();
        panel->render();
    });
}

void SBMembersPanel::remove(const QString& memberId)
{
    // The id is copied into the closure, which runs on the reply, long after the caller's
    // reference may have ended.
    deleteRow(PeoplePaths::member(m_target.slug, memberId), memberId, &SBMembersPanel::m_removing,
              [memberId](SBMembersPanel* panel) {
                  panel->m_members.removeIf([&](const SBMembers::M& m) { return m.id == memberId; });
              });
}

void SBMembersPanel::cancelInvite(const QString& inviteId)
{
    deleteRow(PeoplePaths::invite(inviteId), inviteId, &SBMembersPanel::m_cancelling,
              [inviteId](SBMembersPanel* panel) {
                  panel->m_sent.removeIf([&](const SBSentInvites::I& i) { return i.id == inviteId; });
              });
}

// One DELETE owned by the session: `busy` names the row while it runs, a
// success takes the row out (`drop`), a failure is the session's notice.
void SBMembersPanel::deleteRow(const ApiPath& path, const QString& id, std::optional<QString> SBMembersPanel::*busy,
                               std::function<void(SBMembersPanel*)> drop)
{
    if (!m_session)
        return;
    // `busy` points to a member field, either m_removing or m_cancelling, so one method serves
    // both kinds of row and marks only the field it was given.
    this->*busy = id;
    render();
    Session* session = m_session;
    Call* call = session->api().send(path, QStringLiteral("DELETE"), std::nullopt, session);
    call->then(session, [panel = QPointer<SBMembersPanel>(this), session, busy, drop = std::move(drop)](const HttpResult& r) {
        const std::optional<APIError> err = statusError(r);
        // Comes before the test of the panel, so a failure is still reported when the panel has
        // been closed in the meantime.
        if (err)
            session->setNotice(err->text());
        if (!panel)
            return;
        // The row goes and the mark is cleared before a single render(), so the row is never drawn
        // idle just before it vanishes.
        if (!err)
            drop(panel);
        (panel->*busy).reset();
        panel->render();
    });
}

void SBMembersPanel::setRequire2fa(bool on)
{
    // One change of the setting at a time. The switch is disabled while saving, and this guard
    // covers direct calls of the method.
    if (!m_session || m_saving2fa)
        return;
    m_saving2fa = true;
    m_error.reset();
    render();
    Session* session = m_session;
    Call* call = session->api().send(PeoplePaths::security(m_target.slug), QStringLiteral("PUT"),
                                     QJsonObject{{QStringLiteral("require2fa"), on}}, session);
    call->then(session, [panel = QPointer<SBMembersPanel>(this), on](const HttpResult& r) {
        const std::optional<APIError> err = statusError(r);
        if (!panel)
            return;
        if (err)
            panel->m_error = textOr(err->text(), QStringLiteral("Could not change the setting"));
        else
            panel->m_require2fa = on;
        // m_require2fa changes only on success, so after a failure the render() below builds the
        // switch with the old value again.
        panel->m_saving2fa = false;
        panel->render();
    });
}

// --- drawing ---

void SBMembersPanel::render()
{
    // Done before the early return below, so the subtitle is right during the first load too.
    m_frame->setSubtitle(subtitle());
    // The spinner alone during the first load; a later load keeps the rows
    // (and the keyboard's place in them) until its replies are in.
    const bool spinner = m_loading && !m_loaded;
    m_loadingBox->setVisible(spinner);
    m_body->setVisible(!spinner);
    if (spinner)
        return;

    // The banner is made anew on each pass, so an error that has been cleared takes its banner
    // with it. Hiding it and taking it out of the column at once keeps old and new from showing
    // together, as deleteLater() waits for the event loop.
    if (m_banner) {
        m_banner->hide();
        m_bodyColumn->removeWidget(m_banner);
        m_banner->deleteLater();
    }
    if (m_error) {
        // The outer widget only adds the 8 px gap above the box, so box and gap enter and leave
        // the column as one item.
        auto* banner = new QWidget(m_body);
        auto* b = new QVBoxLayout(banner);
        b->setContentsMargins(0, 8, 0, 0);
        b->addWidget(new Banner(*m_error, banner));
        // Index 0 puts it above the "People" label.
        m_bodyColumn->insertWidget(0, banner);
        m_banner = banner;
    }

    m_rows->setEntries(entries());

    // Deleted later: the switch that caused this change may still be running.
    if (m_security) {
        m_security->hide();
        m_securityHolder->removeWidget(m_security);
        m_security->deleteLater();
    }
    // Built from the present state, so the switch's position, its enabled state and the
    // explanation need no updating one by one.
    m_security = securityRow(m_body);
    m_securityHolder->addWidget(m_security);
}

QList<SBPeopleRows::Entry> SBMembersPanel::entries() const
{
    using Entry = SBPeopleRows::Entry;
    QList<Entry> out;
    // The 2 stands for the owner's row and the invitations' label: 3 members and 2 invitations
    // give room for 7 entries, the most they can make.
    out.reserve(m_members.size() + m_sent.size() + 2);
    if (m_owner) {
        Entry e;
        e.kind = Entry::Kind::Owner;
        e.id = m_owner->id.value_or(QString());
        e.name = m_owner->name.value_or(QString());
        e.meta = PeopleRules::memberMeta(*m_owner);
        e.twoFactor = m_owner->twoFactor;
        e.me = isMe(*m_owner);
        out << e;
    }
    // Depends on the viewer's standing alone, so it is worked out once and shared by the rows.
    const QStringList choices = PeopleRules::roleChoices(m_standing);
    for (const SBMembers::M& m : m_members) {
        Entry e;
        e.kind = Entry::Kind::Member;
        e.id = m.id;
        e.name = m.user.name.value_or(QString());
        e.meta = PeopleRules::memberMeta(m.user);
        e.twoFactor = m.user.twoFactor;
        e.me = isMe(m.user);
        e.role = m.role;
        // Needs e.me, which must be set first. A member who may not be managed keeps an empty list
        // of role choices.
        e.manage = PeopleRules::mayManage(m_standing, e.me, m.role);
        if (e.manage)
            e.roleChoices = choices;
        // An empty optional equals no string, not even an empty id, so no row is marked while
        // nothing is being saved.
        e.roleSaving = m_roleSaving == m.id;
        e.busy = m_removing == m.id;
        out << e;
    }
    // The label is itself an entry, added only when invitations follow it, so row numbers in the
    // list are not indexes into m_members or m_sent.
    if (!m_sent.isEmpty()) {
        Entry label;
        label.kind = Entry::Kind::InvitesLabel;
        out << label;
        for (const SBSentInvites::I& inv : m_sent) {
            Entry e;
            e.kind = Entry::Kind::Invite;
            e.id = inv.id;
            e.name = inv.invitee ? inv.invitee->name.value_or(QString()) : QString();
            e.meta = PeopleRules::inviteMeta(inv.invitee, inv.role);
            e.busy = m_cancelling == inv.id;
            out << e;
        }
    }
    return out;
}

QWidget* SBMembersPanel::securityRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(10);
    h->addWidget(new IconTile(row), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addWidget(Label::plain(QStringLiteral("Require two-factor"), PGFont::system(12.5), PeopleStyle::nameColor(), row));
    auto* explain = Label::plain(securityText(), PGFont::system(11), PeopleStyle::dimColor(), row);
    explain->setWordWrap(true);
    explain->setObjectName(QStringLiteral("securityText"));
    text->addWidget(explain);
    // The stretch of 1 gives the text the width left over, within which the explanation wraps; the
    // switch or state keeps its own width at the right.
    h->addLayout(text, 1);
    h->addSpacing(4);
    // Only the owner gets a switch; others see the setting as the word "On" or "Off".
    if (m_standing == PeopleRules::Standing::owner) {
        auto* sw = new SBSwitch(m_require2fa, row);
        sw->setObjectName(QStringLiteral("require2faSwitch"));
        sw->setEnabled(!m_saving2fa);
        sw->setToolTip(plainTip(QStringLiteral("Require two-factor authentication")));
        ShownText::setAccessibleName(sw, sw->toolTip());
        // Asks for the opposite of the panel's own value, not of the switch's position, so
        // m_require2fa remains the one source of the setting.
        connect(sw, &PGSwitch::setRequested, this, [this] { setRequire2fa(!m_require2fa); });
        auto* holder = new QVBoxLayout;
        holder->setContentsMargins(0, 5, 0, 0);
        holder->addWidget(sw);
        // Takes up the spare height, so the switch stays at the top when the explanation wraps to
        // more lines.
        holder->addStretch(1);
        h->addLayout(holder);
    } else {
        auto* state = Label::plain(m_require2fa ? QStringLiteral("On") : QStringLiteral("Off"), PGFont::system(12),
                                         Theme::faint(), row);
        state->setObjectName(QStringLiteral("require2faState"));
        state->setContentsMargins(0, 5, 0, 0);
        h->addWidget(state, 0, Qt::AlignTop);
    }
    return row;
}
