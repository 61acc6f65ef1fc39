#pragma once

#include "kit/charts/Sparkline.h"

// The usage tiles' sparkline: 32 px high across the width it is given, the
// lowest value on the bottom edge and the highest on the top edge (a flat
// series lies on the bottom edge), a line of 1.5 px over an area fading from
// the colour at 22 % downwards. Fewer than two values leave it empty.
class PGSpark : public Sparkline {
    Q_OBJECT
public:
    static constexpr int Height = 32;

    PGSpark(const QList<double>& values, const QColor& color, QWidget* parent = nullptr);

    // The y domain: the smallest to the largest value, or lo to lo + 1 when
    // all are equal (0 to 1 without values).
    struct Domain {
        double lo = 0;
        double hi = 1;
        bool operator==(const Domain&) const = default;
    };
    static Domain domain(const QList<double>& values);
};
