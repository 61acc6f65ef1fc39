#pragma once

#include <QColor>

class QLineEdit;

// The look of the account-level pages' text and password fields: plain,
// 11.5 px monospaced or 12.5 px system text, 9 px of inner margin left and
// right, a fixed height, the canvas fill with 6 px corners and a hairline
// border.
namespace PGField {
void apply(QLineEdit* edit, bool mono = false, int height = 32);
// The compact configuration of the service tabs: 12 px (monospaced with
// `mono`), 28 px high, 8 px of padding across, no frame; a field without an
// accessible name is named by its placeholder.
void compact(QLineEdit* edit, bool mono);
// The frame every field look here is made of: `fill` inside a 1 px `stroke`
// with `radius` px corners, `padX` px of padding across, the text colour.
// For an area's field whose fill, corners or padding differ from apply().
void frame(QLineEdit* edit, const QColor& fill, const QColor& stroke, int radius, int padX);
// A field drawn by what holds it (a search box's frame): no frame, no fill,
// no padding; the text keeps the widget's font and colours.
void bare(QLineEdit* edit);
} // namespace PGField
