#pragma once

#include "kit/charts/LinePlot.h"

// The plot of the core tabs' charts: the app's one line plot (series
// normalised to 0..1, y ticks on either side, x labels below).
class SCLineChart : public LinePlot {
    Q_OBJECT
public:
    explicit SCLineChart(QWidget* parent = nullptr) : LinePlot(parent) {}
};
