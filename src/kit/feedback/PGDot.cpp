/*
 * Keeps both colours so that switching state only hands the base the matching one.
 */
#include "kit/feedback/PGDot.h"

PGDot::PGDot(bool on, const QColor& off, const QColor& onColor, QWidget* parent)
    : ColorDot(side, on ? onColor : off, parent), m_on(on), m_off(off), m_onColor(onColor)
{
}

void PGDot::setOn(bool on)
{
    m_on = on;
    setColor(on ? m_onColor : m_off);
}
