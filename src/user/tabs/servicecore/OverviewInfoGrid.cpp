/*
 * Lays out four summary cells in a two by two grid: previews, environment, storage and billing.
 * The constructor builds the cells once with neutral starting values and keeps pointers to the
 * parts that change; show() then writes the model's values into those parts without rebuilding the
 * cells. Buttons that lead to another tab are created only if the drawer has that tab, while the
 * refresh button calls back to the owner. Since show() uses the kept pointers unchecked, each cell
 * has to create its value widgets whatever tabs exist.
 */
#include "user/tabs/servicecore/OverviewInfoGrid.h"

#include "kit/controls/Label.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/Icons.h"
#include "kit/controls/GhostButton.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCCell.h"
#include "user/tabs/servicecore/SCFlow.h"
#include "kit/frames/PGHeading.h"
#include "user/tabs/servicecore/SCLine.h"
#include "user/tabs/servicecore/OverviewVolumeRows.h"
#include "kit/controls/PGMiniButton.h"
#include "core/servicecore/SCOverviewModel.h"
#include "kit/controls/PGPlainButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// An empty symbol means a button with text alone; no icon is looked up then.
GhostButton* ghost(const QString& title, const QString& symbol, QWidget* parent)
{
    auto* b = new GhostButton(title, parent);
    if (!symbol.isEmpty())
        b->setIcon(Icons::get(symbol, Theme::text()));
    return b;
}

// The cell is returned without a parent. Adding it to the grid layout gives it one, and with that
// an owner.
SCCell* cell(int spacing)
{
    auto* c = new SCCell(12);
    c->column()->setSpacing(spacing);
    return c;
}

} // namespace

// `open` and `refresh` are passed by reference to the cell builders, and the click handlers there
// capture copies, because these parameters are gone once the constructor returns.
OverviewInfoGrid::OverviewInfoGrid(const TabContext& ctx, std::function<void(DrawerTab)> open,
                                   std::function<void()> refresh, QWidget* parent)
    : SCGroup(parent)
{
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(1);
    g->addWidget(previewsCell(ctx, open), 0, 0);
    g->addWidget(envCell(ctx, open), 0, 1);
    g->addWidget(storageCell(ctx, open), 1, 0);
    g->addWidget(billingCell(refresh), 1, 1);
    // Equal stretch shares spare width evenly between the columns, so a cell with longer text does
    // not take it all.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    setContent(grid);
}

// Builds both versions of the cell, one for previews enabled and one for disabled, as sibling
// containers. show() makes exactly one visible, so switching needs no rebuilding and the buttons
// keep their connections.
QWidget* OverviewInfoGrid::previewsCell(const TabContext& ctx, const std::function<void(DrawerTab)>& open)
{
    SCCell* c = cell(8);
    c->addWidget(new PGHeading(QStringLiteral("PR Previews"), QStringLiteral("arrow.triangle.pull"), Theme::muted()));
    m_enabled = new QWidget(c);
    auto* on = new QVBoxLayout(m_enabled);
    on->setContentsMargins(0, 0, 0, 0);
    on->setSpacing(8);
    on->addWidget(Label::plain(QStringLiteral("Enabled — open the PR Previews tab."), PGFont::system(11.5),
                               Theme::alpha(Theme::ok(), 0.85), m_enabled));
    // The link belongs to the enabled container and so disappears with it; the settings button
    // below is tied to the disabled one in the same way.
    if (SC::has(ctx, DrawerTab::previews)) {
        m_viewPreviews = ghost(QStringLiteral("View previews"), QString(), m_enabled);
        connect(m_viewPreviews, &QAbstractButton::clicked, this, [open] { open(DrawerTab::previews); });
        on->addWidget(m_viewPreviews, 0, Qt::AlignLeft);
    }
    c->addWidget(m_enabled);
    m_disabled = new QWidget(c);
    auto* off = new QVBoxLayout(m_disabled);
    off->setContentsMargins(0, 0, 0, 0);
    off->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(Label::plain(QStringLiteral("PR Previews are disabled"), PGFont::system(11.5, QFont::Medium),
                                  Theme::text(), m_disabled));
    Label* hint = Label::plain(QStringLiteral("Enable PR Previews in Settings to see previews here."),
                                PGFont::system(11), Theme::faint(), m_disabled);
    // Without wrapping, the sentence would set a wide minimum width for the cell and thus for its
    // grid column.
    hint->setWordWrap(true);
    texts->addWidget(hint);
    off->addLayout(texts);
    if (SC::has(ctx, DrawerTab::settings)) {
        m_goSettings = ghost(QStringLiteral("Go to Settings"), QStringLiteral("gearshape"), m_disabled);
        connect(m_goSettings, &QAbstractButton::clicked, this, [open] { open(DrawerTab::settings); });
        off->addWidget(m_goSettings, 0, Qt::AlignLeft);
    }
    c->addWidget(m_disabled);
    // Disabled is the starting state, which matches what show() displays while there is no service
    // record.
    m_enabled->hide();
    return c;
}

QWidget* OverviewInfoGrid::envCell(const TabContext& ctx, const std::function<void(DrawerTab)>& open)
{
    SCCell* c = cell(6);
    c->addWidget(new PGHeading(QStringLiteral("Environment & Config"),
                               QStringLiteral("chevron.left.forwardslash.chevron.right"), Theme::muted()));
    auto* lines = new QWidget(c);
    auto* col = new QVBoxLayout(lines);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The zero and the dash stand in until show() replaces them. The format line further down is
    // fixed text, so no pointer to it is kept.
    m_vars = new SCLine(QStringLiteral("Variables"), QStringLiteral("0"), false, Theme::text(), lines);
    m_updated = new SCLine(QStringLiteral("Last updated"), QString(QChar(0x2014)), false, Theme::text(), lines);
    col->addWidget(m_vars);
    col->addWidget(m_updated);
    col->addWidget(new SCLine(QStringLiteral("Format"), QStringLiteral("Simple"), false, Theme::text(), lines));
    c->addWidget(lines);
    if (SC::has(ctx, DrawerTab::variables)) {
        m_envButtons = new QWidget(c);
        auto* flow = new SCFlow(6, 6, m_envButtons);
        auto* all = new PGMiniButton(QStringLiteral("View all variables"), Theme::text(), QString(), m_envButtons);
        auto* add = new PGMiniButton(QStringLiteral("Add Variable"), Theme::text(), QStringLiteral("plus"), m_envButtons);
        // Both buttons do the same thing, which is to open the variables tab; adding itself starts
        // there, not in this cell.
        for (PGMiniButton* b : {all, add}) {
            connect(b, &QAbstractButton::clicked, this, [open] { open(DrawerTab::variables); });
            flow->addWidget(b);
        }
        c->addWidget(m_envButtons);
    }
    return c;
}

QWidget* OverviewInfoGrid::storageCell(const TabContext& ctx, const std::function<void(DrawerTab)>& open)
{
    SCCell* c = cell(6);
    c->addWidget(new PGHeading(QStringLiteral("Storage"), QStringLiteral("cylinder.split.1x2"), Theme::muted()));
    auto* lines = new QWidget(c);
    auto* col = new QVBoxLayout(lines);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_allocated = new SCLine(QStringLiteral("Allocated"), QStringLiteral("No volumes"), false, Theme::text(), lines);
    m_volCount = new SCLine(QStringLiteral("Volumes"), QStringLiteral("0"), false, Theme::text(), lines);
    m_used = new SCLine(QStringLiteral("Used"), QString(QChar(0x2014)), false, Theme::text(), lines);
    col->addWidget(m_allocated);
    col->addWidget(m_volCount);
    col->addWidget(m_used);
    c->addWidget(lines);
    // Starts hidden because the volume list is empty before the first show(), and an empty list
    // would still cost the column's spacing.
    m_volRows = new OverviewVolumeRows(c);
    m_volRows->hide();
    c->addWidget(m_volRows);
    if (SC::has(ctx, DrawerTab::volumes)) {
        m_storageButtons = new QWidget(c);
        auto* flow = new SCFlow(6, 6, m_storageButtons);
        auto* view = new PGMiniButton(QStringLiteral("View storage"), Theme::text(), QString(), m_storageButtons);
        auto* add = new PGMiniButton(QStringLiteral("Add Volume"), Theme::text(), QStringLiteral("plus"), m_storageButtons);
        // As in the environment cell, both buttons merely open the tab, here the one for volumes.
        for (PGMiniButton* b : {view, add}) {
            connect(b, &QAbstractButton::clicked, this, [open] { open(DrawerTab::volumes); });
            flow->addWidget(b);
        }
        c->addWidget(m_storageButtons);
    }
    return c;
}

// Takes no tab callback, as nothing in this cell leads elsewhere. The click on Refresh calls
// `refresh`, and new figures reach the labels through a later show().
QWidget* OverviewInfoGrid::billingCell(const std::function<void()>& refresh)
{
    SCCell* c = cell(6);
    auto* head = new QHBoxLayout;
    head->addWidget(new PGHeading(QStringLiteral("Usage & Billing"), QStringLiteral("dollarsign.circle"), Theme::ok()));
    head->addStretch(1);
    m_refresh = new PGPlainButton(QStringLiteral("Refresh"), Theme::ok(), 10, QStringLiteral("arrow.clockwise"), c);
    connect(m_refresh, &QAbstractButton::clicked, this, [refresh] { refresh(); });
    head->addWidget(m_refresh);
    // The heading row is a layout rather than a widget, so it goes straight into the cell's
    // column.
    c->column()->addLayout(head);

    auto* totals = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(1);
    left->addWidget(Label::plain(QStringLiteral("Total Accrued"), PGFont::system(10), Theme::faint(), c));
    QFont amount = PGFont::system(12.5, QFont::DemiBold);
    // Both amounts start empty, unlike the cost lines below, which start at a formatted zero;
    // show() fills them.
    m_accrued = Label::plain(QString(), PGFont::system(12.5), Theme::text(), c);
    m_accrued->setFont(amount);
    left->addWidget(m_accrued);
    auto* right = new QVBoxLayout;
    right->setSpacing(1);
    Label* proj = Label::plain(QStringLiteral("Projected EOM"), PGFont::system(10), Theme::faint(), c);
    proj->setAlignment(Qt::AlignRight);
    right->addWidget(proj);
    m_projected = Label::plain(QString(), PGFont::system(12.5), Theme::text(), c);
    m_projected->setFont(amount);
    m_projected->setAlignment(Qt::AlignRight);
    right->addWidget(m_projected);
    totals->addLayout(left);
    totals->addStretch(1);
    totals->addLayout(right);
    c->column()->addLayout(totals);

    auto* rule = new QFrame(c);
    rule->setFixedHeight(1);
    // Qt does not paint a child widget's palette background unless this is on, so the one pixel
    // rule could stay invisible without it.
    rule->setAutoFillBackground(true);
    Theme::setBackground(rule, Theme::border());
    c->addWidget(rule);

    auto* lines = new QWidget(c);
    auto* col = new QVBoxLayout(lines);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Uses the same formatting call as show(), so the lines keep their form when real costs
    // arrive.
    m_compute = new SCLine(QStringLiteral("Compute (vCPU)"), SC::money(0, 6), true, Theme::text(), lines);
    m_memory = new SCLine(QStringLiteral("Memory (RAM)"), SC::money(0, 6), true, Theme::text(), lines);
    m_disk = new SCLine(QStringLiteral("Storage Volume"), SC::money(0, 6), true, Theme::text(), lines);
    col->addWidget(m_compute);
    col->addWidget(m_memory);
    col->addWidget(m_disk);
    c->addWidget(lines);
    return c;
}

// Writes every changing value from the model on each call, with no comparison against the last
// one. The service record and the usage may both be absent, for example before the first load, and
// each read of them is guarded for that.
void OverviewInfoGrid::show(const SCOverviewModel& m)
{
    // A missing service record counts as previews off.
    const bool on = m.svc && m.svc->prPreviewEnabled == true;
    m_enabled->setVisible(on);
    m_disabled->setVisible(!on);
    m_vars->setValue(QString::number(m.variableCount()));
    m_updated->setValue(SC::time(m.svc ? m.svc->lastDeployedAt : std::nullopt));
    m_allocated->setValue(m.allocatedText());
    m_volCount->setValue(QString::number(m.volumes.size()));
    m_used->setValue(m.usedText());
    // Usage is handed over by address and ahead of the volumes, so it is already in place when
    // setVolumes() runs.
    m_volRows->setUsage(&m.volUsage);
    m_volRows->setVolumes(m.volumes);
    // The rows vanish with the last volume, while the three summary lines above them stay and
    // carry the empty case.
    m_volRows->setVisible(!m.volumes.isEmpty());
    // Without usage data an empty value is passed on rather than a zero, so money() can tell an
    // unknown amount from one that costs nothing.
    m_accrued->setText(SC::money(m.usage ? m.usage->totalCost : std::nullopt, 6));
    m_projected->setText(SC::money(m.projected(), 2));
    // Folds two gaps into one: a usage record without this cost entry, and an entry without an
    // amount, both reach money() as an empty value.
    auto cost = [&](const std::optional<SCCost>& c) { return SC::money(c ? c->cost : std::nullopt, 6); };
    m_compute->setValue(cost(m.usage ? m.usage->cpu : std::nullopt));
    m_memory->setValue(cost(m.usage ? m.usage->memory : std::nullopt));
    m_disk->setValue(cost(m.usage ? m.usage->disk : std::nullopt));
}

// Asks for the container's own hidden flag, not isVisible(), which would also be false whenever
// the tab is off screen.
bool OverviewInfoGrid::previewsEnabledShown() const { return !m_enabled->isHidden(); }
QString OverviewInfoGrid::accruedText() const { return m_accrued->text(); }
QString OverviewInfoGrid::projectedText() const { return m_projected->text(); }
