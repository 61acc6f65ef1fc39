#include "user/create/CMHairline.h"

#include "kit/Theme.h"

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
    p.fillRect(rect(), Theme::alpha(Qt::white, 0.05));
}
