#pragma once

#include "kit/PaintedItems.h"

#include <QAbstractScrollArea>

#include <functional>

// A scrolling view of many uniform rows of text, painted only where they are
// visible: a million rows cost nothing until they scroll into sight. Rows are
// one line high and do not wrap; long rows scroll sideways (a view of
// monospaced rows draws only the columns in view: paintColumns()). Rows can
// be selected with the mouse (shift extends) or the keyboard (Ctrl+A selects
// all), and Ctrl+C copies the selected rows as text (rowsText(): one per line
// by default; made on a worker thread when the view offers rowsTextSource():
// the clipboard gets it a moment later). Up, Down, Page Up, Page Down, Home
// and End move. Assistive technology reads the rows in view (or the
// placeholder or busy line) as the items of a list.
class LineView : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
public:
    explicit LineView(QWidget* parent = nullptr);

    int rowHeight() const { return m_rowHeight; }
    virtual qsizetype rowCount() const = 0;
    // The row under a viewport position; -1 when there is none.
    qsizetype rowAt(int y) const;
    // The first row whose top is in view.
    qsizetype firstVisibleRow() const;

    // Scrolls so that `row` is in view (centred when asked).
    void scrollToRow(qsizetype row, bool centre);
    void scrollToTop();
    bool isAtTop() const;

    // The selected rows (first, last), or -1/-1.
    std::pair<qsizetype, qsizetype> selection() const { return {m_selFirst, m_selLast}; }
    void selectRows(qsizetype first, qsizetype last);
    // Every row (Ctrl+A); a copy of all of them is rowsText() of all rows,
    // which a view that shows one whole text gives back exactly.
    void selectAll();
    bool allSelected() const { return m_selFirst == 0 && m_selLast == rowCount() - 1 && rowCount() > 0; }
    void clearSelection();
    QString selectedText() const;
    // Rows that cannot be selected (a text partly hidden): the mouse, the
    // keyboard and selectRows() select nothing, and nothing is copied.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    // Puts the selected rows on the clipboard (Ctrl+C): at once, or, when the
    // view offers rowsTextSource(), once a worker thread has made the text.
    void copySelection();

    // The text shown when there are no rows (and no busy line).
    void setPlaceholder(const QString& text);
    QString placeholder() const { return m_placeholder; }
    // A busy line ("Loading…") shown instead of the rows while set.
    void setBusy(const QString& text);
    QString busyText() const { return m_busy; }

    // Call after the rows changed. `insertedAtTop` rows were put before the
    // old first row: when the view is scrolled away from the top it keeps
    // showing the same rows.
    void rowsChanged(qsizetype insertedAtTop = 0);

    // PaintedItems: the rows in view, or the one line shown instead.
    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

    // What the last paint drew: how many rows, and the most characters drawn
    // on one row through paintColumns() (bounded by the viewport's width,
    // however long the row).
    int paintedRows() const { return m_paintedRows; }
    qsizetype paintedChars() const { return m_paintedChars; }
    // The characters paintColumns() draws either side of the columns in view.
    static constexpr qsizetype ColumnMargin = 8;

protected:
    virtual void paintRow(QPainter& p, qsizetype row, const QRect& rect) = 0;
    virtual QString rowText(qsizetype row) const = 0;
    // A row as assistive technology reads it: as shown (the copied text by default).
    virtual QString rowSpoken(qsizetype row) const { return rowText(row); }
    // The width a row needs (for sideways scrolling); measured when painted.
    virtual int rowWidth(qsizetype row) const = 0;
    // For rows whose text can run to megabytes: a function that makes the
    // text of rows [first, last] as selectedText() does, safe to run on a
    // worker thread (it holds its own copy of what it reads). None, the
    // default, makes the copy here through rowText().
    virtual std::function<QString()> rowsTextSource(qsizetype first, qsizetype last) const
    {
        Q_UNUSED(first);
        Q_UNUSED(last);
        return {};
    }
    // The text of rows [first, last] as selectedText() and a copy give it:
    // the rows' texts joined with "\n" by default.
    virtual QString rowsText(qsizetype first, qsizetype last) const;
    // Called when the font changes: recompute what depends on it.
    virtual void fontChanged() {}

    void setRowHeight(int h);
    int scrollX() const;
    // The width of the widest row, for views that know it (a monospaced text
    // measures a row by its length): the sideways range is set from it
    // rather than from the rows painted so far.
    void setWidest(int px);

    // For monospaced rows: the advance of one character in the view's font,
    // and the drawing of a row of `length` characters whose column 0 is
    // `left` px from the row's start (before the sideways scroll): only the
    // columns in view and a few either side are taken (`part(from, count)`
    // gives those characters) and drawn, so a row of a megabyte costs what a
    // short one does. A tab draws as one column.
    qreal charAdvance() const { return m_advance; }
    void paintColumns(QPainter& p, const QRect& rect, int left, qsizetype length,
                      const std::function<QString(qsizetype from, qsizetype count)>& part);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void updateRanges();
    // The rows in view: first, last (last < first when none).
    std::pair<qsizetype, qsizetype> rowsInView() const;
    bool showsLine() const { return !m_busy.isEmpty() || rowCount() == 0; }

    int m_rowHeight = 16;
    int m_widest = 0;
    bool m_widestKnown = false;
    bool m_selectable = true;
    qreal m_advance = 8;
    int m_paintedRows = 0;
    qsizetype m_paintedChars = 0;
    qsizetype m_selFirst = -1;
    qsizetype m_selLast = -1;
    qsizetype m_anchor = -1;
    QString m_placeholder;
    QString m_busy;
};
