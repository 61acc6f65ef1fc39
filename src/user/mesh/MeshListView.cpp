/*
 * Sets up a table for the Mesh lists in one of two looks and decides what a press on a cell does.
 * The constructor does the styling and reads the model for it, so the model has to be there from
 * the start. Afterwards setWidths() sizes the columns and setActionColumn() gives a column its
 * action, which actionOf() looks up before it turns to the base class.
 */
#include "user/mesh/MeshListView.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/mesh/MeshTable.h"

#include <QHeaderView>

namespace {
// A Panel cell's text starts under its column's head.
constexpr int PanelInset = 10;
} // namespace

MeshListView::MeshListView(QAbstractItemModel* model, const QString& name, int rowHeight, int visibleRows,
                           QWidget* parent, Look look)
    : ActionTable(parent)
{
    // The panel look insets its pieces by the 10 px of its header padding; the other look gets its
    // 10 px from cellPadding below.
    setItemDelegate(new MeshPieceCells(this, look == Look::Panel ? PanelInset : 0));
    setModel(model);
    if (!name.isEmpty())
        ShownText::setAccessibleName(this, name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideRight);
    setRowMenus(true);
    setBottomGap(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A fixed width under 20 passed to setWidths() is raised to 20.
    h->setMinimumSectionSize(20);
    const QColor selection = Theme::alpha(Theme::text(), 0.06);
    if (look == Look::Panel) {
        h->setFont(PGFont::system(9.5, QFont::DemiBold));
        h->setFixedHeight(28);
        ActionTable::Look panel;
        panel.selection = selection;
        panel.selectionText = Theme::text();
        panel.headerText = Theme::faint();
        panel.headerLine = Theme::border();
        panel.headerPadding = QMargins(10, 0, 0, 0);
        applyLook(this, panel);
        Theme::setRole(viewport(), QPalette::Base, Theme::surface());
    } else {
        // The header is hidden when no column has a title. The titles are read once, here, so one
        // that the model gains later does not bring the header back.
        bool anyHead = false;
        for (int c = 0; c < model->columnCount(); ++c)
            anyHead = anyHead || !model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty();
        h->setVisible(anyHead);
        ActionTable::Look list;
        list.text = Theme::text();
        list.selection = selection;
        list.selectionText = Theme::text();
        list.cellPadding = QMargins(10, 0, 10, 0);
        list.rowLine = Theme::border();
        list.headerLine = Theme::border();
        list.headerPadding = QMargins(10, 6, 10, 6);
        applyLook(this, list);
    }
    setBaseRowHeight(rowHeight);
    setMaxVisibleRows(visibleRows);
    connect(this, &ActionTable::pressed, this, &MeshListView::cellAction);
}

void MeshListView::setWidths(const QList<int>& widths)
{
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < widths.size(); ++c) {
        // Zero stretches as well as a negative width: {-1, 120} gives the first column the
        // remaining room and the second a fixed 120. Columns beyond the end of `widths` keep the
        // mode they had.
        if (widths.at(c) <= 0) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(c, QHeaderView::Fixed);
            h->resizeSection(c, widths.at(c));
        }
    }
}

void MeshListView::setActionColumn(int column, Action action) { m_actions.insert(column, action); }

// The action set for a column holds for those of its cells that show something, so a copy cell
// without an address does nothing when pressed. Columns without a set action are left to
// ActionTable.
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
