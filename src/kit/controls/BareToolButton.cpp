/*
 * Fills a ButtonLook with equal padding on all four sides and no fill, edge or radius, then
 * applies it.
 */
#include "kit/controls/BareToolButton.h"

#include "kit/controls/ButtonLook.h"

#include <QToolButton>

void BareToolButton::apply(QToolButton* button, int padding, bool menuArrow, const QColor& text)
{
    ButtonLook::Look look;
    look.text = text;
    look.padding = QMargins(padding, padding, padding, padding);
    look.menuArrow = menuArrow;
    ButtonLook::apply(button, look);
}
