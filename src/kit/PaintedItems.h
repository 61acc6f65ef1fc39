#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// The items a widget paints itself (cards on the canvas, rows of a list drawn
// by a delegate), told to assistive technology as children of the widget:
// each has a role, a name, a description, a rectangle and actions, and runs
// its actions through the same code the mouse and the keyboard use.
class PaintedItems {
public:
    struct Item {
        QAccessible::Role role = QAccessible::ListItem;
        QString name;
        QString description;
        QRect rect;          // in the widget's coordinates
        QStringList actions; // QAccessibleActionInterface names (pressAction(), showMenuAction()...)
        bool focused = false; // the item the keyboard is on
        bool checkable = false;
        bool checked = false;
        bool enabled = true; // a control that cannot be used now is reported disabled
    };

    // Items that are the cells of a table: `headers` (0, or one per column)
    // column headers come first, then the cells row by row. Assistive
    // technology then has the table's rows, columns and headers, and each
    // cell its row, its column and its column's header.
    struct Table {
        int rows = 0;
        int columns = 0;
        bool headers = false;
    };

    virtual ~PaintedItems() = default;
    virtual int paintedCount() const = 0;
    virtual Item paintedItem(int index) const = 0;
    virtual void paintedAction(int index, const QString& action) = 0;
    // For items exposed with the role QAccessible::Table: its shape.
    virtual Table paintedTable() const { return {}; }
    // The table's selected rows, and a row made the chosen one (false when
    // the table keeps none).
    virtual QList<int> paintedSelectedRows() const { return {}; }
    virtual bool paintedSelectRow(int row)
    {
        Q_UNUSED(row);
        return false;
    }

    // Tells assistive technology about `widget`'s painted items from now on;
    // `items` must live as long as the widget (usually it is the widget).
    static void expose(QWidget* widget, PaintedItems* items, QAccessible::Role role);
    // The keyboard moved to item `index` of `widget`.
    static void focusMoved(QWidget* widget, int index);
    // The items of `widget` changed (count, names, places).
    static void itemsChanged(QWidget* widget);
    // The accessible interface of item `index` of `widget` (none when out of range).
    static QAccessibleInterface* itemInterface(QWidget* widget, int index);
};
