#pragma once

#include "kit/charts/Sparkline.h"

#include <QColor>
#include <QList>

// A 120 x 36 sparkline of one series, without axes, its domain reaching down
// to zero; fewer than two values draw nothing.
class SCSpark : public Sparkline {
    Q_OBJECT
public:
    SCSpark(const QList<double>& values, const QColor& color, QWidget* parent = nullptr);

    void setValues(const QList<double>& values);

    QSize sizeHint() const override { return {120, 36}; }
};
