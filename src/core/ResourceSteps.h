#pragma once

#include <QList>
#include <QString>

// The sizes a service or a database can be given: ten CPU steps (vCPU) and
// seven memory steps (MB), with the prices behind the cost estimate. The
// service and database Settings tabs share them.
namespace ResourceSteps {
const QList<double>& cpu();
const QList<double>& mem();
constexpr double vcpuMonth = 40.0032; // dollars per vCPU-month
constexpr double gbMonth = 19.9584;   // dollars per GB-month
// "0.5 vCPU", "2 vCPU".
QString cpuLabel(double vcpu);
// "512 MB", "1 GB", "24 GB" (GB truncated).
QString memLabel(double mb);
// The position of the step nearest to `value`; a tie goes to the lower one.
int nearest(const QList<double>& steps, double value);
// The monthly cost of a CPU and memory size at full use, in dollars.
double monthly(double vcpu, double mb);
} // namespace ResourceSteps
