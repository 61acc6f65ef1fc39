#pragma once

#include <QColor>
#include <QMargins>

class QAbstractButton;

// The look of a Qt push or tool button that keeps Qt's own drawing of its
// icon, text and menu: a fill and a 1 px edge with rounded corners, padding,
// the text colour (and another while disabled), the text at the start, and
// a tool button's menu arrow left out. An invalid colour leaves that part
// out (no fill, no edge, the palette's text). Qt gives a button's box and its
// menu arrow no API but the style sheet engine: the sheet lives here alone.
// BareToolButton is the look without fill or edge.
namespace ButtonLook {
struct Look {
    QColor text;
    QColor fill;
    QColor stroke;
    int radius = 0;
    QMargins padding;
    QColor disabledText;
    bool menuArrow = true;
    bool textAtStart = false; // a push button's text and icon at the start, not centred
};
void apply(QAbstractButton* button, const Look& look);
} // namespace ButtonLook
