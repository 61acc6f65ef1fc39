#pragma once

#include "core/records/servicecore/SCUptime.h"
#include "core/servicecore/SCChartMath.h"

#include <QWidget>

class Label;
class QStackedLayout;
class SCLineChart;

// The health probes of the last 24 hours as two lines (average and 95th
// percentile) over at most 40 buckets, under a heading with the newest
// bucket's figures.
class SCResponseChart : public QWidget {
    Q_OBJECT
public:
    explicit SCResponseChart(QWidget* parent = nullptr);

    void setChecks(const QList<SCUptime::Check>& checks);
    const QList<SCChartMath::Bucket>& buckets() const { return m_buckets; }
    bool isEmptyShown() const;
    QString avgFigure() const;
    QString p95Figure() const;
    SCLineChart* plot() const { return m_plot; }

private:
    QList<SCChartMath::Bucket> m_buckets;
    Label* m_avg;
    Label* m_p95;
    QStackedLayout* m_stack;
    SCLineChart* m_plot;
    Label* m_empty;
};
