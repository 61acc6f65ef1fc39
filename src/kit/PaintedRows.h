#pragma once

#include "kit/PaintedItems.h"

#include <QList>
#include <QWidget>

class QPainter;

// A list whose length the server decides, painted by one widget: rows of any
// height, drawn only where a paint asks. Each row lays out its parts (the
// row's line, its buttons, the lines it holds), which the mouse, the keyboard
// (Up and Down walk the rows, Left and Right a row's buttons, Return or Space
// presses the button the keyboard is on) and assistive technology (each part
// an item of kit/PaintedItems) reach through the same press().
// A subclass answers rowCount(), rowHeight(), partsOf() and paintRow(), runs
// pressed(), and calls reset() whenever its rows change.
class PaintedRows : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    struct Part {
        QRect rect; // in the row's coordinates
        QString name;
        QString description;
        QString tip; // the tooltip over the part
        QAccessible::Role role = QAccessible::ListItem;
        bool pressable = false; // a button: the mouse, the keyboard and assistive technology press it
    };

    explicit PaintedRows(QWidget* parent = nullptr);

    // The height a one-line label of `font` asks for: rows keep it so their
    // lines read as the labels laid out around them.
    static int labelHeight(const QFont& font);

    // Lays the rows out again from the subclass (count, heights, parts).
    void reset();
    // Repaints row `row` (its height and parts unchanged).
    void updateRow(int row);

    int rows() const { return int(m_tops.size()) - 1; }
    QRect rowRect(int row) const;
    int rowAt(int y) const;
    // The parts of `row` in this widget's coordinates.
    QList<Part> parts(int row) const;
    // Presses part `part` of `row` as a click does (nothing when the part is
    // not a button).
    void press(int row, int part);
    // The part named `name` in `row` (-1: none).
    int partNamed(int row, const QString& name) const;

    int currentRow() const { return m_row; }
    int currentPart() const { return m_part; }
    // Moves the keyboard to `row` (and its first button).
    void setCurrentRow(int row);
    // Moves the keyboard to button `part` of `row` (its first button when
    // `part` is none).
    void setCurrent(int row, int part);

    QSize sizeHint() const override;

    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

protected:
    virtual int rowCount() const = 0;
    virtual int rowHeight(int row) const = 0;
    // The row's parts for a row `width` wide; later parts lie over earlier ones.
    virtual QList<Part> partsOf(int row, int width) const = 0;
    // How many parts partsOf(row) gives, without building them.
    virtual int partCount(int row) const { return int(partsOf(row, width()).size()); }
    // Paints `row` into `rect` (this widget's coordinates).
    virtual void paintRow(QPainter& p, int row, const QRect& rect) = 0;
    virtual void pressed(int row, int part) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The topmost part of `row` under `p` (widget coordinates) that answers `want`.
    int partAt(int row, const QPoint& p, bool pressableOnly) const;
    int firstPressable(int row) const;
    void moveTo(int row, int part);

    QList<int> m_tops{0};      // rows() + 1 entries: each row's top, then the bottom
    QList<int> m_partStarts{0}; // rows() + 1 entries: each row's first item index
    int m_row = 0;
    int m_part = -1;
    int m_downRow = -1;
    int m_downPart = -1;
};
