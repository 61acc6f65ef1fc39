/*
 * Loads one revenue record and lays it out as tiles, a bar chart, two lists of people side by
 * side, past-due customers and notes. load() starts the request, showState() mirrors the loader's
 * progress and error on the screen, and rebuild() makes the whole content anew when data arrives.
 * The rows are made inside rebuild() straight from the loader's record, so no second copy is kept
 * here.
 */
#include "admin/RevenueView.h"

#include "admin/AdminTable.h"
#include "core/Session.h"
#include "core/admin/AdminCharts.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "admin/StackedBars.h"
#include "kit/controls/Label.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QStringList>
#include <QVBoxLayout>

RevenueView::RevenueView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent)
    : QWidget(parent), m_session(session), m_open(std::move(openCustomer)), m_rev(new Loader<Revenue>(this)),
      m_screen(new Screen(QStringLiteral("Revenue"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("Subscriptions, top-ups and usage"));
    connect(m_screen, &Screen::refreshRequested, this, &RevenueView::load);
    connect(m_rev, &LoaderBase::changed, this, &RevenueView::showState);
    connect(m_rev, &LoaderBase::dataChanged, this, &RevenueView::rebuild);
    // With a record present, a reload must not touch the content. Without one, this swaps the
    // spinner in when loading starts and out when it ends.
    connect(m_rev, &LoaderBase::loadingChanged, this, [this] {
        if (!m_rev->data)
            rebuild();
    });
    showState();
    rebuild();
    load();
}

void RevenueView::load()
{
    if (m_session)
        m_rev->load(m_session->api(), AdminPaths::revenue());
}

void RevenueView::showState()
{
    m_screen->setLoading(m_rev->loading);
    // No error is passed as nullopt, which clears the one left by an earlier failed load.
    m_screen->setError(m_rev->hasError() ? std::optional<QString>(m_rev->error) : std::nullopt);
    m_screen->setLoadedAt(m_rev->loadedAt);
}

void RevenueView::rebuild()
{
    // Cleared first because several paths below make no chart: no record, no monthly list or an
    // empty one. chart() then returns null.
    m_chart = nullptr;
    if (!m_rev->data) {
        m_screen->setContent(m_rev->loading ? AdminKit::spinnerBlock() : nullptr);
        return;
    }
    using AdminLists::PeopleValue;
    // A reference into the loader's record, fit for use only within this call. Nothing made below
    // may keep it.
    const Revenue& r = *m_rev->data;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    col->addWidget(AdminKit::tiles(AdminFigures::revenueTiles(r), 4, box));

    if (r.monthly && !r.monthly->isEmpty()) {
        auto* card = new Card(QStringLiteral("Last 12 months"), 14, box);
        m_chart = new StackedBars(180, card);
        m_chart->setObjectName(QStringLiteral("revenueChart"));
        const AdminCharts::Bars bars = AdminCharts::revenueBars(*r.monthly);
        // Colours are matched to stacks by position, so revenueBars() may return at most three
        // stacks. A fourth needs a colour added here, as at(i) requires an index within the list.
        const QList<QColor> colors{Theme::brand(), Theme::info(), QColor(138, 138, 138)};
        QList<StackedBars::Series> series;
        for (int i = 0; i < bars.stacks.size(); ++i)
            series << StackedBars::Series{bars.stacks.at(i).name, colors.at(i), bars.stacks.at(i).values};
        m_chart->setData(bars.categories, series);
        card->addContent(m_chart);
        col->addWidget(card);
    }

    const QString nobody = QStringLiteral("Nobody");
    AdminTable* top = nullptr;
    AdminTable* low = nullptr;
    // An absent list is treated as an empty one, so both cards stay in place and carry the
    // "Nobody" text. listCard() hands back the table through its last argument, which is why
    // openRows() can only follow it.
    Card* topCard = AdminKit::listCard(QStringLiteral("Top spenders, 30 days"),
                                       AdminLists::people(r.topSpenders.value_or(QList<Revenue::Spender>{}), PeopleValue::Usage),
                                       nobody, &top);
    Card* lowCard = AdminKit::listCard(QStringLiteral("Low balance"),
                                       AdminLists::people(r.lowBalance.value_or(QList<Revenue::Spender>{}), PeopleValue::Balance),
                                       nobody, &low);
    AdminKit::openRows(top, m_open);
    AdminKit::openRows(low, m_open);
    col->addWidget(AdminKit::pair(topCard, lowCard, 0, box));

    // Unlike the two lists above, this card is left out when there is nobody to show, so it needs
    // no text for an empty list.
    if (r.pastDue && !r.pastDue->isEmpty()) {
        AdminTable* due = nullptr;
        col->addWidget(AdminKit::listCard(QStringLiteral("Past due"), AdminLists::people(*r.pastDue, PeopleValue::Plan),
                                          std::nullopt, &due));
        AdminKit::openRows(due, m_open);
    }
    if (r.notes && !r.notes->isEmpty()) {
        auto* card = new Card(QStringLiteral("Notes"), 14, box);
        // One label holds all notes, a line for each: the notes "a" and "b" become "• a" above "•
        // b".
        QStringList lines;
        for (const QString& n : *r.notes)
            lines << QStringLiteral("\u2022 ") + n;
        auto* notes = Label::plain(lines.join(QLatin1Char('\n')), PGFont::system(11), Theme::muted(), card);
        notes->setObjectName(QStringLiteral("revenueNotes"));
        notes->setWordWrap(true);
        card->addContent(notes);
        col->addWidget(card);
    }
    // The content is handed over only when complete, so the old content stays up while the new is
    // put together.
    m_screen->setContent(box);
}
