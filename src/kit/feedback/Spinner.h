#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QTimer;

// A small indeterminate progress indicator: a ring of eight fading ticks that
// turns while the widget is shown and stops when it is hidden.
//
// Looks: Ticks, short ticks (half the radius) fading in tenths; Spokes, the
// page kit's longer spokes at a fixed 1.6 px that let the mouse through
// (PGBusy). Both are named "Loading" for screen readers.
class Spinner : public QWidget {
    Q_OBJECT
public:
    enum class Look { Ticks, Spokes };

    explicit Spinner(int size = 16, QWidget* parent = nullptr);
    Spinner(Look look, int size, QWidget* parent = nullptr);

    bool isSpinning() const;
    int step() const { return m_step; }
    // Tick colour (the muted text colour unless set).
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {m_size, m_size}; }

    // One turn is `Ticks` steps of `StepMs`; lists that paint their rows draw
    // a spinner with paint() at the step of their own clock.
    static constexpr int Ticks = 8;
    static constexpr int StepMs = 90;
    static void paint(QPainter& p, const QRectF& rect, int step, const QColor& color, Look look = Look::Spokes);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    Look m_look = Look::Ticks;
    int m_size;
    int m_step = 0;
    QColor m_color;
    QTimer* m_timer;
};
