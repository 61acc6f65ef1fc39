#pragma once

#include "kit/PaintedItems.h"
#include "kit/controls/PGButton.h"

#include <QList>
#include <QWidget>

class QPainter;
class QTimer;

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
        bool enabled = true;    // a button that cannot be pressed now: drawn dimmed, reported disabled
        bool checkable = false; // a switch or an open/closed toggle: pressing toggles it
        bool checked = false;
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
    // The first row at or after `from` that has a part named `name` (-1: none).
    int rowNamed(const QString& name, int from = 0) const;
    // The part named `name` in the first row at or after `from` that has one,
    // as {row, part} ({-1, -1}: none).
    std::pair<int, int> find(const QString& name, int from = 0) const;
    // The part at {row, part} (an empty part when there is none).
    Part part(std::pair<int, int> at) const;
    // Presses the part found by find().
    void press(std::pair<int, int> at) { press(at.first, at.second); }

    int currentRow() const { return m_row; }
    int currentPart() const { return m_part; }
    // Moves the keyboard to `row` (and its first button).
    void setCurrentRow(int row);
    // Moves the keyboard to button `part` of `row` (its first button when
    // `part` is none).
    void setCurrent(int row, int part);

    QSize sizeHint() const override;
    // Painted spinners turn (some row is busy).
    bool isSpinning() const;
    // The size of a painted button (paintButton()).
    static QSize buttonSize(PGButton::Kind kind, const QString& symbol, const QString& text);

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
    // The tooltip over `at` (widget coordinates) in `row`: the topmost part's
    // tip by default.
    virtual QString tipAt(int row, const QPoint& at) const;

    // Painted controls in the kit's looks. A busy button shows the kit's
    // small spinner in place of its symbol; it turns while setSpinning() is on.
    void paintButton(QPainter& p, const QRect& rect, PGButton::Kind kind, const QString& symbol, const QString& text,
                     bool enabled, bool busy = false) const;
    void paintSymbol(QPainter& p, const QRect& rect, const QString& symbol, const QColor& color, int px) const;
    void paintSpinner(QPainter& p, const QRect& rect, const QColor& color) const;
    // Turns the painted spinners while on (a subclass sets it from its rows).
    void setSpinning(bool on);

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

    // Moves the cursor to the hand over a part that can be pressed.
    void hoverAt(const QPoint& at);

    QList<int> m_tops{0};      // rows() + 1 entries: each row's top, then the bottom
    QList<int> m_partStarts{0}; // rows() + 1 entries: each row's first item index
    int m_row = 0;
    int m_part = -1;
    int m_downRow = -1;
    int m_downPart = -1;
    QTimer* m_spin = nullptr;
    int m_spinStep = 0;
};
