#include "user/mesh/MeshTable.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"

#include <QHeaderView>
#include <QScrollBar>

MeshRowsModel::MeshRowsModel(QStringList heads, QObject* parent) : QAbstractTableModel(parent), m_heads(std::move(heads)) {}

void MeshRowsModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString MeshRowsModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return QString();
    return m_rows.at(row).at(column).text;
}

int MeshRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int MeshRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_heads.size()); }

QVariant MeshRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_rows.at(index.row()).size())
        return {};
    const Cell& c = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::AccessibleTextRole:
        return c.spoken.isEmpty() ? c.text : c.spoken;
    case Qt::AccessibleDescriptionRole:
        return c.description.isEmpty() ? QVariant() : QVariant(c.description);
    case Qt::ToolTipRole:
        if (c.tip.isEmpty())
            return {};
        return plainTip(c.tip);
    case ActionTable::ActionRole:
        return int(c.menu ? ActionTable::Action::Menu : c.pressable ? ActionTable::Action::Press : ActionTable::Action::None);
    case ActionTable::WrapRole:
        return c.wrap;
    case Qt::ForegroundRole:
        return c.color.isValid() ? c.color : Theme::text();
    case Qt::BackgroundRole:
        return c.fill ? QVariant(*c.fill) : QVariant();
    case Qt::FontRole: {
        QFont f = c.mono ? PGFont::mono(c.size) : PGFont::system(c.size, c.bold ? QFont::DemiBold : QFont::Normal);
        f.setStrikeOut(c.strike);
        return f;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant MeshRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_heads.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_heads.at(section).toUpper();
    if (role == Qt::FontRole) {
        QFont f = PGFont::system(9.5, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        return f;
    }
    if (role == Qt::ForegroundRole)
        return Theme::faint();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags MeshRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

MeshTable::MeshTable(QStringList heads, QList<int> widths, QWidget* parent)
    : MeshListView(new MeshRowsModel(heads), QString(), 30, 400, parent, Look::Rows),
      m_model(static_cast<MeshRowsModel*>(model()))
{
    m_model->setParent(this);
    setWidths(widths.mid(0, heads.size()));
    setWrapping(true);
    connect(this, &MeshListView::cellAction, this, [this](const QModelIndex& i) { emit pressed(i.row(), i.column()); });
}

void MeshTable::setRows(QList<MeshRowsModel::Row> rows)
{
    m_model->setRows(std::move(rows)); // the view fits itself to the reset
}

QSize MeshTable::sizeHint() const { return {400, height()}; }
QSize MeshTable::minimumSizeHint() const { return {120, height()}; }
