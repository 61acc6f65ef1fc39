/*
 * Turns one usage limits record into a row of equal cells: three counts against their limits and,
 * when the record has it, the month's spending. The two cell builders share a layout of caption,
 * figures and bar, and leave out the parts for which there is no limit or budget. The panel is
 * built once from the record and keeps no reference to it.
 */
#include "user/billing/BillingLimits.h"

#include "core/Fmt.h"
#include "core/billing/BillingFmt.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/billing/BillingParts.h"
#include "user/billing/PGUsageBar.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

namespace {

QWidget* limitCell(const QString& title, const std::optional<UsageLimits::UL>& ul)
{
    using P = BillingParts;
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("limit:") + title);
    Theme::setBackground(cell, Theme::surface());
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(6);
    col->setAlignment(Qt::AlignTop);
    col->addWidget(P::caption(title));
    // An absent count shows a dash and no bar, so it cannot be mistaken for a use of zero.
    if (!ul) {
        col->addWidget(P::text(Fmt::dash(), P::tabular(14, QFont::DemiBold), Theme::faint(), "count"));
        return cell;
    }
    // Two colours in one line: the count, then " / " and the limit.
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(P::text(QString::number(ul->used), P::tabular(14, QFont::DemiBold), Theme::text(), "used"));
    // A limit of -1 reads "Unlimited"; any other value, 0 included, is shown as a number.
    line->addWidget(P::text(QStringLiteral(" / ") + (ul->limit == -1 ? QStringLiteral("Unlimited") : QString::number(ul->limit)),
                         P::tabular(14, QFont::DemiBold), Theme::muted(), "limit"));
    line->addStretch(1);
    col->addLayout(line);
    // Unlimited and zero limits get no bar, which also keeps the division from having a zero
    // divisor. Using 3 of 4 passes 75 to the bar, and 5 of 4 passes 125, as nothing is capped
    // here.
    if (ul->limit >= 1) {
        auto* bar = new PGUsageBar(double(ul->used) / double(ul->limit) * 100.0);
        bar->setObjectName(QStringLiteral("limitBar"));
        col->addWidget(bar);
    }
    return cell;
}

QWidget* spendCell(const UsageLimits::Spend& s)
{
    using P = BillingParts;
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("limit:Spend this month"));
    Theme::setBackground(cell, Theme::surface());
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(6);
    col->setAlignment(Qt::AlignTop);
    col->addWidget(P::caption(QStringLiteral("Spend this month")));
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(P::text(BillingFmt::usd2(s.usedUsd), P::tabular(14, QFont::DemiBold), Theme::text(), "used"));
    // Without a positive budget the cell shows the amount alone: no limit, bar or percentage.
    if (s.budgetUsd > 0)
        line->addWidget(P::text(QStringLiteral(" / $") + BillingFmt::rounded(s.budgetUsd), P::tabular(14, QFont::DemiBold),
                             Theme::muted(), "limit"));
    line->addStretch(1);
    col->addLayout(line);
    if (s.budgetUsd > 0) {
        col->addWidget(new PGUsageBar(s.pct));
        // The higher threshold is tested first: 100 and above is bad, 80 up to 100 is a warning,
        // and less is muted. The percentage is the record's own, not worked out from the two
        // amounts.
        const QColor tone = s.pct >= 100 ? Theme::bad() : s.pct >= 80 ? Theme::warn() : Theme::muted();
        col->addWidget(P::text(BillingFmt::rounded(s.pct) + QLatin1Char('%'), PGFont::system(10, QFont::DemiBold), tone, "pct"));
    }
    return cell;
}

} // namespace

BillingLimits::BillingLimits(const UsageLimits& l, QWidget* parent)
    : PGPanel(QStringLiteral("Usage limits"), BillingFmt::limitsSubtitle(l).value_or(QString()), parent)
{
    PGPanel* panel = this;
    panel->setObjectName(QStringLiteral("limitsPanel"));
    auto* row = new QWidget;
    // The cells paint the surface colour over this background, so the 1 px spacing between them
    // shows as hairlines.
    Theme::setBackground(row, Theme::border());
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(1);
    rl->addWidget(limitCell(QStringLiteral("Deployments"), l.services), 1);
    rl->addWidget(limitCell(QStringLiteral("Running"), l.activeServices), 1);
    rl->addWidget(limitCell(QStringLiteral("Databases"), l.databases), 1);
    // Without spending data, three cells share the width equally instead of four.
    if (l.spend)
        rl->addWidget(spendCell(*l.spend), 1);
    panel->setContent(row);
}

