#pragma once

#include "core/database/DBCloneRules.h"
#include "core/records/database/DBAnonColumn.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The columns of the clone form's picker as a table model: the column's
// name ("table." then the column), its type, and its anonymisation
// strategy, which the third column edits (a generated column has none).
// The strategies live in the rules it is given; the filter picks the rows.
// Its texts are whole: the view takes them through HeldItems, and the
// delegate paints the names' slices.
class DBCloneColumns : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Type, Strategy, ColumnCount };
    static constexpr int TableRole = Qt::UserRole + 1;  // the table name
    static constexpr int ColumnRole = Qt::UserRole + 2; // the column name
    static constexpr int PickedRole = Qt::UserRole + 3; // the column has a strategy
    static constexpr int ValueRole = Qt::UserRole + 4;  // the strategy's value ("" for Keep)

    DBCloneColumns(DBCloneRules* rules, QObject* parent = nullptr);

    void setColumns(const QList<DBAnonColumn>& columns);
    void setFilter(const QString& query);
    const QList<DBAnonColumn>& shown() const { return m_shown; }
    const DBAnonColumn& columnAt(int row) const { return m_shown.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The label of a strategy value ("Keep" for the empty one; a value no
    // strategy has is shown as it is).
    static QString label(const QString& value);

signals:
    void rulesChanged();

private:
    void refilter();

    DBCloneRules* m_rules;
    QList<DBAnonColumn> m_all;
    QList<DBAnonColumn> m_shown;
    QString m_query;
};

// Draws the name column in two tones and edits the strategy with a menu of
// the strategies the column is offered.
class DBCloneColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
