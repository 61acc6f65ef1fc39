#pragma once

#include "kit/frames/Card.h"

class OverviewResource;
class SCResponseChart;
struct SCOverviewModel;

// "Runtime Overview": the response-time chart over the CPU and memory columns.
class OverviewRuntimeCard : public Card {
    Q_OBJECT
public:
    explicit OverviewRuntimeCard(QWidget* parent = nullptr);

    void show(const SCOverviewModel& m);
    SCResponseChart* chart() const { return m_chart; }
    OverviewResource* cpu() const { return m_cpu; }
    OverviewResource* memory() const { return m_mem; }

private:
    SCResponseChart* m_chart;
    OverviewResource* m_cpu;
    OverviewResource* m_mem;
};
