/*
 * Holds the selectable CPU and memory sizes as ascending lists, and turns sizes into labels, list
 * positions and a cost estimate.
 */
#include "core/ResourceSteps.h"

#include <cmath>

const QList<double>& ResourceSteps::cpu()
{
    static const QList<double> steps{0.5, 1, 2, 4, 6, 8, 12, 16, 20, 24};
    return steps;
}

const QList<double>& ResourceSteps::mem()
{
    static const QList<double> steps{512, 1024, 2048, 4096, 8192, 16384, 24576};
    return steps;
}

QString ResourceSteps::cpuLabel(double vcpu)
{
    // The steps are small, exact values: the shortest form is what %g prints.
    return QString::asprintf("%g", vcpu) + QStringLiteral(" vCPU");
}

QString ResourceSteps::memLabel(double mb)
{
    if (!std::isfinite(mb))
        return QStringLiteral("—");
    if (mb >= 1024)
        return QString::asprintf("%.0f", std::trunc(mb / 1024)) + QStringLiteral(" GB");
    return QString::asprintf("%.0f", std::trunc(mb)) + QStringLiteral(" MB");
}

int ResourceSteps::nearest(const QList<double>& steps, double value)
{
    int best = 0;
    // The strict comparison keeps the earlier step on a tie: 3 in cpu() is as far from 2 as from 4
    // and gives position 2. An empty list also gives 0.
    for (int i = 1; i < steps.size(); ++i)
        if (std::abs(steps.at(i) - value) < std::abs(steps.at(best) - value))
            best = i;
    return best;
}

// 2 vCPU and 4096 MB: 80.0064 + 79.8336 = 159.84 dollars.
double ResourceSteps::monthly(double vcpu, double mb) { return vcpu * vcpuMonth + mb / 1024 * gbMonth; }
