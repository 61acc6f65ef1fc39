#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The text labels of the service configuration tabs: plain text at `px` in
// the system font (the monospaced one when `mono`), through Label::plain.
namespace SFText {
QLabel* label(const QString& text, qreal px, const QColor& color, QFont::Weight weight = QFont::Normal,
              bool mono = false, QWidget* parent = nullptr);
} // namespace SFText
