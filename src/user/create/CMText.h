#pragma once

#include <QColor>
#include <QFont>

class Label;
class QWidget;
class ElideLabel;

// The plain-text labels the menu's pages are made of.
namespace CMText {
// A label of server or user text (never rich text) at `points` in `color`.
Label* label(const QString& text, double points, const QColor& color, QWidget* parent,
              QFont::Weight weight = QFont::Normal, bool wrap = false);
// One line that elides at the end (or as `mode` says) when room runs out.
ElideLabel* line(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
                 Qt::TextElideMode mode = Qt::ElideRight);
} // namespace CMText
