#pragma once

#include <QColor>
#include <QWidget>

// A thin percentage bar, 5 px high and as wide as it is given. The fill is
// the brand colour, the warning tone from 75 and the bad tone from 90; it is
// clamped to the track and never narrower than 2 px.
class Meter : public QWidget {
    Q_OBJECT
public:
    explicit Meter(double value = 0, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }

    // The fill colour for a percentage (NaN counts as 0).
    static QColor colorFor(double value);
    // The fill width on a track `fullWidth` px wide.
    static double fillWidth(double value, double fullWidth);

    QColor color() const { return colorFor(m_value); }

    QSize sizeHint() const override { return {120, 5}; }
    QSize minimumSizeHint() const override { return {4, 5}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double m_value = 0;
};
