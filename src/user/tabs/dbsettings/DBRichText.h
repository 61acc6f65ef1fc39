#pragma once

#include <QColor>
#include <QString>

class Label;
class QFont;

// Lines of fixed text with a part in another colour or font: a wrapping
// rich-text label whose every piece is escaped, so a slug or a name inside
// is always shown as written.
namespace DBRichText {
// `text` escaped, in `color` (opaque) (and `font`'s family, size and weight when given).
QString span(const QString& text, const QColor& color);
QString span(const QString& text, const QColor& color, const QFont& font);
// Plain text escaped for a rich-text label.
QString plain(const QString& text);
// A wrapping label of `html` in `font` and `color`; links are not followed.
Label* label(const QString& html, const QFont& font, const QColor& color);
} // namespace DBRichText
