#include "kit/HeldItems.h"

#include "kit/ShownText.h"

#include <QAbstractItemView>

namespace {

// A role's value as the view holds it: a text cut to its slice, anything
// else as it is.
QVariant heldItemsValue(const QVariant& value, int role)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleDescriptionRole:
        return ShownText::held(text);
    case Qt::AccessibleTextRole:
        return ShownText::spoken(text);
    default:
        return value;
    }
}

} // namespace

HeldItems::HeldItems(QObject* parent) : QIdentityProxyModel(parent) {}

HeldItems* HeldItems::show(QAbstractItemView* view, QAbstractItemModel* model)
{
    auto* held = new HeldItems(view);
    held->setSourceModel(model);
    view->setModel(held);
    return held;
}

QVariant HeldItems::data(const QModelIndex& index, int role) const
{
    if (role == Qt::AccessibleTextRole) {
        // The item is read by its own accessible text, else by what it
        // shows: either way by a slice.
        const QVariant own = QIdentityProxyModel::data(index, Qt::AccessibleTextRole);
        if (!own.toString().isEmpty())
            return heldItemsValue(own, role);
        const QVariant shown = QIdentityProxyModel::data(index, Qt::DisplayRole);
        return shown.typeId() == QMetaType::QString ? heldItemsValue(shown, role) : own;
    }
    return heldItemsValue(QIdentityProxyModel::data(index, role), role);
}

QVariant HeldItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    return heldItemsValue(QIdentityProxyModel::headerData(section, orientation, role), role);
}
