/*
 * Bounds each text before Qt measures, elides, wraps or stores it: the text goes through
 * Text::shownSlice() or Text::shownLinesSlice(), and the result to the Qt call. The functions
 * share no state and need no order. The setters and addItems() use held(), so a long text read
 * back from a widget is the slice, not the whole.
 */
#include "kit/ShownText.h"

#include "core/Text.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>

QString ShownText::slice(const QString& text, Qt::TextElideMode mode) { return Text::shownSlice(text, mode); }

QString ShownText::lines(const QString& text, int lines) { return Text::shownLinesSlice(text, lines); }

// Its start and its end: a name that ends with what to do ("press Return to
// copy") keeps it.
QString ShownText::spoken(const QString& text) { return Text::shownSlice(text, Qt::ElideMiddle); }

QString ShownText::held(const QString& text) { return Text::shownSlice(text, Qt::ElideMiddle); }

void ShownText::addItems(QComboBox* box, const QStringList& texts)
{
    QStringList held;
    held.reserve(texts.size());
    // One slice for each text, in the same order, even when two slices are equal, so indexes still
    // match. The local list hides the function held(), hence the qualified call.
    for (const QString& t : texts)
        held.append(ShownText::held(t));
    box->addItems(held);
}

void ShownText::setWindowTitle(QWidget* window, const QString& title) { window->setWindowTitle(held(title)); }

void ShownText::setAccessibleName(QWidget* widget, const QString& name) { widget->setAccessibleName(held(name)); }

void ShownText::setAccessibleDescription(QWidget* widget, const QString& description)
{
    widget->setAccessibleDescription(held(description));
}

void ShownText::setPlaceholder(QLineEdit* field, const QString& text) { field->setPlaceholderText(held(text)); }

void ShownText::setPlaceholder(QPlainTextEdit* field, const QString& text) { field->setPlaceholderText(held(text)); }

QString ShownText::elided(const QFontMetrics& fm, const QString& text, Qt::TextElideMode mode, int width)
{
    // The same mode cuts and elides: with Qt::ElideLeft, a slice of the start would lose the tail
    // that has to show.
    return fm.elidedText(Text::shownSlice(text, mode), mode, width);
}

QString ShownText::elided(const QFontMetricsF& fm, const QString& text, Qt::TextElideMode mode, qreal width)
{
    return fm.elidedText(Text::shownSlice(text, mode), mode, width);
}

int ShownText::advance(const QFontMetrics& fm, const QString& text)
{
    return fm.horizontalAdvance(Text::shownSlice(text));
}

qreal ShownText::advance(const QFontMetricsF& fm, const QString& text)
{
    return fm.horizontalAdvance(Text::shownSlice(text));
}

QRect ShownText::wrappedRect(const QFontMetrics& fm, const QRect& rect, int flags, const QString& text, int maxLines)
{
    return fm.boundingRect(rect, flags, Text::shownLinesSlice(text, maxLines));
}
