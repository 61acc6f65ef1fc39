#pragma once

#include <QIdentityProxyModel>

class QAbstractItemView;

// A model's items as a Qt item view shows them. Qt's delegates lay out the
// whole of an item's text to measure and elide it, a header the whole of a
// section's title, and assistive technology reads an item by its whole
// AccessibleTextRole (or DisplayRole) text: a file name or a code of
// megabytes would hold the window for seconds at every paint and every
// read. Set between a model and its view, HeldItems gives the view each
// text's held slice (ShownText::held: the first and the last thousand
// characters), its accessible name the spoken slice and its description
// the held one; every other role, and the model itself, keep the whole
// text, so what copies, chooses, compares or sends reads the model.
//
// The view's indexes are this model's: rows and columns are the model's,
// and an index is the model's through mapToSource(). A delegate that paints
// from its own model's records slices what it draws itself (ShownText).
class HeldItems : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit HeldItems(QObject* parent = nullptr);

    // Gives `view` the items of `model` through a HeldItems owned by the
    // view: the one way outside the kit to set an item view's model (the
    // kit's tables, ActionTable, hold their slices in their own cells).
    static HeldItems* show(QAbstractItemView* view, QAbstractItemModel* model);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};
