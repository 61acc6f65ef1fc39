#pragma once

#include <QColor>
#include <QWidget>

class QPlainTextEdit;

// A whole multi-line text in a box that scrolls both ways: monospaced, lines
// not wrapped, selectable, on a rounded panel (radius 8, hairline border).
// The box holds ShownText::wholeLines of its text: every line its held slice
// and at most ShownText::WholeLinesMost lines, so a line of a megabyte or a
// million lines cost what a short log does; text() stays whole, and a
// selection copies what the box shows.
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

        static Look log();
        static Look field(const QColor& fill, const QColor& ink);
        static Look lines(const QColor& ink);
    };

    explicit LogBox(const QString& text = {}, QWidget* parent = nullptr);
    LogBox(const Look& look, const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // What the box shows (the look's empty text for an empty text).
    QString shownText() const;

    // Selects the whole text (Ctrl+A in the box); the selected text, as a
    // copy (Ctrl+C) puts it on the clipboard.
    void selectAll();
    QString selectedText() const;

    QPlainTextEdit* view() const { return m_view; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void scrollToEndLater();

    Look m_look;
    QString m_text;
    QString m_shown; // wholeLines of m_text, as the view holds it
    bool m_showingEmpty = false;
    QPlainTextEdit* m_view;
};
