#include "kit/PaintedItems.h"

#include "kit/ShownText.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

struct Exposed {
    PaintedItems* items;
    QAccessible::Role role;
};

QHash<const QObject*, Exposed>& registry()
{
    static QHash<const QObject*, Exposed> r;
    return r;
}

PaintedItems* itemsOf(const QObject* o)
{
    const auto it = registry().constFind(o);
    return it == registry().constEnd() ? nullptr : it->items;
}

// One painted item. It asks the widget's items afresh on every question, so
// it never holds a stale name or place.
class ItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemInterface(QWidget* widget, int index) : m_widget(widget), m_index(index) {}

    bool isValid() const override
    {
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
        s.focused = it.focused && m_widget->hasFocus();
        s.invisible = !m_widget->isVisible() || !QRect(QPoint(0, 0), m_widget->size()).intersects(it.rect);
        s.checkable = it.checkable;
        s.checked = it.checked;
        s.disabled = !it.enabled;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return isValid() ? item().actions : QStringList(); }
    void doAction(const QString& name) override
    {
        if (isValid() && item().actions.contains(name))
            itemsOf(m_widget)->paintedAction(m_index, name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PaintedItems::Item item() const { return itemsOf(m_widget)->paintedItem(m_index); }

    QPointer<QWidget> m_widget;
    int m_index;
};

// The widget: its child widgets first, then its painted items.
class WidgetInterface : public QAccessibleWidget {
public:
    WidgetInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    ~WidgetInterface() override
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + count(); }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        return item(index - widgets);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (QAccessible::accessibleInterface(m_items.at(i)) == child)
                return i < count() ? QAccessibleWidget::childCount() + i : -1;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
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

QAccessibleInterface* factory(const QString&, QObject* o)
{
    const auto it = registry().constFind(o);
    if (it == registry().constEnd() || !o->isWidgetType())
        return nullptr;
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
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    registry().insert(widget, {items, role});
    QObject::connect(widget, &QObject::destroyed, [widget] { registry().remove(widget); });
}

void PaintedItems::focusMoved(QWidget* widget, int index)
{
    if (!QAccessible::isActive() || !widget->hasFocus())
        return;
    WidgetInterface* iface = widgetInterface(widget);
    if (!iface || !iface->item(index))
        return;
    QAccessibleEvent ev(widget, QAccessible::Focus);
    ev.setChild(iface->itemOffset() + index);
    QAccessible::updateAccessibility(&ev);
}

void PaintedItems::itemsChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent ev(widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&ev);
}

QAccessibleInterface* PaintedItems::itemInterface(QWidget* widget, int index)
{
    WidgetInterface* iface = widgetInterface(widget);
    return iface ? iface->item(index) : nullptr;
}
