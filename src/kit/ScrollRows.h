#pragma once

#include "kit/PaintedItems.h"
#include "kit/PaintedRows.h"
#include "kit/controls/PGButton.h"

#include <QAbstractScrollArea>
#include <QList>

class QAbstractItemModel;
class QTimer;

// A list whose length the server decides, painted in a scrolling viewport:
// rows of any height, and only the rows in view are laid out, painted and
// told to assistive technology (their parts, as kit/PaintedItems items), so
// five thousand rows cost what a screenful does. It grows with its rows up
// to setMaxVisibleHeight() and scrolls inside beyond that.
//
// Each row lays out its parts (PaintedRows::Part: the row's line, its texts,
// its buttons); the mouse, the keyboard and assistive technology reach them
// through the same press(). Up and Down walk the rows, Home and End go to the
// first and the last, Page Up and Page Down a viewport at a time, Left and
// Right walk a row's buttons, Return or Space presses the one the keyboard
// is on. The current row is the chosen one (tinted while the list has the
// keyboard).
//
// A subclass answers rowCount(), rowHeight() (cheap: it is asked for every
// row when the rows change), partsOf() and paintRow(), runs pressed(), and
// calls reset() when its rows change. A list of a model's rows follow()s the
// model instead: rows inserted or removed above the current row or the rows
// in view move them along (a model that reloads through KeptRowsModel keeps
// the current row, and the rows in view, in place).
class ScrollRows : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
public:
    using Part = PaintedRows::Part;

    explicit ScrollRows(QWidget* parent = nullptr);

    // Follows `model`'s row signals (inserted, removed, changed, reset).
    void follow(QAbstractItemModel* model);
    // Lays the rows out again from the subclass (count and heights).
    void reset();
    // Repaints row `row` (its height and parts unchanged).
    void updateRow(int row);

    int rows() const;
    // In the viewport's coordinates; parts too.
    QRect rowRect(int row) const;
    int rowAt(int y) const;
    QList<Part> parts(int row) const;
    // The first and the last row in view (last < first: none).
    std::pair<int, int> rowsInView() const;
    // Scrolls so that `row` is whole in view (as little as it takes).
    void scrollToRow(int row);

    // Presses part `part` of `row` as a click does (nothing when it is no
    // button or is off).
    void press(int row, int part);
    int partNamed(int row, const QString& name) const;

    // The chosen row (-1: none yet) and the button the keyboard is on.
    int currentRow() const { return m_row; }
    int currentPart() const { return m_part; }
    // Makes `row` the chosen one (its first button, or `part`), in view.
    void setCurrentRow(int row) { setCurrent(row, -1); }
    void setCurrent(int row, int part);

    // The most the list grows to before it scrolls inside (0: all its rows).
    void setMaxVisibleHeight(int px);
    int contentHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool isSpinning() const;

    // PaintedItems: the parts of the rows in view.
    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

signals:
    void currentRowChanged(int row);
    // The rows moved in the viewport (scrolled, laid out again, resized).
    void rowsMoved();

protected:
    virtual int rowCount() const = 0;
    virtual int rowHeight(int row) const = 0;
    // The row's parts for a row `width` wide, in the row's coordinates.
    virtual QList<Part> partsOf(int row, int width) const = 0;
    // Paints `row` into `rect` (viewport coordinates).
    virtual void paintRow(QPainter& p, int row, const QRect& rect) = 0;
    virtual void pressed(int row, int part) = 0;
    virtual QString tipAt(int row, const QPoint& at) const;

    // Painted controls in the kit's looks (as PaintedRows paints them).
    void paintButton(QPainter& p, const QRect& rect, PGButton::Kind kind, const QString& symbol, const QString& text,
                     bool enabled, bool busy = false) const;
    // An icon-only button in the plain look (PGIcon's).
    void paintIconButton(QPainter& p, const QRect& rect, const QString& symbol, const QColor& tone, int px,
                         bool enabled = true) const;
    void paintSpinner(QPainter& p, const QRect& rect, const QColor& color) const;
    void setSpinning(bool on);
    // The rows' parts changed (a name, a button shown or gone) while their
    // heights did not: assistive technology reads them again.
    void partsChanged();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void layOut() const;
    void dirty();
    void updateRanges();
    int partAt(int row, const QPoint& p, bool pressableOnly) const;
    int firstPressable(int row) const;
    void moveTo(int row, int part);
    // The first item index of `row` among the items in view (-1: not in view).
    int itemStart(int row) const;
    // Keeps the rows in view where they are over a change of rows above.
    void rememberAnchor();
    // The first item index of each row in view (and one past the last
    // row's), worked out once per change of the rows, their parts or the view.
    const QList<int>& itemStarts() const;

    mutable QList<int> m_tops{0}; // rows() + 1 entries
    mutable bool m_dirty = false;
    int m_row = -1;
    int m_part = -1;
    int m_downRow = -1;
    int m_downPart = -1;
    int m_maxVisible = 480;
    // The first row in view and how far its top is above the viewport's.
    int m_anchorRow = 0;
    int m_anchorOffset = 0;
    bool m_settingScroll = false;
    mutable QList<int> m_starts;
    mutable int m_startsFirst = -1;
    mutable bool m_startsValid = false;
    QTimer* m_spin = nullptr;
    int m_spinStep = 0;
};
