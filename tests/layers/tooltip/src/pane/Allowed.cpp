// Every way a tooltip may be given outside the kit: all of them through
// plainTip, or the empty tip. A comment may name setToolTip(name) and
// Qt::ToolTipRole freely, and so may a string: "setToolTip(name)".
#include "kit/Tip.h"

void allowed(QWidget* w, QStandardItem* item, QTreeWidgetItem* tree, const QString& name, bool on)
{
    w->setToolTip(plainTip(name));
    w->setToolTip(plainTip(on ? name : QStringLiteral("Off")));
    w->setToolTip(QString());
    w->setToolTip({});
    tree->setToolTip(0, plainTip(name));
    item->setData(plainTip(name), Qt::ToolTipRole);
    QToolTip::showText(QPoint(), plainTip(name), w);
    const QString seen = item->data(Qt::ToolTipRole).toString();
    emit model->dataChanged(a, b, {Qt::DisplayRole, Qt::ToolTipRole});
}

QVariant Model::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ToolTipRole) {
        if (index.column() == 0)
            return {};
        return plainTip(name(index));
    }
    switch (role) {
    case Qt::DisplayRole:
        return name(index);
    case Qt::ToolTipRole:
        switch (index.column()) {
        case 0: return plainTip(name(index));
        default: return QVariant();
        }
    default:
        return {};
    }
}
