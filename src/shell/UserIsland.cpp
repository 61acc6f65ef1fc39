/*
 * Joins two flows into the box at the foot of the sidebar. The poller drives the loader, whose
 * dataChanged signal makes showUsage() fill or hide the spending line; changes of the user or of
 * the pane make showUser() refresh the account line. Clicks go the other way and only set the pane
 * in the navigation state, so the highlight of the account line comes back through
 * userPaneChanged.
 */
#include "shell/UserIsland.h"
#include "kit/controls/Menu.h"

#include "core/paths/BillingPaths.h"
#include "core/Fmt.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "shell/SpendRow.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/frames/RoundedFrame.h"
#include "core/Poller.h"
#include "shell/UserRow.h"
#include "user/people/InboxBell.h"

#include <QMenu>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The rounded box that holds the rows.
class IslandBox : public RoundedFrame {
public:
    explicit IslandBox(QWidget* parent = nullptr) : RoundedFrame(16, Theme::alpha(Theme::white(), 0.03), Theme::alpha(Theme::white(), 0.08), parent) {}
};

} // namespace

ApiPath UserIsland::usagePath() { return BillingPaths::usageLimits(); }

UserIsland::UserIsland(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_usage(new Loader<UsageLimits>(this)),
      m_poller(new Poller(PollMs, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(0);
    auto* box = new IslandBox(this);
    outer->addWidget(box);

    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_spend = new SpendRow(box);
    connect(m_spend, &SpendRow::clicked, this, [this] {
        if (m_nav)
            m_nav->setUserPane(UserPane::billing);
    });
    col->addWidget(m_spend);

    m_rule = new QWidget(box);
    m_rule->setFixedHeight(1);
    Theme::setBackground(m_rule, Theme::alpha(Theme::white(), 0.07));
    col->addWidget(m_rule);

    m_user = new UserRow(box);
    m_bell = new InboxBell(session, nav, m_user);
    m_user->setTrailing(m_bell);
    connect(m_user, &UserRow::clicked, this, [this] {
        if (m_nav)
            m_nav->setUserPane(UserPane::account);
    });
    connect(m_user, &UserRow::menuRequested, this, [this](const QPoint& at) {
        QMenu* menu = makeMenu(this);
        // Each request makes a new menu whose parent is the island; without this attribute the
        // closed ones would pile up until the island goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    col->addWidget(m_user);

    connect(m_usage, &LoaderBase::dataChanged, this, &UserIsland::showUsage);
    if (session) {
        connect(session, &Session::userChanged, this, &UserIsland::showUser);
    }
    if (nav)
        connect(nav, &Nav::userPaneChanged, this, &UserIsland::showUser);

    // Nothing has been loaded at this point, so this call hides the spending line and the rule
    // until the first figures arrive.
    showUsage();
    showUser();
    // One pass reads the spending; the next comes a minute after it ended,
    // whatever its outcome.
    m_poller->start([this](const Poller::Done& done) {
        if (!m_session)
            return;
        // The session's client is read afresh on every pass: a new token is used at once.
        m_usage->load(m_session->api(), usagePath())->then(this, [done](const HttpResult&) { done(); });
    });
}

UserIsland::~UserIsland() = default;

void UserIsland::showUsage()
{
    // Loaded limits may come without a spend part, which hides the line just as missing data does.
    const bool has = m_usage->data && m_usage->data->spend;
    if (has) {
        const UsageLimits::Spend& s = *m_usage->data->spend;
        m_spend->setFigures(s.usedUsd, s.budgetUsd, s.pct);
    }
    m_spend->setVisible(has);
    // The rule only separates the two rows, so it goes with the spending line; alone it would be a
    // stray line at the top of the box.
    m_rule->setVisible(has);
}

void UserIsland::showUser()
{
    // Without a session the name, the email and the initial are all empty.
    const QString name = m_session ? m_session->displayName() : QString();
    QString email;
    if (m_session && m_session->user())
        email = m_session->user()->email;
    m_user->setUser(name, email, initial(name));
    // Depends on the pane as well as the user, which is why userPaneChanged is connected to this
    // method.
    m_user->setCurrent(m_nav && m_nav->userPane() == UserPane::account);
}

QString UserIsland::shownName() const { return m_user->name(); }
QString UserIsland::shownEmail() const { return m_user->email(); }
QString UserIsland::shownInitial() const { return m_user->initial(); }

QMenu* UserIsland::makeMenu(QWidget* parent)
{
    auto* menu = new Menu(parent);
    // The actions hold guarded pointers and not this, so a menu that outlives the island, the
    // navigation state or the session does nothing harmful when an entry is chosen.
    QPointer<Nav> nav = m_nav;
    QPointer<Session> session = m_session;
    menu->addAction(QStringLiteral("Account settings"), menu, [nav] {
        if (nav)
            nav->setUserPane(UserPane::account);
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Sign Out"), menu, [session] {
        if (session)
            session->signOut(std::nullopt);
    });
    return menu;
}

QString UserIsland::initial(const QString& name)
{
    if (name.isEmpty())
        return {};
    // Cuts after the first visible character, not the first code unit: an "e" followed by a
    // combining accent ends at 2, so the accent stays with its letter, and a surrogate pair is not
    // split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    // Falls back to one code unit if no boundary is found. Upper-casing can lengthen the result:
    // "ß" becomes "SS".
    return name.left(end > 0 ? end : 1).toUpper();
}
