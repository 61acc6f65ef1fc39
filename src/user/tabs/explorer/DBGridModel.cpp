/*
 * Serves one page of fields and rows to a Qt view. setContent swaps everything in a single reset,
 * and the other methods answer from what it stored. While rows can be edited, view column 0 is a
 * delete gutter and the fields start at column 1; columnOf and fieldAt make that shift, so a
 * change to the gutter must touch them, columnCount and the gutter tests in data and headerData
 * together.
 */
#include "user/tabs/explorer/DBGridModel.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

QString DBGridModel::displayText(const DBCell& cell)
{
    const QString text = cell.display();
    if (text.size() <= DisplayLimit)
        return text;
    // If the last kept unit, index 999, is the first half of a surrogate pair, cut drops to 999 so
    // that no half character is shown before the ellipsis.
    qsizetype cut = DisplayLimit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

void DBGridModel::setContent(const QStringList& fields, const QList<DBColumn>& columns, const QList<DBRow>& rows,
                             bool canEdit)
{
    // m_canEdit changes the column count as well, so it is set inside the reset; views drop their
    // old indexes before they ask again.
    beginResetModel();
    m_fields = fields;
    m_columns = columns;
    m_rows = rows;
    m_canEdit = canEdit;
    endResetModel();
}

int DBGridModel::columnOf(const QString& field) const
{
    const qsizetype i = m_fields.indexOf(field);
    if (i < 0)
        return -1;
    // With the gutter, the field at list position 2 is view column 3; without it, column 2.
    return int(i) + (m_canEdit ? 1 : 0);
}

QString DBGridModel::fieldAt(int column) const
{
    // The gutter gives i = -1, which the range test turns into an empty name.
    const int i = column - (m_canEdit ? 1 : 0);
    return i >= 0 && i < m_fields.size() ? m_fields.at(i) : QString();
}

DBCell DBGridModel::cellAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return DBCell::null();
    return cellOf(m_rows.at(row), fieldAt(column));
}

int DBGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size()) + (m_canEdit ? 1 : 0);
}

const DBColumn* DBGridModel::column(const QString& field) const
{
    // The pointer leads into m_columns and holds only until the next setContent.
    for (const DBColumn& c : m_columns)
        if (c.name == field)
            return &c;
    return nullptr;
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool gutter = m_canEdit && index.column() == 0;
    if (role == GutterRole)
        return gutter;
    // The gutter is answered before cellAt, so it never takes a cell's text, font or null mark.
    if (gutter) {
        if (role == Qt::ToolTipRole)
            return plainTip(QStringLiteral("Delete row"));
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Delete row");
        return {};
    }
    const DBCell cell = cellAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(cell);
    case Qt::AccessibleTextRole:
        return ShownText::spoken(displayText(cell));
    case NullRole:
        return cell.isNull();
    case CopyRole:
        return cell.copyText();
    case Qt::FontRole: {
        QFont f = PGFont::mono(11);
        f.setItalic(cell.isNull());
        return f;
    }
    case Qt::ForegroundRole:
        return cell.isNull() ? Theme::faint() : Theme::muted();
    default:
        return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const bool gutter = m_canEdit && section == 0;
    const QString field = fieldAt(section);
    const DBColumn* c = gutter ? nullptr : column(field);
    switch (role) {
    case Qt::DisplayRole:
        return gutter ? QString() : field;
    case Qt::AccessibleTextRole: {
        if (gutter)
            return QStringLiteral("Delete");
        // A key column "id" of type "integer" is told as "id, primary key, integer".
        QString text = field;
        if (c && c->primaryKey())
            text += QStringLiteral(", primary key");
        if (c && c->type)
            text += QStringLiteral(", ") + *c->type;
        return ShownText::spoken(text);
    }
    case TypeRole:
        return c && c->type ? *c->type : QString();
    case KeyRole:
        return c && c->primaryKey();
    case GutterRole:
        return gutter;
    default:
        return {};
    }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // editing goes through the explorer's own editor
}
