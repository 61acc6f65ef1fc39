/*
 * Stacks widgets in one column inside a rounded frame; the fixed vertical policy keeps spare
 * height from stretching the card.
 */
#include "user/tabs/database/DBBox.h"

#include "kit/Theme.h"

#include <QVBoxLayout>

DBBox::DBBox(QWidget* parent) : RoundedFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(1, 1, 1, 1); // content stays inside the border
    m_column->setSpacing(0);
}

void DBBox::addWidget(QWidget* w) { m_column->addWidget(w); }
