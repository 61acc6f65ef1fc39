#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

// The two greys the people panels and the inbox draw names and secondary
// text in, besides the palette, and a plain-text label maker.
namespace PeopleStyle {
inline QColor nameColor() { return QColor(228, 228, 231); }
inline QColor dimColor() { return QColor(82, 82, 91); }
inline QColor lightColor() { return QColor(212, 212, 216); }

// A label that shows `text` as plain text in `font` and `color`.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
} // namespace PeopleStyle
