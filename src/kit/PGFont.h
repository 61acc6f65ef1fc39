#pragma once

#include <QFont>

// Fonts of the account-level page kit. Sizes are logical pixels and may be
// fractional (12.5, 10.5, 9.5); weights are QFont weights.
namespace PGFont {
// The desktop's general font at `px`.
QFont system(qreal px, QFont::Weight weight = QFont::Normal);
// The desktop's fixed-pitch font at `px`.
QFont mono(qreal px, QFont::Weight weight = QFont::Normal);
// Sets the size of `font` to `px` logical pixels, fractions included.
void setSize(QFont& font, qreal px);
// The pixel size a symbol drawn next to text of `px` gets.
int symbolPx(qreal px);
} // namespace PGFont
