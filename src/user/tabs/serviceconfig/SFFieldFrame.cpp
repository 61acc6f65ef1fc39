/*
 * Draws the shared rounded field frame, antialiased so its corners come out smooth.
 */
#include "user/tabs/serviceconfig/SFFieldFrame.h"

#include "kit/Theme.h"

#include <QPainter>

void SFFieldFrame::paint(QPainter& p, const QRectF& rect)
{
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, rect, 6, Theme::canvas(), Theme::border());
}
