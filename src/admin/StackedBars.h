#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;

// The one stacked bar chart of the app (on Qt Charts; the kit has no bar chart): one column per
// category, the series stacked bottom to top in the order given, value ticks
// with grid lines on the leading side, category labels below, the legend
// above at the trailing edge, in the dark palette. Categories must already
// be distinct (the caller adds up equal labels); the chart keeps them whole,
// and its axis and its description show their slices.
class StackedBars : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QColor color;
        QList<double> values; // one per category
    };

    explicit StackedBars(int height, QWidget* parent = nullptr);

    void setData(const QStringList& categories, const QList<Series>& series);
    const QStringList& categories() const { return m_categories; }
    const QList<Series>& series() const { return m_series; }
    QChart* chart() const;
    // The labels the category axis holds for `categories` (in their order):
    // bounded, plain and distinct.
    static QStringList axisLabels(const QStringList& categories);

private:
    // Puts the legend above the plot at the trailing edge, as wide as it needs.
    void placeLegend();

    QChartView* m_view;
    QStringList m_categories;
    QList<Series> m_series;
};
