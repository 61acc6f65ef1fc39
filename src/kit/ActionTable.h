#pragma once

#include "kit/PaintedItems.h"

#include <QColor>
#include <QMargins>
#include <QTableView>

// The table of a list whose length the server decides, with cells that act:
// no grid, no edit, rows of one height (or of their wrapped text), drawn by a
// TableCells delegate. A cell can be pressed (a button) or open a menu; a
// click, Return, Enter or Space on the current cell and assistive
// technology's Press action all run the same activate(). The menu key,
// Shift+F10 and a right click open the row's menu when the table has row
// menus: from the keyboard at the current row, from the mouse at the
// pointer. Home and End go to the first and the last row (as Ctrl+Home and
// Ctrl+End do), Page Up and Page Down a screenful. Ctrl+C copies the current cell: what the model gives it to copy
// (CopyRole), else its text.
//
// Each cell is an item for assistive technology (kit/PaintedItems) in a
// table of rows and columns under the column headers (the table and table
// cell interfaces): its name is the model's AccessibleTextRole as it is, else
// its text without the marks drawn before or after it (spoken()), its
// description the model's AccessibleDescriptionRole, and a cell that acts is
// a button with a Press action (a menu cell a menu button). In a table that
// keeps a chosen row, the other cells' SetFocus action makes them current.
//
// The table grows with its rows up to `maxVisibleRows`, its height taken from
// the real row heights, and scrolls inside beyond that; -1: it takes the
// height it is given and scrolls.
class ActionTable : public QTableView, public PaintedItems {
    Q_OBJECT
public:
    enum class Action { None, Press, Menu };
    // A model may say what a cell does (an int of Action); a subclass may
    // answer actionOf() instead.
    static constexpr int ActionRole = Qt::UserRole + 0x4B00;
    // A model may ask a cell's text to wrap (bool); the row then grows to it.
    static constexpr int WrapRole = Qt::UserRole + 0x4B01;
    // What Ctrl+C copies from a cell (a QString), where its text is not the
    // whole value it stands for: a cut slice of a long server text, or the
    // value with marks or lines joined to it (a dot, "Calls itself …"). It
    // is the whole value, the same text the cell's own copy control copies.
    // A cell that gives none copies its DisplayRole text.
    static constexpr int CopyRole = Qt::UserRole + 0x4B02;

    // How a table looks beyond its cells: its fill, the cells' text and
    // selection colours, the cells' padding and the hairline under each row,
    // and the header's sections (no fill and no edge but a hairline under
    // them, the text set in by their padding, the first section's start
    // apart). An invalid colour leaves that part as Qt draws it. Qt's header
    // sections and item boxes take a look only from the style sheet engine:
    // the sheet lives here alone.
    struct Look {
        QColor fill = Qt::transparent;
        QColor text;
        QColor selection;
        QColor selectionText;
        QMargins cellPadding;
        int cellGap = 0; // empty pixels after each cell
        QColor rowLine;
        QColor headerText;
        QColor headerLine;
        QMargins headerPadding;
        int firstHeaderPadLeft = -1; // -1: as the others
    };
    // Gives `view` (an ActionTable or any table of the kit's look) `look`.
    static void applyLook(QTableView* view, const Look& look);

    explicit ActionTable(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // Rows of `px` (the least when rows grow to their text).
    void setBaseRowHeight(int px);
    int rowHeightPx() const;
    // Cells whose model asks it (WrapRole) wrap their text, and their rows
    // grow to it: the rows the table's height is taken from and the rows in
    // view, measured as they come into view.
    void setWrapping(bool on);
    // Empty pixels under the last row, inside the table.
    void setBottomGap(int px);
    // At most this many rows in sight; more scroll inside the table. 0: as
    // tall as all its rows; -1: the table takes the height it is given.
    void setMaxVisibleRows(int rows);
    int maxVisibleRows() const { return m_maxVisible; }
    // Right click, the menu key and Shift+F10 ask a row's menu.
    void setRowMenus(bool on) { m_rowMenus = on; }
    // Fits the height to the rows (see above).
    void fitHeight();

    // What activating `index` does.
    virtual Action actionOf(const QModelIndex& index) const;
    // Runs what a click on `index` runs: pressed() for a button cell,
    // menuRequested() at the cell for a menu cell, nothing for the others.
    void activate(const QModelIndex& index);
    // Where a menu for `index` opens when it is not the pointer that asks.
    QPoint menuPoint(const QModelIndex& index) const;

    // A cell's text as it is read: on one line, without the marks the app
    // draws before or after the text (a state dot, a button's tick, a house
    // for a device: glyphs standing apart at its start or end). Everything
    // else, the glyphs and spaces of a server's text among them, stays.
    static QString spoken(const QString& text);
    // The name a cell is read by: the model's AccessibleTextRole as it is
    // (on one line), else spoken() of its text.
    static QString cellName(const QModelIndex& index);

    // The item assistive technology has for the cell at `index`.
    QAccessibleInterface* cellInterface(const QModelIndex& index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Rows that grow to their text are measured around `index` first, so it
    // lands whole where `hint` puts it.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;
    Table paintedTable() const override;
    QList<int> paintedSelectedRows() const override;
    bool paintedSelectRow(int row) override;

signals:
    // A button cell was pressed.
    void pressed(const QModelIndex& index);
    // A row's menu is asked: at a menu cell, or by a right click or the menu
    // key; `globalPos` is where it opens.
    void menuRequested(const QModelIndex& index, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int headerItems() const;
    void fitRows();
    // Grows row `r` to its wrapped cells (WrapRole).
    void fitRow(int r);
    void askMenu(const QModelIndex& index, const QPoint& globalPos);

    int m_maxVisible = 0;
    bool m_rowMenus = false;
    bool m_wraps = false;
    int m_bottomGap = 0;
};
