#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The one factory of text labels: plain text always (server and user text is
// never read as markup), in the given font and colour.
namespace Label {
QLabel* plain(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
// The same, wrapping at word boundaries.
QLabel* wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
} // namespace Label
