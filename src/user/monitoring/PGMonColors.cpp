/*
 * Supplies chart colours: lime() asks the theme on each call, while consumerColors() keeps its
 * first call's answer.
 */
#include "user/monitoring/PGMonColors.h"

#include "kit/Theme.h"

QColor PGMon::lime() { return Theme::brand(); }

QColor PGMon::blue() { return QColor(125, 130, 255); }

const QList<QColor>& PGMon::consumerColors()
{
    static const QList<QColor> colors{lime(), blue(), QColor(45, 212, 191), QColor(232, 121, 249), QColor(251, 191, 36)};
    return colors;
}
