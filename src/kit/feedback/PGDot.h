#pragma once

#include "kit/feedback/ColorDot.h"

// A 6 × 6 px status dot: `onColor` when on, `off` otherwise.
class PGDot : public ColorDot {
    Q_OBJECT
public:
    static constexpr int side = 6;

    PGDot(bool on, const QColor& off, const QColor& onColor, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

private:
    bool m_on;
    QColor m_off;
    QColor m_onColor;
};
