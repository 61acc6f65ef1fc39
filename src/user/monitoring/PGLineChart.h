#pragma once

#include "kit/charts/LinePlot.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One named series of a line chart: one optional value a day (entry i
// belongs to day i of the chart), drawn in its colour, dashed or solid; the
// first series of a chart may have a fading area under it.
struct PGSeries {
    QString id; // the series' name, also its label in the tooltip
    QList<std::optional<double>> points;
    QColor color;
    bool dashed = false;
    bool fill = false;
    std::function<QString(double)> format; // one value in the tooltip
};

// A daily line chart: straight lines between the days that have a value, a
// fading area under the first series when it asks for one, y labels on the
// leading side (dollars or plain figures) with faint grid lines, about six
// day labels below. The pointer (or the arrow keys) picks the nearest day:
// a dashed rule marks it and a tooltip at the top of the plot lists each
// series' value of that day.
class PGLineChart : public LinePlot {
    Q_OBJECT
public:
    PGLineChart(const QList<QDate>& dates, const QList<PGSeries>& series, bool money, int height,
                QWidget* parent = nullptr);

    void setData(const QList<QDate>& dates, const QList<PGSeries>& series);
    const QList<QDate>& dates() const { return m_dates; }
    const QList<PGSeries>& chartSeries() const { return m_series; }
    bool money() const { return m_money; }

    // The day under the pointer as a day number (QDate::toJulianDay, with a
    // fraction); none when the pointer is not over the plot.
    std::optional<double> hover() const { return m_hover; }
    void setHover(std::optional<double> day);
    // The index of the day nearest to the hover (a tie goes to the earlier day).
    std::optional<qsizetype> hoverIndex() const { return hoverIndex(m_dates, m_hover); }
    static std::optional<qsizetype> hoverIndex(const QList<QDate>& dates, std::optional<double> hover);

    // A y label: money "$12k" (whole thousands, cut toward zero), "$999",
    // "$2.5"; plain PGMon::compact ("12.3K").
    static QString fmtY(double x, bool money);
    // About five round y values covering lo..hi (the first at or below lo,
    // the last at or above hi).
    static QList<double> ticks(double lo, double hi);

    // The tooltip of day i: its "Mar 7" label, then the id and formatted
    // value of each series that has a value that day.
    struct TipRow {
        QString id;
        QString value;
        QColor color;
    };
    QString tipTitle(qsizetype i) const;
    QList<TipRow> tipRows(qsizetype i) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void rebuild();
    void describeHover();
    double xOf(const QDate& d) const; // 0..1 across the plot

    QList<QDate> m_dates;
    QString m_axes; // the plot's own description: its axes
    // The first day and the span of m_dates, found once per setData so a
    // point's x is computed in constant time.
    qint64 m_firstDay = 0;
    double m_spanDays = 0;
    QList<PGSeries> m_series;
    bool m_money;
    std::optional<double> m_hover;
};
