/*
 * Wraps the tooltip in plainTip for column 1 only; other columns return the bare name.
 */
#include "kit/Tip.h"
QVariant RoleModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::ToolTipRole:
        if (index.column() == 1)
            return plainTip(name(index));
        return name(index);
    default:
        return {};
    }
}
