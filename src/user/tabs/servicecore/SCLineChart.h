#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

// The plot of the core tabs' charts, drawn with QPainter: series already
// normalised to 0..1 on both axes (the chart math computes them), y ticks
// with labels on either side, x labels below. A repaint is one polyline per
// series; a series holds at most two points per pixel column when drawn.
class SCLineChart : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QList<QPointF> points; // x and y in 0..1
        QColor color;
        qreal width = 1.5;
        bool dashed = false;
        QColor areaFill; // invalid: no area under the line
    };
    struct YTick {
        double pos = 0; // 0..1
        QString left;   // label on the leading side ("" for none)
        QString right;  // label on the trailing side ("" for none)
        bool grid = true;
    };
    struct XMark {
        double pos = 0;
        QString label;
    };

    explicit SCLineChart(QWidget* parent = nullptr);

    void setData(QList<Series> series, QList<YTick> ticks, QList<XMark> xMarks);
    const QList<Series>& series() const { return m_series; }
    const QList<YTick>& yTicks() const { return m_ticks; }
    const QList<XMark>& xMarks() const { return m_xMarks; }

    // Every `step`-th point (keeping the last) so at most `maxPoints` remain.
    static QList<QPointF> thin(const QList<QPointF>& points, int maxPoints);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<Series> m_series;
    QList<YTick> m_ticks;
    QList<XMark> m_xMarks;
};
