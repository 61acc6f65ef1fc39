/*
 * Presents the clone form's columns as a filtered table, and draws and edits its cells. Row
 * numbers refer to the filtered list, which is rebuilt from the full one whenever the columns or
 * the query change. The chosen strategies live in the shared rules object, so the model reads them
 * afresh for each request and a choice outlasts a change of filter. An edit runs from the combo
 * box through the delegate into setData(), which stores it in the rules and then tells the views
 * and the form's listeners.
 */
#include "user/tabs/dbbackups/DBCloneColumns.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QPainter>

DBCloneColumns::DBCloneColumns(DBCloneRules* rules, QObject* parent) : QAbstractTableModel(parent), m_rules(rules) {}

void DBCloneColumns::setColumns(const QList<DBAnonColumn>& columns)
{
    m_all = columns;
    refilter();
}

void DBCloneColumns::setFilter(const QString& query)
{
    m_query = query;
    refilter();
}

void DBCloneColumns::refilter()
{
    // A reset rather than row inserts and removals, because after a new query any row number may
    // stand for another column.
    beginResetModel();
    m_shown = DBCloneRules::shown(m_all, m_query);
    endResetModel();
}

int DBCloneColumns::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }
int DBCloneColumns::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString DBCloneColumns::label(const QString& value)
{
    // Labels are looked up among the strategies offered to a made-up text-like column. A value
    // missing from those comes back unchanged.
    DBAnonColumn text;
    text.textLike = true;
    for (const DBCloneRules::Strategy& s : DBCloneRules::offered(text))
        if (s.value == value)
            return s.label;
    return value;
}

QVariant DBCloneColumns::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const DBAnonColumn& c = m_shown.at(index.row());
    // An empty rule means that no strategy is chosen: the name is then muted, the background unset
    // and PickedRole false.
    const QString rule = m_rules->strategy(c.table, c.column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (index.column() == Name)
            return c.key();
        if (index.column() == Type)
            return c.type.value_or(QString());
        // A generated column reads "generated" even if the rules hold a strategy for it.
        return c.isGenerated() ? QStringLiteral("generated") : label(rule);
    case Qt::ToolTipRole:
        if (index.column() == Strategy && c.isGenerated())
            return plainTip(QStringLiteral("Computed from other columns; anonymise those instead"));
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == Name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return index.column() == Name ? (rule.isEmpty() ? Theme::muted() : Theme::text()) : Theme::faint();
    case Qt::BackgroundRole:
        // The invalid variant tells the delegate to leave the row unfilled.
        return rule.isEmpty() ? QVariant() : QVariant(Theme::alpha(Theme::raised(), 0.5));
    case TableRole:
        return c.table;
    case ColumnRole:
        return c.column;
    case PickedRole:
        return !rule.isEmpty();
    case ValueRole:
        return rule;
    default:
        return {};
    }
}

bool DBCloneColumns::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Strategy || role != Qt::EditRole || index.row() >= m_shown.size())
        return false;
    const DBAnonColumn& c = m_shown.at(index.row());
    // flags() already withholds editing here, but setData() can be called without asking it.
    if (c.isGenerated())
        return false;
    // Stored before the signals go out, since a view that reacts to them reads the rule back
    // through data().
    m_rules->set(c.table, c.column, value.toString());
    // The whole row is announced, not just the edited cell, because the rule also decides the
    // name's colour and the row's background.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit rulesChanged();
    return true;
}

Qt::ItemFlags DBCloneColumns::flags(const QModelIndex& index) const
{
    // Cells outside the strategy column, and those of generated columns, stay enabled but can be
    // neither selected nor edited.
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.isValid() && index.column() == Strategy && index.row() < m_shown.size()
        && !m_shown.at(index.row()).isGenerated())
        f |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    return f;
}

void DBCloneColumnDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    const QVariant bg = index.data(Qt::BackgroundRole);
    if (bg.isValid())
        p->fillRect(option.rect, bg.value<QColor>());
    // The outer edges of the table get 10 px and the inner ones 4, so a name cell 200 wide leaves
    // 186 for its text.
    const QRect r = option.rect.adjusted(index.column() == DBCloneColumns::Name ? 10 : 4, 0,
                                         index.column() == DBCloneColumns::Strategy ? -10 : -4, 0);
    if (index.column() == DBCloneColumns::Name) {
        const QFont font = PGFont::mono(11);
        p->setFont(font);
        const QFontMetrics fm(font);
        const QString table = index.data(DBCloneColumns::TableRole).toString() + QLatin1Char('.');
        const QString column = index.data(DBCloneColumns::ColumnRole).toString();
        const QString whole = ShownText::elided(fm, table + column, Qt::ElideMiddle, r.width());
        // Eliding in the middle may cut away the point where the table name ends, so a shortened
        // name is drawn in one colour and only a whole one in two.
        const bool elided = whole != table + column;
        if (elided) {
            p->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, whole);
        } else {
            p->setPen(Theme::faint());
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, table);
            p->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            p->drawText(r.adjusted(fm.horizontalAdvance(table), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, column);
        }
    } else {
        p->setFont(PGFont::system(index.column() == DBCloneColumns::Type ? 10 : 11));
        const bool picker = index.column() == DBCloneColumns::Strategy && (index.flags() & Qt::ItemIsEditable);
        if (picker) {
            Theme::drawRounded(*p, QRectF(r.adjusted(0, 4, 0, -4)), 5, Theme::raised(), Theme::border());
            p->setPen(Theme::text());
            // The 18 px kept free on the right leave room for the arrow drawn next.
            p->drawText(r.adjusted(8, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        index.data(Qt::DisplayRole).toString());
            p->setPen(Theme::muted());
            p->drawText(r.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("\u25BE"));
        } else {
            p->setPen(Theme::faint());
            p->drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                        ShownText::elided(option.fontMetrics, index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        }
    }
    p->setPen(Theme::alpha(Theme::border(), 0.4));
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->restore();
}

QSize DBCloneColumnDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), 28};
}

QWidget* DBCloneColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The view shows the columns through a proxy (HeldItems) of the same rows.
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
    const auto* model = qobject_cast<const DBCloneColumns*>(proxy ? proxy->sourceModel() : index.model());
    if (!model || index.column() != DBCloneColumns::Strategy)
        return nullptr;
    auto* box = new QComboBox(parent);
    ShownText::setAccessibleName(box, QStringLiteral("Strategy for ") + index.data(Qt::DisplayRole).toString());
    // The row is used on the source model as it stands, which holds only while the proxy keeps the
    // same rows in the same order.
    for (const DBCloneRules::Strategy& s : DBCloneRules::offered(model->columnAt(index.row())))
        box->addItem(ShownText::held(s.label), s.value);
    // A suggestion the column is not offered stays its rule and shows as such.
    const QString current = index.data(DBCloneColumns::ValueRole).toString();
    if (box->findData(current) < 0)
        box->addItem(ShownText::held(DBCloneColumns::label(current)), current);
    // activated fires when the user picks an entry, not when setEditorData() sets the index, so
    // filling the box writes nothing back. The pick is committed at once, without waiting for the
    // editor to close. The cast is needed because this method is const and the signal is not.
    connect(box, &QComboBox::activated, box, [this, box] { emit const_cast<DBCloneColumnDelegate*>(this)->commitData(box); });
    return box;
}

void DBCloneColumnDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    // findData() gives -1 for a value not in the box; the first entry is then selected instead of
    // none.
    if (box)
        box->setCurrentIndex(std::max(0, box->findData(index.data(DBCloneColumns::ValueRole).toString())));
}

void DBCloneColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    // Writes the entry's value, not the label on show; label() turns it into words again for
    // display.
    if (box)
        model->setData(index, box->currentData().toString(), Qt::EditRole);
}
