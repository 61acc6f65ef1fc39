#pragma once

#include <QColor>

class QToolButton;

// A tool button that shows only its icon or text: no frame and no fill (also
// hovered or pressed), `padding` px around what it shows, without the menu
// arrow when `menuArrow` is false, its text in `text` when that is given.
// The bare configuration of ButtonLook.
namespace BareToolButton {
void apply(QToolButton* button, int padding = 0, bool menuArrow = true, const QColor& text = QColor());
} // namespace BareToolButton
