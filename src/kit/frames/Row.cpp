/*
 * Lays widgets side by side and paints a hairline along the bottom edge.
 */
#include "kit/frames/Row.h"

#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

Row::Row(QWidget* parent) : QWidget(parent)
{
    m_line = new QHBoxLayout(this);
    // 7 px of padding, then the 1 px rule under it.
    m_line->setContentsMargins(0, 7, 0, 8);
    m_line->setSpacing(10);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Row::addWidget(QWidget* w, int stretch) { m_line->addWidget(w, stretch, Qt::AlignVCenter); }

void Row::addStretch(int stretch) { m_line->addStretch(stretch); }

void Row::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // In a row 30 px high the rule fills y = 29, inside the 8 px bottom margin, so the content
    // stays clear of it.
    p.fillRect(QRect(0, height() - 1, width(), 1), Theme::alpha(Theme::border(), 0.6));
}
