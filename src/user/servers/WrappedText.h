#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>

class QPainter;

// A server's message wrapped to a width inside a painted row (a connection
// test's answer, an agent's update error): its shown slice
// (ShownText::lines) laid out once and kept while the text, the font and the
// width stay. A painted row is asked for its height and its parts, and
// painted, again and again (each question of assistive technology, each turn
// of a spinner, each move of the pointer); laying thousands of characters out
// each time stalled the window.
class WrappedText {
public:
    // The height the text takes wrapped in `width` px.
    int height(const QString& text, const QFont& font, int width) const;
    // Paints the text wrapped in `width` px with its top left at `at`, in the
    // painter's pen.
    void paint(QPainter& p, const QPoint& at, const QString& text, const QFont& font, int width) const;

private:
    const QStaticText& laid(const QString& text, const QFont& font, int width) const;

    mutable QString m_text;
    mutable QFont m_font;
    mutable int m_width = -1;
    mutable QStaticText m_laid;
};
