#include "user/mesh/MeshListView.h"

#include "kit/PGFont.h"
#include "kit/TableCells.h"
#include "kit/Theme.h"

#include <QHeaderView>

namespace {
// A Panel cell's text starts under its column's head.
constexpr int PanelInset = 10;
} // namespace

MeshListView::MeshListView(QAbstractItemModel* model, const QString& name, int rowHeight, int visibleRows,
                           QWidget* parent, Look look)
    : ActionTable(parent)
{
    setItemDelegate(new TableCells(this, look == Look::Panel ? PanelInset : 0));
    setModel(model);
    if (!name.isEmpty())
        setAccessibleName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideRight);
    setRowMenus(true);
    setBottomGap(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setMinimumSectionSize(20);
    const QString selection = Theme::alpha(Theme::text(), 0.06).name(QColor::HexArgb);
    if (look == Look::Panel) {
        h->setFont(PGFont::system(9.5, QFont::DemiBold));
        h->setFixedHeight(28);
        setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; selection-background-color: %3;"
                                     " selection-color: %4; }"
                                     "QHeaderView::section { background: transparent; color: %1; border: none;"
                                     " border-bottom: 1px solid %2; padding-left: 10px; }")
                          .arg(Theme::faint().name(), Theme::border().name(), selection, Theme::text().name()));
        Theme::setRole(viewport(), QPalette::Base, Theme::surface());
    } else {
        bool anyHead = false;
        for (int c = 0; c < model->columnCount(); ++c)
            anyHead = anyHead || !model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty();
        h->setVisible(anyHead);
        setStyleSheet(QStringLiteral("QTableView { background: transparent; color: %1; selection-background-color: %2; "
                                     "selection-color: %1; } QTableView::item { padding: 0 10px; border-bottom: 1px solid %3; } "
                                     "QHeaderView::section { background: transparent; border: none; border-bottom: 1px solid %3; "
                                     "padding: 6px 10px; }")
                          .arg(Theme::text().name(), selection, Theme::border().name()));
    }
    setBaseRowHeight(rowHeight);
    setMaxVisibleRows(visibleRows);
    connect(this, &ActionTable::pressed, this, &MeshListView::cellAction);
}

void MeshListView::setWidths(const QList<int>& widths)
{
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < widths.size(); ++c) {
        if (widths.at(c) <= 0) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(c, QHeaderView::Fixed);
            h->resizeSection(c, widths.at(c));
        }
    }
}

void MeshListView::setActionColumn(int column, Action action) { m_actions.insert(column, action); }

ActionTable::Action MeshListView::actionOf(const QModelIndex& index) const
{
    const auto it = m_actions.constFind(index.column());
    if (it != m_actions.constEnd())
        // A cell that shows nothing (no text, no symbol) does nothing.
        return index.data(Qt::DisplayRole).toString().isEmpty() && !index.data(Qt::DecorationRole).isValid()
                   ? Action::None
                   : *it;
    return ActionTable::actionOf(index);
}
