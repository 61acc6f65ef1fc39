/*
 * Loads one customer's admin record and turns it into a page inside a Screen. The loader's signals
 * drive it: showState copies title, loading, error and load time onto the Screen, while prepare
 * turns the record into table rows and keeps both together in m_shown. rebuild then chooses
 * between the page, a spinner and nothing, and content lays the page out from m_shown alone. Its
 * figures and rows therefore belong to one record, even while the rows of a newer one are being
 * built.
 */
#include "admin/CustomerDetail.h"

#include "admin/AdminKit.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Pill.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CustomerDetail::CustomerDetail(Session* session, const QString& userId, QWidget* parent)
    : QWidget(parent), m_session(session), m_userId(userId), m_c(new Loader<Customer>(this)),
      m_screen(new Screen(QStringLiteral("Customer"), this))
{
    setObjectName(QStringLiteral("customerDetail"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    connect(m_screen, &Screen::refreshRequested, this, &CustomerDetail::load);
    connect(m_c, &LoaderBase::changed, this, &CustomerDetail::showState);
    connect(m_c, &LoaderBase::dataChanged, this, &CustomerDetail::prepare);
    // Once a page is up, a refresh leaves it in place. Before that, a change of loading redraws,
    // so a first load that ends without data takes the spinner away.
    connect(m_c, &LoaderBase::loadingChanged, this, [this] {
        if (!m_shown)
            rebuild();
    });
    // The signals are connected by now, so nothing that load sets off is missed. These two calls
    // draw the state from before the load.
    showState();
    rebuild();
    load();
}

void CustomerDetail::load()
{
    if (m_session)
        m_c->load(m_session->api(), AdminPaths::customer(m_userId));
}

void CustomerDetail::openOnWeb() const { openWeb(QStringLiteral("admin"), {{QStringLiteral("customer"), m_userId}}); }

void CustomerDetail::showState()
{
    // Title and subtitle follow the loader's data, not m_shown, so they can be ahead of the page
    // while new rows are being built.
    m_screen->setTitle(AdminFigures::customerTitle(m_c->data));
    m_screen->setSubtitle(AdminFigures::customerSubtitle(m_c->data));
    m_screen->setLoading(m_c->loading);
    m_screen->setError(m_c->hasError() ? std::optional<QString>(m_c->error) : std::nullopt);
    m_screen->setLoadedAt(m_c->loadedAt);
}

// Works from the record alone and touches no widget or member, which lets prepare have it run away
// from the interface thread.
CustomerDetail::Shown CustomerDetail::shownOf(const Customer& c)
{
    using namespace AdminLists;
    const QList<Customer::Usage::K> byKind = c.usage && c.usage->byKind ? *c.usage->byKind : QList<Customer::Usage::K>{};
    const QList<Customer::Tx> txs = c.wallet && c.wallet->transactions ? *c.wallet->transactions : QList<Customer::Tx>{};
    // The values follow the field order of Shown. All six lists have the same type, so swapping
    // two would still compile and put rows under the wrong heading.
    return Shown{c,
                 workspaces(c.workspaces.value_or(QList<Customer::Workspace>{})),
                 services(c.services.value_or(QList<Customer::Service>{})),
                 databases(c.databases.value_or(QList<Customer::Database>{})),
                 usage(byKind),
                 transactions(txs),
                 activity(c.activity.value_or(QList<Customer::Activity>{}))};
}

void CustomerDetail::prepare()
{
    if (!m_c->data)
        return;
    // A copy, because the builder may run after the loader has replaced its data.
    const Customer c = *m_c->data;
    // Wallet transactions and activity are built as well but have no say in whether the work goes
    // aside.
    const bool aside = AdminLists::anyLong(c.workspaces.value_or(QList<Customer::Workspace>{}),
                                           c.services.value_or(QList<Customer::Service>{}),
                                           c.databases.value_or(QList<Customer::Database>{}),
                                           c.usage && c.usage->byKind ? *c.usage->byKind : QList<Customer::Usage::K>{});
    AdminLists::build(this, &m_builds, aside, [c] { return shownOf(c); }, [this](Shown shown) {
        // m_shown must hold the new record before rebuild reads it. The old one is kept until the
        // page has been replaced; on the first build there is none to drop.
        std::optional<Shown> before = std::exchange(m_shown, std::move(shown));
        rebuild();
        if (before)
            API::dropAside(std::move(before)); // the last hold of a long list's records
    });
}

void CustomerDetail::rebuild()
{
    if (m_shown)
        m_screen->setContent(content(*m_shown));
    else if (m_c->loading || m_c->data) // a record whose rows are still being built
        m_screen->setContent(AdminKit::spinnerBlock());
    else
        m_screen->setContent(nullptr);
}

QWidget* CustomerDetail::content(const Shown& shown)
{
    const Customer& c = shown.record;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    // The header: tags, joined and last sign-in, "Open on web".
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    const std::optional<Customer::U>& u = c.user;
    if (u && u->isAdmin == true)
        header->addWidget(new Pill(QStringLiteral("admin"), Theme::brand(), box));
    // A missing user or an unset flag also gets "no 2FA", since an empty optional does not equal
    // true.
    if (u && u->twoFactor == true)
        header->addWidget(new Pill(QStringLiteral("2FA on"), Theme::ok(), box));
    else
        header->addWidget(new Pill(QStringLiteral("no 2FA"), Theme::muted(), box));
    if (u && u->githubConnected == true)
        header->addWidget(new Pill(QStringLiteral("GitHub"), Theme::muted(), box));
    if (const auto blocked = AdminFigures::blockedPill(c))
        header->addWidget(new Pill(*blocked, Theme::bad(), box));
    auto* joined = Label::plain(AdminFigures::joinedLine(c), PGFont::system(11), Theme::faint(), box);
    joined->setObjectName(QStringLiteral("customerJoined"));
    header->addWidget(joined);
    header->addStretch(1);
    auto* web = new GhostButton(QStringLiteral("Open on web"), box);
    web->setObjectName(QStringLiteral("customerOpenWeb"));
    web->setIcon(Icons::get(QStringLiteral("arrow.up.right"), Theme::text()));
    connect(web, &QAbstractButton::clicked, this, &CustomerDetail::openOnWeb);
    header->addWidget(web);
    col->addLayout(header);

    if (const auto blocked = AdminFigures::blockedLine(c)) {
        auto* line = Label::plain(*blocked, PGFont::system(12), Theme::bad(), box);
        line->setObjectName(QStringLiteral("customerBlocked"));
        line->setWordWrap(true);
        col->addWidget(line);
    }

    col->addWidget(AdminKit::tiles(AdminFigures::customerTiles(c), 3, box));

    const QString none = QStringLiteral("None");
    // The cards are made without a parent; adding them to the layout makes them children of box.
    col->addWidget(AdminKit::listCard(QStringLiteral("Workspaces"), shown.workspaces, none));
    col->addWidget(AdminKit::pair(AdminKit::listCard(QStringLiteral("Services"), shown.services, none),
                                  AdminKit::listCard(QStringLiteral("Databases"), shown.databases, none)));
    col->addWidget(AdminKit::pair(AdminKit::listCard(QStringLiteral("Usage by kind"), shown.usage, QStringLiteral("No usage")),
                                  AdminKit::listCard(QStringLiteral("Wallet transactions"), shown.transactions, none)));
    col->addWidget(AdminKit::listCard(QStringLiteral("Recent activity"), shown.activity, none));
    return box;
}
