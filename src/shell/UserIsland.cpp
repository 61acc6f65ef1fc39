#include "shell/UserIsland.h"

#include "core/Fmt.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "shell/SpendRow.h"
#include "kit/Theme.h"
#include "core/Timers.h"
#include "shell/UserRow.h"
#include "user/people/InboxBell.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The rounded box that holds the rows.
class IslandBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, 15.5, 15.5);
        p.fillPath(path, Theme::alpha(Qt::white, 0.03));
        p.setPen(QPen(Theme::alpha(Qt::white, 0.08), 1));
        p.drawPath(path);
    }
};

} // namespace

QString UserIsland::usagePath() { return QStringLiteral("/subscription/usage-limits"); }

UserIsland::UserIsland(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_usage(new Loader<UsageLimits>(this))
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
    m_rule->setAutoFillBackground(true);
    QPalette rp = m_rule->palette();
    rp.setColor(QPalette::Window, Theme::alpha(Qt::white, 0.07));
    m_rule->setPalette(rp);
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
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    col->addWidget(m_user);

    connect(m_usage, &LoaderBase::dataChanged, this, &UserIsland::showUsage);
    connect(m_usage, &LoaderBase::loadingChanged, this, [this] {
        if (m_usage->loading || !m_polling)
            return;
        // One pass done (whatever its outcome): the next one in a minute.
        m_polling = false;
        Timers::current()->after(PollMs, this, [this] { poll(); });
    });
    if (session) {
        connect(session, &Session::userChanged, this, &UserIsland::showUser);
    }
    if (nav)
        connect(nav, &Nav::userPaneChanged, this, &UserIsland::showUser);

    showUsage();
    showUser();
    poll();
}

UserIsland::~UserIsland() = default;

void UserIsland::poll()
{
    if (!m_session)
        return;
    m_polling = true;
    // The session's client is read afresh on every pass: a new token is used at once.
    m_usage->load(m_session->api(), usagePath());
}

void UserIsland::showUsage()
{
    const bool has = m_usage->data && m_usage->data->spend;
    if (has) {
        const UsageLimits::Spend& s = *m_usage->data->spend;
        m_spend->setFigures(s.usedUsd, s.budgetUsd, s.pct);
    }
    m_spend->setVisible(has);
    m_rule->setVisible(has);
}

void UserIsland::showUser()
{
    const QString name = m_session ? m_session->displayName() : QString();
    QString email;
    if (m_session && m_session->user())
        email = m_session->user()->email;
    m_user->setUser(name, email, initial(name));
    m_user->setCurrent(m_nav && m_nav->userPane() == UserPane::account);
}

QString UserIsland::shownName() const { return m_user->name(); }
QString UserIsland::shownEmail() const { return m_user->email(); }
QString UserIsland::shownInitial() const { return m_user->initial(); }

QMenu* UserIsland::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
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

// printf's rounding ("$%.2f" and " / $%.0f"), which Fmt::fixed follows.
QString UserIsland::usedText(double usedUsd) { return QLatin1Char('$') + Fmt::fixed(usedUsd, 2); }

QString UserIsland::budgetText(double budgetUsd) { return QStringLiteral(" / $") + Fmt::fixed(budgetUsd, 0); }

QString UserIsland::pctText(double pct)
{
    const double whole = std::trunc(pct);
    // Only values a 64-bit integer holds are written as one.
    if (!std::isfinite(whole) || whole >= 9223372036854775807.0 || whole < -9223372036854775807.0)
        return QStringLiteral("\u2014%");
    return QString::number(static_cast<qint64>(whole)) + QLatin1Char('%');
}

QColor UserIsland::barColor(double pct)
{
    if (pct >= 100)
        return Theme::bad();
    if (pct >= 80)
        return Theme::warn();
    return Theme::brand();
}

QColor UserIsland::pctColor(double pct)
{
    if (pct >= 100)
        return Theme::bad();
    if (pct >= 80)
        return Theme::warn();
    return Theme::muted();
}

double UserIsland::fillFraction(double pct)
{
    if (!(pct > 0)) // also NaN
        return 0;
    return std::min(pct, 100.0) / 100.0;
}

QString UserIsland::initial(const QString& name)
{
    if (name.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}
