#pragma once

#include "core/Text.h"

#include <QString>
#include <QStringList>
#include <Qt>

class QFontMetrics;
class QFontMetricsF;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRect;
class QWidget;

// What a widget does with a server text it shows: measure it, elide it, wrap
// it, hand it to assistive technology. Qt shapes the whole of a string for
// each of these, and a text of megabytes would freeze every paint; so each
// takes a bounded slice of the text first (Text::shownSlice: the first, the
// last, or the first and the last thousand characters, the cut marked "…").
// A text within the bound is used as it is, so a short text shows exactly as
// without these. Copying, saving, exporting and editing use the whole text.
namespace ShownText {

// The slice of `text` shown with an elide `mode` (Qt::ElideNone: the start).
QString slice(const QString& text, Qt::TextElideMode mode = Qt::ElideRight);
// The slice of `text` that wraps onto at most `lines` lines.
QString lines(const QString& text, int lines);
// The name or description told to assistive technology for `text`: the
// middle slice (its start and its end).
QString spoken(const QString& text);
// The slice a widget holds of a text it was handed to show (a label, a
// dialog's title or message, a window title, a placeholder): its start and
// its end, so a message that ends with what to do keeps it.
QString held(const QString& text);
// The most characters held() gives: the first and the last ShownEnd and the
// "…" between.
inline constexpr qsizetype HeldMost = 2 * Text::ShownEnd + 1;

// Items of a combo box, each its held slice (the caller keeps the whole texts
// and matches a choice by its index or its data).
void addItems(QComboBox* box, const QStringList& texts);

// A window's title, a field's placeholder, a widget's accessible name and
// description: set from the held slice. Outside the kit these are the only
// ways to set them (the layer check refuses the Qt setters there).
void setWindowTitle(QWidget* window, const QString& title);
void setAccessibleName(QWidget* widget, const QString& name);
void setAccessibleDescription(QWidget* widget, const QString& description);
void setPlaceholder(QLineEdit* field, const QString& text);
void setPlaceholder(QPlainTextEdit* field, const QString& text);

// fm.elidedText() of the slice of `text` for `mode`.
QString elided(const QFontMetrics& fm, const QString& text, Qt::TextElideMode mode, int width);
QString elided(const QFontMetricsF& fm, const QString& text, Qt::TextElideMode mode, qreal width);
// fm.horizontalAdvance() of the slice of `text` (the start of it).
int advance(const QFontMetrics& fm, const QString& text);
qreal advance(const QFontMetricsF& fm, const QString& text);
// fm.boundingRect(rect, flags, ...) of the slice of `text` that wraps onto at
// most `maxLines` lines: the room a wrapped text takes.
QRect wrappedRect(const QFontMetrics& fm, const QRect& rect, int flags, const QString& text, int maxLines = 16);

} // namespace ShownText
