#pragma once

#include <QColor>
#include <QWidget>

// A thin percentage bar, 4 px high across the width it is given: a capsule
// track, and over it a fill in the brand colour, the warning colour from 80
// and the bad colour from 100. The fill is never narrower than 2 px; a value
// that is not a number draws like 0.
class PGUsageBar : public QWidget {
    Q_OBJECT
public:
    explicit PGUsageBar(double pct, QWidget* parent = nullptr);
    double pct() const { return m_pct; }
    // The fill's colour for a percentage.
    static QColor tone(double pct);
    // The fill's width for a percentage on a track `width` wide.
    static double fillWidth(double pct, double width);
    QSize sizeHint() const override { return {100, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_pct;
};

// How far the billing period has run: the same capsule track with a neutral
// fill that starts at zero width.
class PeriodBar : public QWidget {
    Q_OBJECT
public:
    explicit PeriodBar(double pct, QWidget* parent = nullptr);
    double pct() const { return m_pct; }
    QSize sizeHint() const override { return {100, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_pct;
};
