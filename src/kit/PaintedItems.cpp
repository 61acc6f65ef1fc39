/*
 * Gives assistive technology an accessible child for each thing a widget paints itself. expose()
 * enters the widget in a registry; when Qt needs an interface for that widget it calls factory(),
 * which looks the entry up and builds a plain or a table interface. That interface makes item
 * interfaces on demand, and these keep just the widget and an index, going back through the
 * registry for names, places and states. focusMoved() and itemsChanged() send the events that tell
 * a reader to look again.
 */
#include "kit/PaintedItems.h"

#include "kit/ShownText.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

// The items pointer is borrowed: the object behind it must stay valid as long as the widget is
// registered. The role also decides which interface factory() builds.
struct Exposed {
    PaintedItems* items;
    QAccessible::Role role;
};

QHash<const QObject*, Exposed>& registry()
{
    // Made on first use, so it exists whenever the first widget is exposed, whatever the order in
    // which static objects are set up.
    static QHash<const QObject*, Exposed> r;
    return r;
}

PaintedItems* itemsOf(const QObject* o)
{
    const auto it = registry().constFind(o);
    return it == registry().constEnd() ? nullptr : it->items;
}

// Where item `index` sits in a table of `t`: its row and column, or none for
// a column header (and for an item out of the table).
std::optional<std::pair<int, int>> tableCellOf(const PaintedItems::Table& t, int index)
{
    // Header cells come first, then the cells row by row. With headers and 3 columns, index 7 is
    // cell 4, which is row 1, column 1; indexes 0 to 2 go negative and count as headers.
    const int cell = index - (t.headers ? t.columns : 0);
    if (t.columns <= 0 || cell < 0 || cell >= t.rows * t.columns)
        return std::nullopt;
    return std::pair{cell / t.columns, cell % t.columns};
}

// The table `o` exposes its items as, if it does.
std::optional<PaintedItems::Table> tableOf(const QObject* o)
{
    const auto it = registry().constFind(o);
    if (it == registry().constEnd() || it->role != QAccessible::Table)
        return std::nullopt;
    return it->items->paintedTable();
}

// One painted item. It asks the widget's items afresh on every question, so
// it never holds a stale name or place.
class ItemInterface : public QAccessibleInterface,
                      public QAccessibleActionInterface,
                      public QAccessibleTableCellInterface {
public:
    ItemInterface(QWidget* widget, int index) : m_widget(widget), m_index(index) {}

    bool isValid() const override
    {
        // The widget pointer turns null when the widget dies, and the index can fall past the end
        // when the items shrink. Either makes this interface invalid, but it becomes valid again
        // if the items grow back.
        const PaintedItems* items = m_widget ? itemsOf(m_widget) : nullptr;
        return items && m_index < items->paintedCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_widget); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        // A screen reader reads a bounded slice, as a row shows one.
        const PaintedItems::Item it = item();
        switch (t) {
        case QAccessible::Name:
            return ShownText::spoken(it.name);
        case QAccessible::Description:
            return ShownText::spoken(it.description);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = item().rect;
        // The item's rectangle is in widget coordinates, while accessibility clients expect screen
        // coordinates.
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return isValid() ? item().role : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const PaintedItems::Item it = item();
        s.focusable = true;
        // The item's own flag only marks the current item; it has the focus only while its widget
        // does.
        s.focused = it.focused && m_widget->hasFocus();
        s.invisible = !m_widget->isVisible() || !QRect(QPoint(0, 0), m_widget->size()).intersects(it.rect);
        s.checkable = it.checkable;
        s.checked = it.checked;
        s.disabled = !it.enabled;
        if (cell())
            s.selected = isSelected();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        // A column header, or an item of a widget that is no table, gets null here, so clients do
        // not ask it for a row and column.
        if (t == QAccessible::TableCellInterface && cell())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return isValid() ? item().actions : QStringList(); }
    void doAction(const QString& name) override
    {
        // The name is checked against the actions the item offers at this moment, so one it no
        // longer offers does nothing.
        if (isValid() && item().actions.contains(name))
            itemsOf(m_widget)->paintedAction(m_index, name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleTableCellInterface (for the cells of a table)
    bool isSelected() const override
    {
        const auto at = cell();
        // Selection is kept by row, so every cell of a selected row reports itself as selected.
        return at && itemsOf(m_widget)->paintedSelectedRows().contains(at->first);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        const auto at = cell();
        return at ? at->second : -1;
    }
    int rowIndex() const override
    {
        const auto at = cell();
        return at ? at->first : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Call only after isValid() held: this goes through the registry without a null check, and the
    // index must be in range.
    PaintedItems::Item item() const { return itemsOf(m_widget)->paintedItem(m_index); }
    // The row and column of this item in its widget's table; none when the
    // widget is no table or this is a column header.
    std::optional<std::pair<int, int>> cell() const
    {
        if (!isValid())
            return std::nullopt;
        const auto t = tableOf(m_widget);
        return t ? tableCellOf(*t, m_index) : std::nullopt;
    }

    QPointer<QWidget> m_widget;
    int m_index;
};

// The widget: its child widgets first, then its painted items.
class WidgetInterface : public QAccessibleWidget {
public:
    WidgetInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    ~WidgetInterface() override
    {
        // The item interfaces were registered with Qt, which keeps them until told otherwise.
        // Without this they would outlive the widget's interface.
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + count(); }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        // Indexes below the number of child widgets belong to the base class; the rest are shifted
        // down to painted items. With 2 child widgets, child 5 is item 3.
        if (index < widgets)
            return QAccessibleWidget::child(index);
        return item(index - widgets);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Interfaces made for a longer list are kept after it shrinks, so one that is found but
        // lies past the current count answers -1.
        for (int i = 0; i < m_items.size(); ++i)
            if (QAccessible::accessibleInterface(m_items.at(i)) == child)
                return i < count() ? QAccessibleWidget::childCount() + i : -1;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Real child widgets win over painted items at the same point.
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y))
            return w;
        const PaintedItems* items = itemsOf(object());
        if (!items)
            return nullptr;
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = items->paintedCount() - 1; i >= 0; --i) // the topmost first
            if (items->paintedItem(i).rect.contains(local))
                return item(i);
        return nullptr;
    }

    QAccessibleInterface* item(int index) const
    {
        if (index < 0 || index >= count())
            return nullptr;
        // The list is filled without gaps, so a position in it equals the item's index: asking for
        // item 4 first makes items 0 to 4. Interfaces are reused from then on, which keeps an
        // item's identity stable between questions.
        while (m_items.size() <= index)
            m_items.append(QAccessible::registerAccessibleInterface(new ItemInterface(widget(), int(m_items.size()))));
        return QAccessible::accessibleInterface(m_items.at(index));
    }
    int itemOffset() const { return QAccessibleWidget::childCount(); }

private:
    int count() const
    {
        const PaintedItems* items = itemsOf(object());
        return items ? items->paintedCount() : 0;
    }
    mutable QList<QAccessible::Id> m_items;
};

// A widget whose items are the cells of a table: the table's rows, columns
// and column headers, as Qt's own table views tell them.
class TableInterface : public WidgetInterface, public QAccessibleTableInterface {
public:
    explicit TableInterface(QWidget* w) : WidgetInterface(w, QAccessible::Table) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return WidgetInterface::interface_cast(t);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const PaintedItems::Table t = shape();
        if (row < 0 || column < 0 || row >= t.rows || column >= t.columns)
            return nullptr;
        // The reverse of tableCellOf(): with headers and 3 columns, row 1, column 1 is item 3 + 3
        // + 1 = 7.
        return item((t.headers ? t.columns : 0) + row * t.columns + column);
    }
    int selectedCellCount() const override { return selectedRowCount() * shape().columns; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> out;
        const int columns = shape().columns;
        for (int row : selectedRows())
            for (int c = 0; c < columns; ++c)
                if (QAccessibleInterface* i = cellAt(row, c))
                    out << i;
        return out;
    }
    QString columnDescription(int column) const override
    {
        const PaintedItems::Table t = shape();
        // Headers are the first items, so a column's number is also the index of its header.
        QAccessibleInterface* head = t.headers && column >= 0 && column < t.columns ? item(column) : nullptr;
        return head ? head->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int rowCount() const override { return shape().rows; }
    int columnCount() const override { return shape().columns; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        const PaintedItems* items = itemsOf(object());
        return items ? items->paintedSelectedRows() : QList<int>();
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override
    {
        PaintedItems* items = itemsOf(object());
        // The row is checked against the current table before the widget is asked, and the
        // widget's answer tells whether the selection took place.
        return items && row >= 0 && row < shape().rows && items->paintedSelectRow(row);
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells are asked afresh on every question: nothing to follow.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    PaintedItems::Table shape() const { return tableOf(object()).value_or(PaintedItems::Table{}); }
};

QList<QAccessibleInterface*> ItemInterface::columnHeaderCells() const
{
    const auto at = cell();
    const auto t = tableOf(m_widget);
    if (!at || !t || !t->headers)
        return {};
    // Another factory may have supplied the widget's interface, in which case the cast gives null
    // and no header is reported.
    auto* table = dynamic_cast<WidgetInterface*>(QAccessible::queryAccessibleInterface(m_widget));
    QAccessibleInterface* head = table ? table->item(at->second) : nullptr;
    return head ? QList<QAccessibleInterface*>{head} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* factory(const QString&, QObject* o)
{
    const auto it = registry().constFind(o);
    // Null tells Qt that this factory does not handle the object, so it goes on to its other ways
    // of making an interface.
    if (it == registry().constEnd() || !o->isWidgetType())
        return nullptr;
    if (it->role == QAccessible::Table)
        return new TableInterface(static_cast<QWidget*>(o));
    return new WidgetInterface(static_cast<QWidget*>(o), it->role);
}

WidgetInterface* widgetInterface(QWidget* w)
{
    if (!w || !registry().contains(w))
        return nullptr;
    return dynamic_cast<WidgetInterface*>(QAccessible::queryAccessibleInterface(w));
}

} // namespace

void PaintedItems::expose(QWidget* widget, PaintedItems* items, QAccessible::Role role)
{
    // A static initialiser runs once, so the factory is installed a single time however many
    // widgets are exposed.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // Exposing the same widget again replaces its entry. An interface Qt has already made keeps
    // the role it was built with.
    registry().insert(widget, {items, role});
    // By the time this signal comes the widget is partly destroyed, so the pointer serves only as
    // a key. Removing the entry also keeps a later object at the same address from inheriting it.
    QObject::connect(widget, &QObject::destroyed, [widget] { registry().remove(widget); });
}

void PaintedItems::focusMoved(QWidget* widget, int index)
{
    if (!QAccessible::isActive() || !widget->hasFocus())
        return;
    WidgetInterface* iface = widgetInterface(widget);
    // Asking for the item both checks the index against the current count and creates the
    // interface the event is about to refer to.
    if (!iface || !iface->item(index))
        return;
    QAccessibleEvent ev(widget, QAccessible::Focus);
    // The event counts children as child() does, widgets first: with 2 child widgets, item 3 is
    // announced as child 5.
    ev.setChild(iface->itemOffset() + index);
    QAccessible::updateAccessibility(&ev);
}

void PaintedItems::itemsChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    // A reorder event is sent on the widget itself, so clients fetch its children again instead of
    // relying on what they read before.
    QAccessibleEvent ev(widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&ev);
}

QAccessibleInterface* PaintedItems::itemInterface(QWidget* widget, int index)
{
    WidgetInterface* iface = widgetInterface(widget);
    return iface ? iface->item(index) : nullptr;
}
