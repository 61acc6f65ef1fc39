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

// The text a scrolling box shows of a text it shows whole (a log, a list of
// name=value lines, a diff): every line its held slice, and at most
// WholeLinesMost lines: the first and the last half of them, with one line
// between that says how many were left out. A box that scrolls both ways lays
// out only the lines in view, but each of those whole and the count of them
// sets its scroll range: a line of a megabyte, or a million lines, would hold
// the window for seconds. 5,000 lines are far more than anyone reads in a box
// (a build log, every variable of a service) and cost a few milliseconds. A
// text within both bounds comes back as it is (the same string). A selection
// of the box copies this text; a "Copy all" copies the caller's whole text.
QString wholeLines(const QString& text);
inline constexpr qsizetype WholeLinesMost = 5000;
// A read-only plain editor's text set to wholeLines(text): the one way to show
// a whole server text in a QPlainTextEdit of its own look (LogBox is the box
// that does it with its own panel).
void setWholeLines(QPlainTextEdit* view, const QString& text);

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
