#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A thin percentage bar on a raised capsule track, as wide as it is given.
// Two configurations:
// - Meter(value): 5 px high; the fill is the brand colour, the warning tone
//   from 75 and the bad tone from 90, clamped to the track and never
//   narrower than 2 px.
// - Meter(value, tone, height): `height` px high, the fill always in `tone`,
//   exactly value % of the track (clamped to 0..100); a value that is not a
//   number draws no fill.
class Meter : public QWidget {
    Q_OBJECT
public:
    explicit Meter(double value = 0, QWidget* parent = nullptr);
    Meter(double value, const QColor& tone, int height, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    // The fixed tone of the second configuration.
    void setTone(const QColor& tone);

    // The fill colour for a percentage (NaN counts as 0).
    static QColor colorFor(double value);
    // The fill width on a track `fullWidth` px wide (first configuration).
    static double fillWidth(double value, double fullWidth);
    // The fill width on a track `fullWidth` px wide (fixed tone).
    static double exactFillWidth(double value, double fullWidth);
    QColor color() const { return m_tone ? *m_tone : colorFor(m_value); }

    QSize sizeHint() const override { return {120, m_height}; }
    QSize minimumSizeHint() const override { return {m_tone ? 8 : 4, m_height}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double m_value = 0;
    std::optional<QColor> m_tone;
    int m_height = 5;
};
