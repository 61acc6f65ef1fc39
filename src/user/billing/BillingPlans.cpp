/*
 * Lays out the plans on offer as cards, under a picker that switches between yearly and monthly
 * prices. The constructor reads the model's state and picks one of two layouts: a short list
 * becomes a grid with all cards built at once, a longer one a scrolling list whose rows are made
 * on demand. Both get their cards from the same helper, which takes the price, credits and current
 * mark from the model's view of the plan. Picking an interval or pressing a card's button only
 * calls the model; the panel does not redraw itself, so its owner has to replace it when the state
 * changes.
 */
#include "user/billing/BillingPlans.h"
#include "kit/ShownText.h"

#include "core/PG.h"
#include "core/billing/BillingFmt.h"
#include "core/billing/BillingModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/Pill.h"
#include "kit/frames/PGRule.h"
#include "user/billing/BillingLazyRows.h"
#include "user/billing/BillingParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

#include <array>
#include <tuple>

namespace {

// Up to this many plans are laid out as one grid; a longer price list builds
// only the rows of cards in view.
constexpr qsizetype kGridPlans = 8;
// The most a long price list takes of the page before it scrolls inside.
constexpr int kMaxListHeight = 640;

// A single ampersand in a button title marks a shortcut key and is not drawn; doubling it shows
// one. "R&D" becomes "R&&D" and reads "R&D". The string is taken by value because `replace` edits
// it in place.
QString escapedTitle(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Builds one card from top to bottom: title, price, terms, credits, limits, button. The caller has
// to put the returned widget into a layout or otherwise own it.
QWidget* planCard(BillingModel* model, const PGPlans::Plan& p)
{
    using P = BillingParts;
    const BillingModel::State& state = model->state();
    // Price, credits, interval and the current mark come from one call, so the parts of the card
    // cannot disagree about which interval is shown.
    const BillingModel::PlanView view = model->planView(p);
    const bool yearlyView = view.yearly;
    const double shownPrice = view.price;
    const double shownCredits = view.credits;
    const bool current = view.current;

    QVBoxLayout* col = nullptr;
    QWidget* card = P::cellBox(col);
    card->setObjectName(QStringLiteral("plan:") + p.id);
    Theme::setBackground(card, current ? Theme::grey(Theme::Grey::g26) : Theme::surface());

    auto* title = new QHBoxLayout;
    title->addWidget(P::text(p.name, PGFont::system(13, QFont::DemiBold), Theme::text()));
    if (p.adminOnly.value_or(false))
        title->addWidget(new PGChip(QStringLiteral("Admin only"), Theme::muted()));
    title->addStretch(1);
    if (current) {
        auto* pill = new Pill(QStringLiteral("✓ Current"), Theme::ok());
        pill->setObjectName(QStringLiteral("current"));
        title->addWidget(pill);
    }
    col->addLayout(title);
    col->addSpacing(10);

    auto* price = new QHBoxLayout;
    price->setSpacing(4);
    price->addWidget(P::text(QStringLiteral("$") + PG::num(shownPrice), PGFont::mono(26, QFont::DemiBold), Theme::text(), "price"),
                     0, Qt::AlignBaseline);
    price->addWidget(P::text(yearlyView ? QStringLiteral("/yr") : QStringLiteral("/mo"), PGFont::system(12), Theme::muted()), 0,
                     Qt::AlignBaseline);
    price->addStretch(1);
    col->addLayout(price);
    col->addSpacing(3);

    auto* terms = new QHBoxLayout;
    terms->setSpacing(0);
    if (yearlyView) {
        // The yearly price spread over twelve months: 240 a year reads as 20 a month.
        terms->addWidget(P::text(BillingFmt::usd2(shownPrice / 12) + QStringLiteral("/mo · "), PGFont::system(11), Theme::muted(),
                              "terms"));
        const QString saving = BillingFmt::twoMonthsFree(p.yearlySavings, p.price)
                                   ? QStringLiteral("2 months free")
                                   : QStringLiteral("save $") + PG::num(p.yearlySavings.value_or(0));
        terms->addWidget(P::text(saving, PGFont::system(11), Theme::brand(), "saving"));
    } else {
        // A blank label in the same font keeps this line's height, so the parts below stay at the
        // same level when the interval changes or a free plan sits beside paid ones.
        terms->addWidget(P::text(QStringLiteral(" "), PGFont::system(11), Theme::muted(), "terms"));
    }
    terms->addStretch(1);
    col->addLayout(terms);
    col->addSpacing(8);

    // The zero price is tested first, so a free plan shows the fixed launch text whatever its
    // credits field holds.
    const QString creditsText = p.price == 0 ? QStringLiteral("$10 launch credits")
                                             : BillingFmt::credits(shownCredits) + QStringLiteral(" credits ")
                                                   + (yearlyView ? QStringLiteral("up front, every year")
                                                                 : QStringLiteral("every month"));
    col->addWidget(P::text(creditsText, PGFont::system(12), Theme::alpha(Theme::text(), 0.85), "credits"));
    col->addSpacing(10);
    col->addWidget(new PGRule);
    col->addSpacing(10);

    // The array order is the order on the card. The limits are passed on as optionals, so an unset
    // one reaches `limitText` as unset and not as zero.
    const std::array<std::tuple<std::optional<qint64>, const char*, const char*>, 4> limits{{
        {p.maxProjects, "workspace", "workspaces"},
        {p.maxServices, "deployment", "deployments"},
        {p.maxDatabases, "database", "databases"},
        {p.maxStudioSessions, "AI session", "AI sessions"},
    }};
    for (const auto& [limit, one, many] : limits) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(P::symbol(QStringLiteral("checkmark"), 12, Theme::muted()));
        line->addWidget(P::text(BillingFmt::limitText(limit, QLatin1String(one), QLatin1String(many)), PGFont::system(12),
                             Theme::muted()));
        line->addStretch(1);
        col->addLayout(line);
        col->addSpacing(6);
    }
    col->addSpacing(8);
    // Takes up the spare height, which pushes the buttons of cards in one row down to a common
    // line.
    col->addStretch(1);

    // An unset `subscribing` compares unequal to every id, so no card counts as pending then.
    const bool mine = state.subscribing == p.id;
    const QString label = mine ? QString() : current ? QStringLiteral("Your plan") : QStringLiteral("Switch to ") + p.name + QStringLiteral(" →");
    // The click comes later, when the list that `p` refers to may have been replaced; the lambda
    // therefore keeps its own copy of the id.
    const QString id = p.id;
    auto* b = new PGButton(escapedTitle(label), current ? PGButton::Kind::Ghost : PGButton::Kind::Solid,
                           [model, id] { model->subscribe(id); });
    b->setObjectName(QStringLiteral("planButton"));
    if (!current)
        ShownText::setAccessibleName(b, QStringLiteral("Switch to ") + p.name);
    b->setBusy(mine);
    // One pending switch disables the buttons of all cards, though only the chosen one shows as
    // busy.
    b->setEnabled(!current && !state.subscribing);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    col->addWidget(b);
    return card;
}

} // namespace

// The title and the explanation go to the base class before the body runs, which is why `paid()`
// is asked of the model directly here.
BillingPlans::BillingPlans(BillingModel* model, QWidget* parent)
    : PGPanel(model->state().paid() ? QStringLiteral("Change plan") : QStringLiteral("Plans"),
                              model->state().paid() ? QStringLiteral("Switching ends your current plan right away; the credit it gave you "
                                                    "stays in your wallet. Plan credits are used first, then your wallet.")
                                   : QStringLiteral("Plan credits are used first; anything beyond them comes out of your wallet."),
              parent)
{
    const BillingModel::State& state = model->state();
    PGPanel* panel = this;
    panel->setObjectName(QStringLiteral("plansPanel"));
    auto* picker = new PGSegmented({{QStringLiteral("yearly"), QStringLiteral("Yearly · 2 months free")},
                                    {QStringLiteral("monthly"), QStringLiteral("Monthly")}},
                                   state.interval);
    picker->setObjectName(QStringLiteral("interval"));
    connect(picker, &PGSegmented::picked, this, [model](const QVariant& v) { model->setInterval(v.toString()); });
    panel->setAccessory(picker);

    // Two plans give two columns, six give four; an empty list still gives one, so the column
    // count is never zero.
    const int columns = std::clamp(int(state.plans.size()), 1, 4);
    if (state.plans.size() > kGridPlans) {
        // One row of `columns` cards at a time, each row built when it scrolls
        // into view; the 1 px gaps between cards read as hairlines.
        auto* rows = new BillingLazyRows;
        rows->setObjectName(QStringLiteral("planRows"));
        Theme::setBackground(rows->viewport(), Theme::border());
        // Handed to the row list and run again as rows are needed, after this constructor has
        // returned. It captures only the model pointer and a number, and reads the plans afresh,
        // since a captured reference to a local would be invalid by then.
        auto make = [model, columns](int r) {
            const QList<PGPlans::Plan>& plans = model->state().plans;
            auto* line = new QWidget;
            Theme::setBackground(line, Theme::border());
            auto* l = new QHBoxLayout(line);
            l->setContentsMargins(0, 0, 0, 1);
            l->setSpacing(1);
            for (int c = 0; c < columns; ++c) {
                const qsizetype i = qsizetype(r) * columns + c;
                // The last row may run out of plans. With 9 plans and 4 columns, row 2 starts at
                // index 8, so it holds one card and three stretches that keep the card at a
                // quarter of the width.
                if (i < plans.size())
                    l->addWidget(planCard(model, plans.at(i)), 1);
                else
                    l->addStretch(1);
            }
            return line;
        };
        // The first row is built just to measure it and deleted at once. Its height is then given
        // for the whole list, so rows need not be built to know how tall the list is.
        QWidget* probe = make(0);
        const int height = probe->sizeHint().height();
        delete probe;
        rows->setMaxVisibleHeight(kMaxListHeight);
        // Rounds the row count up: 9 plans in 4 columns give (9 + 3) / 4 = 3 rows.
        rows->setRows(int((state.plans.size() + columns - 1) / columns), height, make);
        panel->setContent(rows);
        return;
    }
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("planGrid"));
    Theme::setBackground(grid, Theme::border());
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(1);
    for (int c = 0; c < columns; ++c)
        g->setColumnStretch(c, 1);
    // Fills row by row: with 4 columns, index 5 lands in row 1, column 1.
    for (qsizetype i = 0; i < state.plans.size(); ++i)
        g->addWidget(planCard(model, state.plans.at(i)), int(i / columns), int(i % columns));
    // Without cards the border-coloured background would have nothing over it, so the grid is
    // closed up completely.
    if (state.plans.isEmpty())
        grid->setFixedHeight(0);
    panel->setContent(grid);
}

