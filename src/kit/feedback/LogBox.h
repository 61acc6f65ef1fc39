#pragma once

#include "kit/LineView.h"

#include <QColor>
#include <QWidget>

#include <functional>

class LogLines;

// A whole multi-line text in a box that scrolls both ways: monospaced, lines
// not wrapped, selectable line by line, on a rounded panel (radius 8,
// hairline border). The box holds every line of its text whole and paints
// only the lines in view and, within a line, only the columns in view (a
// kit LineView): a line of a megabyte or a million lines cost what a short
// log does, and the scroll range comes from the line count and the longest
// line's length. Select all (Ctrl+A) and copy (Ctrl+C) give back exactly the
// text, its line ends ("\r\n" too) and a final line break included.
//
// Looks: log() (the default) is an output box on a near-black panel that
// shows "No output." for an empty text and brings its end into view when it
// is shown and after every change of the text; field() is a read-only field
// (the raw list of a service's variables, a list of tests in a sheet) that
// starts at the top, shows nothing for an empty text and is as high as its
// lines within its minimum and maximum height; lines() is the same text with
// no panel (lines inside a note that draws its own box).
class LogBox : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor fill;        // invalid or transparent: none
        QColor edge;        // invalid or transparent: none
        qreal radius = 8;
        int inset = 3;      // from the panel's edge to the view's
        QColor ink;
        qreal fontPx = 10.5;
        int pad = 10;       // around the text, inside the panel
        QString empty;      // shown for an empty text
        bool followEnd = false;
        bool fitLines = false; // the size hint is the height of the lines
        // A line's ink from its start (the first few characters), when set:
        // a diff's added and removed lines.
        std::function<QColor(const QString& lineStart)> tone;

        static Look log();
        static Look field(const QColor& fill, const QColor& ink);
        static Look lines(const QColor& ink);
    };

    explicit LogBox(const QString& text = {}, QWidget* parent = nullptr);
    LogBox(const Look& look, const QString& text, QWidget* parent = nullptr);

    // A text that starts with the current one (growing output) is indexed
    // from the current last line on, not again from its start.
    void setText(const QString& text);
    QString text() const { return m_text; }
    // What the box shows (the look's empty text for an empty text).
    QString shownText() const;
    // How many lines the box shows (0 when it shows nothing).
    qsizetype lineCount() const;

    // Selects the whole text (Ctrl+A in the box); the selected text, as a
    // copy (Ctrl+C) puts it on the clipboard: exactly text() when all of it
    // is selected. The look's empty text is never selected.
    void selectAll();
    QString selectedText() const;
    // A text that is partly hidden (bullets for secrets) is not selectable.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }

    // The painted lines (scroll bars, keyboard focus, what was painted).
    LineView* view() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void scrollToEndLater();

    Look m_look;
    QString m_text;
    bool m_showingEmpty = true;
    bool m_selectable = true;
    LogLines* m_view;
};
