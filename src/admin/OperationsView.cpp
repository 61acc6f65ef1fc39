/*
 * Shows deploy figures, a chart of deploys per day and lists of services in trouble, all from one
 * operations record. Each new record passes through prepare, which builds the table rows and
 * stores them with the record in m_shown, and rebuild then makes the whole page from that pair.
 * The Screen's loading, error and time are updated separately by showState. Rows of the first two
 * lists are tied to the callback given at construction, which is how a customer is opened from
 * here.
 */
#include "admin/OperationsView.h"

#include "admin/AdminTable.h"
#include "core/Session.h"
#include "core/admin/AdminCharts.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/Theme.h"
#include "admin/StackedBars.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QVBoxLayout>

OperationsView::OperationsView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent)
    : QWidget(parent), m_session(session), m_open(std::move(openCustomer)), m_ops(new Loader<Operations>(this)),
      m_screen(new Screen(QStringLiteral("Operations"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("Deploys, failing and restarting services"));
    connect(m_screen, &Screen::refreshRequested, this, &OperationsView::load);
    connect(m_ops, &LoaderBase::changed, this, &OperationsView::showState);
    connect(m_ops, &LoaderBase::dataChanged, this, &OperationsView::prepare);
    // Matters only before the first page: loading brings the spinner, and a load that ends without
    // data removes it. Later on the page stays up during a refresh.
    connect(m_ops, &LoaderBase::loadingChanged, this, [this] {
        if (!m_shown)
            rebuild();
    });
    showState();
    rebuild();
    load();
}

void OperationsView::load()
{
    if (m_session)
        m_ops->load(m_session->api(), AdminPaths::operations());
}

void OperationsView::showState()
{
    m_screen->setLoading(m_ops->loading);
    m_screen->setError(m_ops->hasError() ? std::optional<QString>(m_ops->error) : std::nullopt);
    m_screen->setLoadedAt(m_ops->loadedAt);
}

OperationsView::Shown OperationsView::shownOf(const Operations& o)
{
    // Record first, then five empty lists. Four are filled even from a missing source, which
    // counts as empty; the mismatch rows are built only if the record has that part.
    Shown s{o, {}, {}, {}, {}, {}};
    s.inError = AdminLists::servicesInError(o.servicesInError.value_or(QList<Operations::InError>{}));
    s.failed = AdminLists::failedDeploys(o.failedRecent.value_or(QList<Operations::Failed>{}));
    s.restarting = AdminLists::restarting(o.restarting.value_or(QList<Operations::Restarting>{}));
    s.slowest = AdminLists::slowest(o.slowest.value_or(QList<Operations::Slow>{}));
    if (o.mismatch)
        s.mismatch = AdminLists::mismatch(*o.mismatch);
    return s;
}

void OperationsView::prepare()
{
    if (!m_ops->data)
        return;
    // Copied so that the builder does not depend on the loader's data staying unchanged.
    const Operations o = *m_ops->data;
    // These are the same three lists that rebuild shows with VisibleRows. Failed and slowest
    // deploys do not affect the choice.
    const bool aside = AdminLists::anyLong(o.servicesInError.value_or(QList<Operations::InError>{}),
                                           o.restarting.value_or(QList<Operations::Restarting>{}),
                                           o.mismatch.value_or(QList<Operations::Mismatch>{}));
    AdminLists::build(this, &m_builds, aside, [o] { return shownOf(o); }, [this](Shown shown) {
        // The new value must be in place before rebuild reads it; the old one is let go only after
        // the page has changed.
        std::optional<Shown> before = std::exchange(m_shown, std::move(shown));
        rebuild();
        if (before)
            API::dropAside(std::move(before)); // the last hold of a long list's records
    });
}

void OperationsView::rebuild()
{
    // All three point into the page about to be replaced, and the early return below would
    // otherwise leave them pointing at its widgets.
    m_chart = nullptr;
    m_inError = nullptr;
    m_failed = nullptr;
    if (!m_shown) {
        // A record whose rows are still being built shows the spinner too.
        m_screen->setContent(m_ops->loading || m_ops->data ? AdminKit::spinnerBlock() : nullptr);
        return;
    }
    const Operations& o = m_shown->record;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    col->addWidget(AdminKit::tiles(AdminFigures::operationsTiles(o), 4, box));

    if (o.deploys && o.deploys->perDay && !o.deploys->perDay->isEmpty()) {
        auto* card = new Card(QStringLiteral("Deploys per day"), 14, box);
        m_chart = new StackedBars(130, card);
        m_chart->setObjectName(QStringLiteral("deploysChart"));
        const AdminCharts::Bars bars = AdminCharts::deployBars(*o.deploys->perDay);
        // at(0) and at(1) require deployBars to return at least two stacks. Their order decides
        // the colours: the first gets the tinted brand colour, the second the one for bad states.
        m_chart->setData(bars.categories, {{bars.stacks.at(0).name, Theme::alpha(Theme::brand(), 0.6), bars.stacks.at(0).values},
                                           {bars.stacks.at(1).name, Theme::bad(), bars.stacks.at(1).values}});
        card->addContent(m_chart);
        col->addWidget(card);
    }

    const QString none = QStringLiteral("None");
    // listCard hands the table it made back through this pointer, so that its rows can be
    // connected to m_open and the table kept in a member.
    AdminTable* inError = nullptr;
    col->addWidget(AdminKit::listCard(QStringLiteral("Services in error"),
                                      m_shown->inError,
                                      none, &inError, VisibleRows));
    AdminKit::openRows(inError, m_open);
    m_inError = inError;
    AdminTable* failed = nullptr;
    col->addWidget(AdminKit::listCard(QStringLiteral("Failed deploys"),
                                      m_shown->failed, none,
                                      &failed));
    AdminKit::openRows(failed, m_open);
    m_failed = failed;
    // These two cards are made without asking for their tables, so their rows are not connected to
    // m_open.
    col->addWidget(AdminKit::pair(
        AdminKit::listCard(QStringLiteral("Restarting containers"),
                           m_shown->restarting, none, nullptr,
                           VisibleRows),
        AdminKit::listCard(QStringLiteral("Slowest deploys"), m_shown->slowest,
                           none),
        0, box));
    // This card appears only when there is a disagreement to report, whereas the lists above stay
    // on the page and say "None" when empty.
    if (o.mismatch && !o.mismatch->isEmpty())
        col->addWidget(AdminKit::listCard(QStringLiteral("Database says running, Docker disagrees"),
                                          m_shown->mismatch, std::nullopt, nullptr, VisibleRows));
    m_screen->setContent(box);
}
