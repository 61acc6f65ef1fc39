/*
 * Paints a line one pixel high that takes the width its layout gives and lets mouse events pass to
 * what lies beneath.
 */
#include "user/create/CMHairline.h"

#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>

CMHairline::CMHairline(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CMHairline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::alpha(Theme::white(), 0.05));
}
