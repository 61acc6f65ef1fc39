/*
 * Stacks widgets in a padded column and paints the whole rectangle, padding included, in the
 * surface colour; scCell() builds such a cell around one widget.
 */
#include "user/tabs/servicecore/SCCell.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

SCCell::SCCell(int padding, QWidget* parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SCCell::addWidget(QWidget* w) { m_column->addWidget(w); }

void SCCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::surface());
}

SCCell* scCell(QWidget* content, int padding)
{
    auto* cell = new SCCell(padding);
    // A null content gives an empty padded cell, which still paints its slot.
    if (content) {
        content->setParent(cell);
        cell->addWidget(content);
    }
    return cell;
}
