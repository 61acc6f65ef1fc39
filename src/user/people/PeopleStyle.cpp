/*
 * Builds a plain-text label in a given font and colour, so markup in a name shows as typed.
 */
#include "user/people/PeopleStyle.h"

#include "kit/Theme.h"

namespace PeopleStyle {

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    Theme::setTextColor(l, color);
    l->setText(text);
    return l;
}

} // namespace PeopleStyle
