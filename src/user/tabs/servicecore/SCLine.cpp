/*
 * Lays out a key on the left and a value on the right, with the value held by a label that can
 * shorten what it shows.
 */
#include "user/tabs/servicecore/SCLine.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"

SCLine::SCLine(const QString& k, const QString& v, bool mono, const QColor& tone, QWidget* parent)
    : QWidget(parent), m_key(new Label(k, this)), m_value(new ElideLabel(Qt::ElideMiddle, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);
    // Keeps a key that looks like markup from being rendered as rich text.
    m_key->setTextFormat(Qt::PlainText);
    m_key->setFont(PGFont::system(11.5));
    Theme::setTextColor(m_key, Theme::faint());
    m_value->setBaseFont(mono ? PGFont::mono(11) : PGFont::system(11.5));
    Theme::setTextColor(m_value, tone);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setFullText(v);
    row->addWidget(m_key, 0);
    // The stretch takes the spare width, pushing the value to the right edge.
    row->addStretch(1);
    row->addWidget(m_value, 0);
}

void SCLine::setValue(const QString& v) { m_value->setFullText(v); }
QString SCLine::key() const { return m_key->text(); }
// Returns the whole text, even when shortened on screen.
QString SCLine::value() const { return m_value->fullText(); }
