/*
 * Lays a small symbol and a title in one row, both in the same colour and centred vertically.
 */
#include "user/tabs/servicecore/SCCompactLabel.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGSymbol.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"

SCCompactLabel::SCCompactLabel(const QString& icon, const QString& title, const QColor& color, qreal fontPx,
                               QWidget* parent)
    : QWidget(parent), m_title(new Label(title, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new PGSymbol(icon, color, 9, this), 0, Qt::AlignVCenter);
    // Plain text keeps a title that contains markup from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(fontPx));
    Theme::setTextColor(m_title, color);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the pair stays at the leading edge.
    row->addStretch(1);
}

QString SCCompactLabel::title() const { return m_title->text(); }
