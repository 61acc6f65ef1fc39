/*
 * Lets the tooltip role share a branch with another role, so both return the bare name.
 */
#include "kit/Tip.h"
QVariant SharedModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return name(index);
    }
    if (role == Qt::ToolTipRole || role == Qt::WhatsThisRole)
        return name(index);
    return {};
}
