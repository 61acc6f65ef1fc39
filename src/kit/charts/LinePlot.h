#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

// The plot every line chart of the app draws with, painted with QPainter:
// series already normalised to 0..1 on both axes (each chart's own math
// computes them), y ticks with labels on either side, x labels below. A
// repaint is one polyline per series; a series holds at most two points per
// pixel column when drawn. Charts that add a pointer (a hover rule and its
// tooltip) paint it over the plot, inside plotRect().
class LinePlot : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QList<QPointF> points; // x and y in 0..1
        QColor color;
        qreal width = 1.5;
        bool dashed = false;
        QColor areaFill;       // invalid: no area under the line
        // The area fades from areaFill at the line's top to transparent at
        // the bottom (else one flat fill).
        bool areaGradient = false;
        // The height (0..1) the area reaches to from the line: the zero of a
        // chart whose values go below it.
        double areaBase = 0;
        // Dash lengths in pixels, on then off (empty: 3 on, 3 off).
        QList<qreal> dash = {};
        // Round caps and joins (else flat caps and miter joins).
        bool round = true;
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

    explicit LinePlot(QWidget* parent = nullptr);

    void setData(QList<Series> series, QList<YTick> ticks, QList<XMark> xMarks);
    const QList<Series>& series() const { return m_series; }
    const QList<YTick>& yTicks() const { return m_ticks; }
    const QList<XMark>& xMarks() const { return m_xMarks; }

    // The colour of the grid lines (the border colour unless set).
    void setGridColor(const QColor& c);
    QColor gridColor() const { return m_grid; }

    // Where the plot sits inside the widget, after the axis labels.
    QRectF plotRect() const;
    // A point in 0..1 to its position in the widget.
    QPointF map(const QPointF& v) const;

    // Every `step`-th point (keeping the last) so at most `maxPoints` remain.
    static QList<QPointF> thin(const QList<QPointF>& points, int maxPoints);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<Series> m_series;
    QList<YTick> m_ticks;
    QList<XMark> m_xMarks;
    QColor m_grid;
};
