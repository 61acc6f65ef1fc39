#pragma once

#include <QTimer>
#include <QWidget>

// A small indeterminate spinner. It turns only while shown.
class PGBusy : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 12;

    explicit PGBusy(QWidget* parent = nullptr);

    // Spoke colour (defaults to the muted text colour).
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_tick;
    int m_step = 0;
    QColor m_color;
};
