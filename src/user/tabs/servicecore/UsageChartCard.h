#pragma once

#include "kit/frames/Card.h"
#include "core/servicecore/SCChartMath.h"

#include <QColor>
#include <QList>
#include <QPair>

class Label;
class QStackedLayout;
class SCLineChart;
class SCRangePills;

// A chart card of the usage dashboard: title, legend and range pills over a
// 190 px plot, or "Collecting data…" with fewer than two points.
class UsageChartCard : public Card {
    Q_OBJECT
public:
    enum class Kind { compute, cost };

    UsageChartCard(Kind kind, int hours, QWidget* parent = nullptr);

    void show(const QList<SCChartMath::Dated>& samples, int hours);
    SCRangePills* pills() const { return m_pills; }
    SCLineChart* chart() const { return m_chart; }
    bool isCollecting() const;

signals:
    void rangePicked(int hours);

private:
    Kind m_kind;
    SCRangePills* m_pills;
    QStackedLayout* m_stack;
    SCLineChart* m_chart;
    Label* m_collecting;
};
