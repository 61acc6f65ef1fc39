/*
 * Fixes the size and works out the vertical domain again whenever values are set, so a new series
 * rescales the line.
 */
#include "user/tabs/servicecore/SCSpark.h"

#include "core/servicecore/SCChartMath.h"

SCSpark::SCSpark(const QList<double>& values, const QColor& color, QWidget* parent)
    : Sparkline(color, Look{}, parent)
{
    setFixedSize(120, 36);
    setValues(values);
}

void SCSpark::setValues(const QList<double>& values)
{
    const SCChartMath::Domain d = SCChartMath::sparkDomain(values);
    setData(values, d.lo, d.hi);
}
