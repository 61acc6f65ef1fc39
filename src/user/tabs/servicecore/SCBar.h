#pragma once

#include <QColor>
#include <QWidget>

// A horizontal meter: a raised capsule track and, from the leading edge, a
// capsule of `color` as wide as `pct` (clamped to 0..100) of the track. A
// percentage that is not a number draws no fill.
class SCBar : public QWidget {
    Q_OBJECT
public:
    SCBar(double pct, const QColor& color, int height, QWidget* parent = nullptr);

    void setPct(double pct);
    void setColor(const QColor& color);
    double pct() const { return m_pct; }
    // The fill width on a track `width` wide.
    static double fillWidth(double pct, double width);

    QSize sizeHint() const override { return {120, m_height}; }
    QSize minimumSizeHint() const override { return {8, m_height}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double m_pct;
    QColor m_color;
    int m_height;
};
