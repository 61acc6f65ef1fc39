#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// A sparkline of one series, without axes: a line over the values, spread
// across the full width, between a y domain the caller chooses, optionally
// with an area from the bottom of the domain fading downwards. Fewer than
// two values draw nothing.
class Sparkline : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal width = 1.5;
        bool round = true;   // round joins (else miter joins and flat caps)
        qreal inset = 1;     // space kept free on every side
        double areaOpacity = 0; // > 0: the gradient area, at this opacity at its top
    };

    Sparkline(const QColor& color, const Look& look, QWidget* parent = nullptr);

    // The values and the y domain (lo at the bottom edge, hi at the top).
    void setData(const QList<double>& values, double lo, double hi);
    QList<double> values() const { return m_values; }
    double lo() const { return m_lo; }
    double hi() const { return m_hi; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<double> m_values;
    double m_lo = 0;
    double m_hi = 1;
    QColor m_color;
    Look m_look;
};
