#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class LinePlot;

// The one stacked bar chart of the app, painted on the kit's plot (its value
// ticks with grid lines on the leading side, its labels below): one column
// per category, the series stacked bottom to top in the order given, the
// legend above at the trailing edge, in the dark palette. Categories must
// already be distinct (the caller adds up equal labels); the chart keeps them
// and their values whole.
//
// What it lays out and paints is bounded by its width, never by the number of
// categories: with room for a column every two pixels or more, each category
// has its own column; with more categories than that, each pair of pixels
// stands for the run of categories that falls into it and draws the tallest
// of them (the values are per category, so a peak is never lost and the value
// axis reads the same), its tooltip naming the categories of the run with
// their values. Category labels are slices elided to their room, as many as
// fit side by side.
class StackedBars : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QColor color;
        QList<double> values; // one per category
    };
    // A painted column: the categories first..last (in the given order) it
    // stands for, the one whose stack it draws, and where its bar stands in
    // the plot's coordinates (the height is the plot's).
    struct Column {
        qsizetype first = 0;
        qsizetype last = 0;
        qsizetype shown = 0;
        QRectF bar;
    };
    // A category label below the plot: the category, its text as painted.
    struct Label {
        qsizetype category = 0;
        QString text;
    };

    explicit StackedBars(int height, QWidget* parent = nullptr);

    void setData(const QStringList& categories, const QList<Series>& series);
    const QStringList& categories() const { return m_categories; }
    const QList<Series>& series() const { return m_series; }
    // The stack of `category`: the sum of its series' values.
    double total(qsizetype category) const;

    // What is laid out for the current width.
    const QList<Column>& columns() const { return m_columns; }
    const QList<Label>& labels() const { return m_labels; }
    // The plot the bars stand on (the value ticks and the category labels are its own).
    LinePlot* plot() const { return m_plot; }
    // Each legend entry's box (its swatch and its name), in this widget's coordinates.
    const QList<QRectF>& legendEntries() const { return m_legend; }
    // The tooltip of the column under `at` (the plot's coordinates): each of
    // its categories, a bounded number of them, with its values.
    QString tipAt(const QPointF& at) const;

    // Most categories a tooltip or the description names one by one.
    static constexpr int NamedMost = 24;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    friend class StackedBarsPlot;
    // Lays out the columns, the category labels and the legend for the
    // current width.
    void relayout();
    void paintBars(class QPainter& p) const;
    double value(const Series& s, qsizetype category) const;

    LinePlot* m_plot;
    QStringList m_categories;
    QList<Series> m_series;
    QList<double> m_totals;
    double m_top = 1; // the value at the plot's top
    QList<Column> m_columns;
    QList<Label> m_labels;
    QList<QRectF> m_legend;
    QList<QString> m_legendNames;
    int m_legendHeight = 0;
};
