/*
 * Lays out three cells side by side: two charts and a painted list of consumers. The constructor
 * keeps the reply's points, builds the cells with empty charts and then calls updateRanges, which
 * works out the data for the day ranges held by the pane. A picked chip is handed to the pane and
 * changes no chart by itself; the charts follow at the next updateRanges call. The consumer list
 * and the cost figures are set once, when the cells are built, and do not depend on the ranges.
 */
#include "user/monitoring/MonitoringCharts.h"

#include "core/Nav.h"
#include "core/PGMon.h"
#include "core/monitoring/MonitoringMath.h"
#include "kit/PGFont.h"
#include "kit/PaintedItems.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGSegmented.h"
#include "kit/frames/PGRule.h"
#include "user/monitoring/MonitoringRowButton.h"
#include "user/monitoring/MonitoringView.h"
#include "user/monitoring/PGLegend.h"
#include "user/monitoring/PGLineChart.h"
#include "user/monitoring/PGMonColors.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by both charts, so their plots line up across the two cells.
constexpr int ChartHeight = 210;

// The top consumers, painted: one widget for any number of rows (the server
// decides how many), drawn only where a paint asks, each row told to
// assistive technology as a list item. A row: the rank, the name and the
// share on one line, the share bar under the name, a faint rule below.
class ConsumerList : public QWidget, public PaintedItems {
public:
    // The texts come ready to draw. The bar is a fraction of the track's width, so 0.5 fills half
    // of it.
    struct Row {
        QString rank;
        QString name;
        QString share;
        double bar = 0;
        QColor color;
    };

    ConsumerList(QList<Row> rows, QWidget* parent) : QWidget(parent), m_rows(std::move(rows))
    {
        // The name and the share use different fonts on one line, so the taller of the two sets
        // the line height and neither is clipped.
        m_line = std::max(QFontMetrics(PGFont::system(12)).height(), QFontMetrics(PGFont::mono(11)).height());
        m_rowHeight = 8 + m_line + 6 + 5 + 8 + 1; // padding, the line, spacing, the bar, padding, the rule
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The height follows from the rows alone: with a line of 15 a row is 8 + 15 + 6 + 5 + 8 +
        // 1 = 43, and five rows make the widget 215 high. The rows are fixed after this, so it is
        // never worked out again.
        setFixedHeight(int(m_rows.size()) * m_rowHeight);
        // Exposed before it is named: naming makes Qt build and keep a plain
        // interface for the widget, which would hide the painted rows.
        PaintedItems::expose(this, this, QAccessible::List);
        ShownText::setAccessibleName(this, QStringLiteral("Top consumers"));
    }

    int paintedCount() const override { return int(m_rows.size()); }
    // Gives assistive technology the same row geometry that paintEvent draws, so a change to the
    // row layout has to reach both. An index out of range gets a default item.
    Item paintedItem(int i) const override
    {
        Item item;
        if (i < 0 || i >= m_rows.size())
            return item;
        const Row& r = m_rows.at(i);
        item.role = QAccessible::ListItem;
        item.name = r.name;
        item.description = QStringLiteral("Rank ") + r.rank + QStringLiteral(", ") + r.share;
        item.rect = QRect(0, i * m_rowHeight, width(), m_rowHeight);
        return item;
    }
    // The rows only show figures and offer no action, so a request does nothing.
    void paintedAction(int, const QString&) override {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (m_rows.isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Only the rows touched by the paint area are drawn. With rows 43 high, an area from y 50
        // to 100 gives first 1 and last 2; the clamps keep both ends inside the list.
        const int first = std::max(0, e->rect().top() / m_rowHeight);
        const int last = std::min(int(m_rows.size()) - 1, e->rect().bottom() / m_rowHeight);
        const QFont rankFont = PGFont::mono(10), nameFont = PGFont::system(12), shareFont = PGFont::mono(11);
        const int left = 14, right = width() - 14;
        for (int i = first; i <= last; ++i) {
            const Row& r = m_rows.at(i);
            const int top = i * m_rowHeight;
            const QRect line(left, top + 8, right - left, m_line);
            p.setFont(shareFont);
            p.setPen(Theme::muted());
            // The share is measured first because the name gets what is left. In the 260 wide cell
            // the line is 232 wide, so a share of 30 leaves 232 - 22 - 30 - 8 = 172 for the name,
            // which is elided to fit.
            const int shareWidth = QFontMetrics(shareFont).horizontalAdvance(r.share);
            p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, r.share);
            p.setFont(rankFont);
            p.setPen(Theme::faint());
            p.drawText(QRect(left, line.top(), 14, m_line), Qt::AlignLeft | Qt::AlignVCenter, r.rank);
            // The name starts 22 in from the left, clear of the rank's 14 wide column, and the bar
            // below starts at the same place. On a very narrow widget the width stops at 0 and
            // never turns negative.
            const QRect nameRect(left + 22, line.top(), std::max(0, line.width() - 22 - shareWidth - 8), m_line);
            p.setFont(nameFont);
            p.setPen(Theme::text());
            p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                       ShownText::elided(QFontMetrics(nameFont), r.name, Qt::ElideRight, nameRect.width()));
            // The share bar under the name.
            const QRectF track(left + 22, line.bottom() + 1 + 6, std::max(0, right - left - 22), 5);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::alpha(Theme::white(), 0.05));
            p.drawRoundedRect(track, 2.5, 2.5);
            // A tiny share still shows as a bar 3 wide, and no bar runs past its track. On a track
            // of 210, a bar of 0.5 is 105 wide and one of 0.005 is raised from 1.05 to 3. The
            // outer limit wins, so a track of width 0 gets no bar.
            const qreal w = std::min<qreal>(std::max(3.0, track.width() * r.bar), track.width());
            p.setBrush(r.color);
            p.drawRoundedRect(QRectF(track.left(), track.top(), w, track.height()), 2.5, 2.5);
            // The rule takes the last pixel of the row height and runs the full width, unlike the
            // inset text and bar.
            p.fillRect(QRect(0, top + m_rowHeight - 1, width(), 1), Theme::alpha(Theme::border(), 0.7));
        }
    }

private:
    QList<Row> m_rows;
    // Both values are replaced in the constructor, from the metrics of the fonts in use.
    int m_line = 16;
    int m_rowHeight = 42;
};

// Each chip carries the number of days as its value and shows it with a D, so 7 reads "7D". The
// value comes back through picked as a QVariant, which the handlers turn into an int.
QList<PGSegmented::Option> rangeChips()
{
    QList<PGSegmented::Option> out;
    for (int days : MonitoringMath::ranges())
        out.append({days, QString::number(days) + QLatin1Char('D')});
    return out;
}

// These two are handed to the chart series as formatters, so cost values get a dollar sign and
// usage values do not.
QString plainFigure(double v) { return PGMon::fmt(v, 2); }
QString dollarFigure(double v) { return QLatin1Char('$') + PGMon::fmt(v, 2); }

QWidget* surfaceCell(QWidget* parent)
{
    auto* cell = new QWidget(parent);
    Theme::setBackground(cell, Theme::surface());
    return cell;
}

} // namespace

// The points are kept as copies because every change of range computes from the full series again,
// not from the part on show. Lists missing from the reply count as empty, which leaves the charts
// without points instead of failing.
MonitoringCharts::MonitoringCharts(MonitoringView* pane, const PGMonitor& reply, const PGMonitor::Totals& totals,
                                   QWidget* parent)
    : CellGroup(10, parent), m_pane(pane), m_series(reply.series.value_or(QList<PGMonitor::Point>())),
      m_projected(reply.costProjected.value_or(QList<PGMonitor::Proj>()))
{
    setObjectName(QStringLiteral("monitoringCharts"));
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    // The one pixel gap parts the cells: each paints its own surface colour, and what lies behind
    // the row shows between them.
    box->setSpacing(1);
    box->addWidget(resourceCell(), 1);
    box->addWidget(costCell(totals), 1);
    // No stretch here: this cell has a fixed width, and the two charts share the remaining room
    // equally.
    box->addWidget(consumersCell(reply.topConsumers.value_or(QList<PGMonitor::Consumer>())));
    setContent(row);
    // Has to come last, since it writes to the charts and chips that the cell builders create.
    updateRanges();
}

QWidget* MonitoringCharts::resourceCell()
{
    QWidget* cell = surfaceCell(this);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(Label::plain(QStringLiteral("Resource usage"), PGFont::system(13, QFont::DemiBold), Theme::text(), cell));
    left->addWidget(new PGLegend({{QStringLiteral("vCPU-min"), PGMon::lime(), false},
                                  {QStringLiteral("Memory GB-min"), PGMon::blue(), false}},
                                 cell));
    header->addLayout(left);
    header->addStretch(1);
    // The chips start on the pane's range, so a rebuilt widget keeps the earlier choice.
    m_resChips = new PGSegmented(rangeChips(), m_pane->resRange(), cell);
    m_resChips->setObjectName(QStringLiteral("resourceRange"));
    connect(m_resChips, &PGSegmented::picked, this, [this](const QVariant& v) { m_pane->setResRange(v.toInt()); });
    header->addWidget(m_resChips, 0, Qt::AlignTop);
    col->addLayout(header);
    // Made empty on purpose; updateRanges supplies the dates and both series.
    m_resChart = new PGLineChart({}, {}, false, ChartHeight, cell);
    m_resChart->setObjectName(QStringLiteral("resourceChart"));
    ShownText::setAccessibleName(m_resChart, QStringLiteral("Resource usage"));
    col->addWidget(m_resChart);
    col->addStretch(1);
    return cell;
}

// The figures in the title come from the reply's totals, not from the charted points, so they stay
// the same when the range changes. A missing total is shown as zero.
QWidget* MonitoringCharts::costCell(const PGMonitor::Totals& totals)
{
    QWidget* cell = surfaceCell(this);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(0);
    titleLine->addWidget(Label::plain(QStringLiteral("Cost"), PGFont::system(13, QFont::DemiBold), Theme::text(), cell),
                         0, Qt::AlignBaseline);
    titleLine->addSpacing(6);
    // The arrow and its spaces belong to this label, so the two labels sit directly side by side
    // and costSummary can simply join their texts.
    m_soFar = Label::plain(QLatin1Char('$') + PGMon::fmt(totals.costSoFar.value_or(0), 2) + QStringLiteral(" \u2192 "),
                           PGFont::system(11), Theme::muted(), cell);
    m_soFar->setObjectName(QStringLiteral("costSoFar"));
    titleLine->addWidget(m_soFar, 0, Qt::AlignBaseline);
    m_projectedLabel = Label::plain(QLatin1Char('$') + PGMon::fmt(totals.projected.value_or(0), 2), PGFont::system(11),
                                    Theme::brand(), cell);
    m_projectedLabel->setObjectName(QStringLiteral("costProjected"));
    titleLine->addWidget(m_projectedLabel, 0, Qt::AlignBaseline);
    titleLine->addStretch(1);
    left->addLayout(titleLine);
    // Both entries share one colour, so only the last flag tells them apart. It matches the flag
    // given to the two cost series in updateRanges.
    left->addWidget(new PGLegend({{QStringLiteral("So far"), PGMon::lime(), false},
                                  {QStringLiteral("Projected"), PGMon::lime(), true}},
                                 cell));
    header->addLayout(left);
    header->addStretch(1);
    m_costChips = new PGSegmented(rangeChips(), m_pane->costRange(), cell);
    m_costChips->setObjectName(QStringLiteral("costRange"));
    connect(m_costChips, &PGSegmented::picked, this, [this](const QVariant& v) { m_pane->setCostRange(v.toInt()); });
    header->addWidget(m_costChips, 0, Qt::AlignTop);
    col->addLayout(header);
    m_costChart = new PGLineChart({}, {}, true, ChartHeight, cell);
    m_costChart->setObjectName(QStringLiteral("costChart"));
    ShownText::setAccessibleName(m_costChart, QStringLiteral("Cost"));
    col->addWidget(m_costChart);
    col->addStretch(1);
    return cell;
}

QWidget* MonitoringCharts::consumersCell(const QList<PGMonitor::Consumer>& consumers)
{
    QWidget* cell = surfaceCell(this);
    cell->setFixedWidth(260);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* heading = new QVBoxLayout;
    heading->setContentsMargins(14, 14, 14, 8);
    heading->setSpacing(3);
    heading->addWidget(Label::plain(QStringLiteral("Top consumers"), PGFont::system(13, QFont::DemiBold), Theme::text(), cell));
    heading->addWidget(Label::plain(QStringLiteral("Share of vCPU-minutes"), PGFont::system(11), Theme::muted(), cell));
    col->addLayout(heading);
    if (consumers.isEmpty()) {
        auto* none = Label::plain(QStringLiteral("No usage yet."), PGFont::system(12), Theme::faint(), cell);
        none->setContentsMargins(14, 14, 14, 14);
        col->addWidget(none);
    }
    // Rows are matched to consumers by index, so consumerRows has to return one row per consumer
    // in the same order.
    const QList<MonitoringMath::ConsumerRow> rows = MonitoringMath::consumerRows(consumers);
    const QList<QColor>& colors = PGMon::consumerColors();
    QList<ConsumerList::Row> painted;
    painted.reserve(consumers.size());
    for (qsizetype i = 0; i < consumers.size(); ++i) {
        const QString name = consumers.at(i).projectName.value_or(QString());
        const QString rank = QString::number(i + 1);
        m_consumerTexts.append(rank + QLatin1Char(' ') + name + QLatin1Char(' ') + rows.at(i).share);
        // The colours repeat when there are more consumers than colours: with four colours, the
        // fifth consumer (index 4) takes the first one again.
        painted.append({rank, name, rows.at(i).share, rows.at(i).bar, colors.at(i % colors.size())});
    }
    // With no consumers the list is left out altogether, and the "No usage yet." label stands in
    // its place.
    if (!painted.isEmpty()) {
        auto* list = new ConsumerList(std::move(painted), cell);
        list->setObjectName(QStringLiteral("consumerList"));
        col->addWidget(list);
    }
    // Takes up the spare height, so the button stays at the bottom of the cell however few rows
    // there are.
    col->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(14, 10, 14, 10);
    body->addWidget(Label::plain(QStringLiteral("View projects \u2192"), PGFont::system(11), Theme::muted(), cell));
    body->addStretch(1);
    m_viewProjects = new MonitoringRowButton(body, cell);
    m_viewProjects->setObjectName(QStringLiteral("viewProjects"));
    // The visible words are a label inside the button's layout. The button's own text repeats
    // them, so a change of wording has to be made in both places.
    m_viewProjects->setText(QStringLiteral("View projects \u2192"));
    connect(m_viewProjects, &QAbstractButton::clicked, this, [this] {
        // The pane may have no Nav, and the click then does nothing.
        if (Nav* nav = m_pane->nav())
            nav->setUserPane(UserPane::canvas);
    });
    col->addWidget(m_viewProjects);
    return cell;
}

// Reads both ranges from the pane, so the pane has to store a new range before calling this. It
// sets the chips too, which keeps them in step when the range was changed elsewhere. Each chart
// has its own range, and both are redrawn whichever one changed.
void MonitoringCharts::updateRanges()
{
    const MonitoringMath::Chart res = MonitoringMath::resourceChart(m_series, m_pane->resRange());
    // Asking for a series with value() yields an empty one if the result holds fewer than two,
    // where at() would fail.
    m_resChart->setData(res.dates, {{QStringLiteral("vCPU-min"), res.series.value(0), PGMon::lime(), false, true, plainFigure},
                                    {QStringLiteral("Memory GB-min"), res.series.value(1), PGMon::blue(), false, true,
                                     plainFigure}});
    m_resChips->setValue(m_pane->resRange());
    const MonitoringMath::Chart cost = MonitoringMath::costChart(m_series, m_projected, m_pane->costRange());
    m_costChart->setData(cost.dates, {{QStringLiteral("So far"), cost.series.value(0), PGMon::lime(), false, true, dollarFigure},
                                      {QStringLiteral("Projected"), cost.series.value(1), PGMon::lime(), true, false,
                                       dollarFigure}});
    m_costChips->setValue(m_pane->costRange());
}

// For example "$12.50 → " and "$31.00" join to "$12.50 → $31.00".
QString MonitoringCharts::costSummary() const { return m_soFar->text() + m_projectedLabel->text(); }
