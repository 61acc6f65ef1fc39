#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QHBoxLayout;
class Label;
class QVBoxLayout;
class QWidget;
class RoundedFrame;

// The small pieces the billing pane's sections are drawn with.
struct BillingParts {
    // A plain label; `name` is its object name when given.
    static Label* text(const QString& s, const QFont& f, const QColor& c, const char* name = nullptr);
    // Lines of figures that should not jitter: the system font's digits are of
    // equal width.
    static QFont tabular(qreal px, QFont::Weight w = QFont::Normal);
    // A symbol drawn at `px` in `color`, as a label.
    static Label* symbol(const QString& name, int px, const QColor& color);
    // A cell's caption: the title upper-cased in small faint letters.
    static Label* caption(const QString& title);
    // A caption, a flexible space and a symbol.
    static QHBoxLayout* cellHeader(const QString& title, const QString& sym);
    // A column with the cell's padding; content at the top left.
    static QWidget* cellBox(QVBoxLayout*& col, int padding = 14);
    // The same column as the layout of `cell`.
    static QVBoxLayout* cellColumn(QWidget* cell, int padding = 14);
    // A rounded box: by default a card on the surface colour with a hairline
    // border; an invalid stroke draws none.
    static RoundedFrame* framed(const QColor& fill, qreal radius = 10, const QColor& stroke = border());
    static RoundedFrame* framed();
    // A list's failed load: why, and a retry.
    static QWidget* loadError(const QString& why, const char* name, std::function<void()> retry);

private:
    static QColor border();
};
