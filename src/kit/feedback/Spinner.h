#pragma once

#include <QWidget>

class QTimer;

// A small indeterminate progress indicator: a ring of fading ticks that
// turns while the widget is shown and stops when it is hidden.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 16, QWidget* parent = nullptr);

    bool isSpinning() const;
    int step() const { return m_step; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int m_size;
    int m_step = 0;
    QTimer* m_timer;
};
