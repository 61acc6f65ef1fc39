/*
 * Reduces one monitoring reply to plain figures, then builds a row of cells from them. The
 * constructor has tilesOf compute the Tile values before any widget exists, and kpi turns each
 * into a cell, left to right in list order. The values stay readable through tiles() without
 * searching the widgets. Nothing here updates a cell later, so MonitoringView builds a new object
 * when new data arrives.
 */
#include "user/monitoring/MonitoringTiles.h"
#include "kit/ShownText.h"

#include "core/PGMon.h"
#include "core/monitoring/MonitoringMath.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "user/monitoring/PGMonColors.h"
#include "user/monitoring/PGSpark.h"

#include <QGridLayout>
#include <QVBoxLayout>

MonitoringTiles::MonitoringTiles(const PGMonitor& reply, const PGMonitor::Totals& totals, QWidget* parent)
    : CellGroup(10, parent), m_tiles(tilesOf(reply, totals))
{
    setObjectName(QStringLiteral("monitoringTiles"));
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < m_tiles.size(); ++i) {
        layout->addWidget(kpi(m_tiles.at(i), grid), 0, i);
        // Equal stretch factors share spare width evenly between the columns, whatever their
        // figures' lengths.
        layout->setColumnStretch(i, 1);
        layout->setColumnMinimumWidth(i, 10);
    }
    setContent(grid);
}

QList<MonitoringTiles::Tile> MonitoringTiles::tilesOf(const PGMonitor& reply, const PGMonitor::Totals& totals)
{
    // A reply without daily points counts as one with an empty list, so the helpers below get a
    // list either way.
    const QList<PGMonitor::Point> series = reply.series.value_or(QList<PGMonitor::Point>());
    const QList<PGMonitor::Proj> projected = reply.costProjected.value_or(QList<PGMonitor::Proj>());
    const QString running = QStringLiteral("Running now");
    // A service, database or cost total missing from the reply shows as zero. Empty braces in the
    // last two optional places leave spark and color unset, which makes kpi leave blank space
    // instead of drawing a line.
    return {
        {QStringLiteral("Services"), QString::number(totals.services.value_or(0)), running, {}, {}, false},
        {QStringLiteral("Databases"), QString::number(totals.databases.value_or(0)), running, {}, {}, false},
        {QStringLiteral("vCPU"), PGMon::compact(totals.vcpuMinutes), QStringLiteral("vCPU-minutes"),
         MonitoringMath::values(series, &PGMonitor::Point::vcpuMin), PGMon::lime(), false},
        {QStringLiteral("Memory"), PGMon::compact(totals.memoryGBMinutes), QStringLiteral("GB-minutes"),
         MonitoringMath::values(series, &PGMonitor::Point::memGBMin), PGMon::blue(), false},
        {QStringLiteral("Cost so far"), QLatin1Char('$') + PGMon::fmt(totals.costSoFar.value_or(0), 2),
         MonitoringMath::daysLine(reply.period), MonitoringMath::dailyCost(series), PGMon::lime(), false},
        {QStringLiteral("Projected"), QLatin1Char('$') + PGMon::fmt(totals.projected.value_or(0), 2),
         QStringLiteral("End of period"), MonitoringMath::projectedValues(projected), PGMon::lime(), true},
    };
}

QWidget* MonitoringTiles::kpi(const Tile& tile, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("kpi"));
    ShownText::setAccessibleName(cell, tile.label);
    Theme::setBackground(cell, Theme::surface());
    cell->setMinimumHeight(112);
    auto* outer = new QVBoxLayout(cell);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The text has its own padded layout inside the unpadded outer one; padding the outer layout
    // would also inset the sparkline.
    auto* col = new QVBoxLayout;
    col->setContentsMargins(14, 12, 14, 0);
    col->setSpacing(0);

    QFont labelFont = PGFont::system(9.5, QFont::Medium);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    auto* label = Label::plain(tile.label.toUpper(), labelFont, Theme::faint(), cell);
    label->setObjectName(QStringLiteral("kpiLabel"));
    col->addWidget(label);
    col->addSpacing(6);

    auto* value = new ElideLabel(Qt::ElideRight, cell);
    value->setObjectName(QStringLiteral("kpiValue"));
    value->setBaseFont(PGFont::system(19, QFont::DemiBold));
    value->setMinimumScale(0.6);
    value->setFullText(tile.value);
    Theme::setTextColor(value, tile.accent ? Theme::brand() : Theme::text());
    col->addWidget(value);
    col->addSpacing(3);

    auto* sub = new ElideLabel(Qt::ElideRight, cell);
    sub->setObjectName(QStringLiteral("kpiSub"));
    sub->setBaseFont(PGFont::system(11));
    sub->setFullText(tile.sub);
    Theme::setTextColor(sub, Theme::faint());
    col->addWidget(sub);
    outer->addLayout(col);
    // The stretch takes up spare height above the sparkline, so the lines sit at the bottom of
    // their cells and align across the row.
    outer->addStretch(1);
    outer->addSpacing(6);

    // The sparkline runs from edge to edge; tiles without one keep its height.
    if (tile.spark && tile.color) {
        auto* spark = new PGSpark(*tile.spark, *tile.color, cell);
        spark->setObjectName(QStringLiteral("kpiSpark"));
        outer->addWidget(spark);
    } else {
        outer->addSpacing(PGSpark::Height);
    }
    return cell;
}
