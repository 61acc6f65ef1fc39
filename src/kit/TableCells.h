#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QStyledItemDelegate>

#include <span>

class QFontMetrics;

// The cell delegate of an ActionTable. By default a cell is drawn by the
// style from the model's roles (text, font, colours), its text set in by
// the inset and wrapped when the model asks it (ActionTable::WrapRole).
// A table that draws its cells itself describes each as a Cell (lines of
// plain text, a capsule tag, a symbol, a button, a menu button, a small
// busy ring) and paints it with paintCell(): the text is elided, never read
// as markup.
class TableCells : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Line {
        QString text;
        QFont font;
        QColor color;
        // More than one: the text wraps at the cell's width onto at most
        // this many lines, the last elided when the text goes on.
        int maxLines = 1;
        bool operator==(const Line&) const = default;
    };
    struct Cell {
        enum class Kind {
            Text,   // the lines, top to bottom
            Tag,    // a capsule: lines[0] in its colour
            Symbol, // a symbol named by `icon`, in lines[0]'s colour (or `iconColor`)
            Button, // a secondary button: `icon` and lines[0]
            Menu,   // a menu button: lines[0] and a chevron
            Busy,   // a still ring with a lit quarter
        };
        // A cell without lines paints nothing (a Busy cell gives one, empty).
        Kind kind = Kind::Text;
        QList<Line> lines;
        QString icon;
        QColor iconColor;
        int width = 0; // a fixed width in px; 0: wide enough for the content
        bool trailing = false;
        bool elideMiddle = false;
        bool operator==(const Cell&) const = default;
    };

    static constexpr int PadX = 5;
    static constexpr int PadY = 7;

    explicit TableCells(QObject* parent = nullptr, int inset = 0);

    // The width `cell` needs, padding included; the height of its content
    // when its text has `width` px (a line that wraps takes one line while
    // the width is unknown).
    static int naturalWidth(const Cell& cell);
    static int contentHeight(const Cell& cell, int width = -1);
    // What a long list keeps of one line between measurings: its advance()
    // and the number of lines it took at the last width it was laid out at
    // (-1: not measured yet).
    struct LineMeasure {
        int advance = -1;
        int width = -1;
        int lines = 1;
    };
    // contentHeight() for a list that measures its rows again whenever its
    // columns change width: `kept` holds one LineMeasure per line of the cell
    // (filled here), so a line is shaped once and laid out again only at a
    // new width, and only when wider than its column.
    static int contentHeight(const Cell& cell, int width, std::span<LineMeasure> kept);
    // The height of the cell's content when every line that wraps takes all
    // the lines it may: no width makes the cell taller.
    static int tallestContent(const Cell& cell);
    // Whether a line of `cell` wraps (its height then follows the width).
    static bool wraps(const Cell& cell);
    // The lines `line` shows at `width` px: one, elided; or, for a line that
    // wraps, at most its maxLines, the last elided when the text goes on.
    static QStringList shownLines(const Line& line, int width, Qt::TextElideMode mode = Qt::ElideRight);
    // Paints `cell` into `rect` (the whole cell; the padding is kept).
    static void paintCell(QPainter* p, const QRect& rect, const Cell& cell);
    // Where paintCell() draws each line of a Text cell in `rect`: one box per
    // line, over all the lines it shows (none for another kind).
    static QList<QRect> lineRects(const QRect& rect, const Cell& cell);
    // A symbol `px` wide centred on `centre`.
    static void paintSymbol(QPainter* p, const QString& name, const QColor& color, int px, const QPoint& centre);
    // The hairline under a row.
    static void paintRowLine(QPainter* p, const QRect& rect, const QColor& color);

    // Font metrics, kept: a long list asks them thousands of times.
    static const QFontMetrics& metrics(const QFont& f);
    // A text's advance, one pixel more: a whole-pixel advance can fall short
    // of the laid-out text by a fraction, and elidedText() would cut a text
    // measured to fit exactly.
    static int advance(const QFont& f, const QString& text);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The slice of a text the cell shows (see initStyleOption), its line
    // breaks as line separators.
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_inset;
    // How the cell being set up shows its text: set by initStyleOption for
    // the displayText() it calls.
    mutable bool m_wraps = false;
    mutable Qt::TextElideMode m_elides = Qt::ElideRight;
};
