#include "kit/frames/PGRule.h"

#include "kit/Theme.h"

#include <QPainter>

PGRule::PGRule(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PGRule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::alpha(Theme::border(), 0.7));
}
