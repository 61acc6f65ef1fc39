#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// A 120 x 36 sparkline of one series, without axes; fewer than two values
// draw nothing.
class SCSpark : public QWidget {
    Q_OBJECT
public:
    SCSpark(const QList<double>& values, const QColor& color, QWidget* parent = nullptr);

    void setValues(const QList<double>& values);
    QList<double> values() const { return m_values; }

    QSize sizeHint() const override { return {120, 36}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<double> m_values;
    QColor m_color;
};
