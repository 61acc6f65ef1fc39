/*
 * Attaches a model directly to list, table, tree, header and combo box widgets and to view
 * subclasses, both from outside and from a subclass's own members.
 */
#include "kit/Held.h"
class Rows : public QListView {};
class Grid : public QTableView {
    explicit Grid(QAbstractItemModel* m) { setModel(m); }
};
void refused(QListView* list, QTableView* table, QTreeView* tree, QComboBox* box, Rows* rows, QAbstractItemModel* m)
{
    list->setModel(m);
    table->horizontalHeader()->setModel(m);
    tree->setModel(m);
    box->setModel(m);
    rows->setModel(m);
    auto* made = new Rows;
    made->setModel(m);
    this->setModel(m);
}
void Grid::reset(QAbstractItemModel* m) { QTableView::setModel(m); }
