/*
 * Shows a network's join keys as a table and has an active one revoked after a confirmation. The
 * keys model is the source of everything on screen: its changed signal runs PGKeysPanel::render,
 * which hands the keys, the members and the right to act to MeshKeyItems::setRows, and the table
 * view reads the cells back through data. A click in the Revoke column goes the other way, through
 * askRevoke and the Confirmer to the model's revoke. Loading begins when the panel is shown, so
 * until the keys arrive only the spinner and a possible error are visible.
 */
#include "user/mesh/PGKeysPanel.h"

#include "core/KeptRows.h"
#include "core/PG.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/PGPanel.h"
#include "user/mesh/MeshListView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MeshKeyItems::MeshKeyItems(QObject* parent) : KeptRowsModel(parent) {}

// Matches old and new rows by key id, so a row can move or change without losing its identity in
// the view. Going from keys A, B to C, A, B with B altered, C is inserted, A is left alone and
// only row 2 is reported as changed, as long as the members and the right to act are the same.
void MeshKeyItems::setRows(const QList<PGMeshKey>& keys, const QList<PGMeshMember>& members, bool canAct)
{
    // A reload (after a key is made or revoked) changes the rows in place:
    // the view keeps its current cell on its key.
    const QList<int> from = KeptRows::match(
        int(m_keys.size()), int(keys.size()), [this](int i) -> const QString& { return m_keys.at(i).id; },
        [&keys](int i) -> const QString& { return keys.at(i).id; });
    // With no row carried over there is no current cell to preserve, so a plain reset replaces all
    // three fields between the begin and end calls.
    if (KeptRows::keepsNone(from)) {
        beginResetModel();
        m_keys = keys;
        m_members = members;
        m_canAct = canAct;
        endResetModel();
        return;
    }
    // This works on the old list, so it has to run before m_keys is replaced. Afterwards m_keys
    // has the length and order of the new list.
    reshapeRows(m_keys, from, [&keys](int i) { return keys.at(i); });
    // Another member list (the makers' names) or right to act reads on every row.
    const bool sameLook = members == m_members && canAct == m_canAct;
    // The old records are kept for the comparison below. They are already in the new order, so row
    // i in both lists is the same key wherever from.at(i) is not negative.
    const QList<PGMeshKey> before = std::exchange(m_keys, keys);
    m_members = members;
    m_canAct = canAct;
    // Rows with a negative entry were just inserted with their new content, so only kept rows are
    // announced here, over the full width of the table.
    KeptRows::changedRuns(
        int(m_keys.size()), [&](int i) { return from.at(i) >= 0 && (!sameLook || !(m_keys.at(i) == before.at(i))); },
        [this](int first, int last) { emit dataChanged(index(first, 0), index(last, ColumnCount - 1)); });
}

// The single rule for whether a key can be revoked: the cell text, its spoken text, its tooltip
// and askRevoke all ask here. The range checks come before the lookup, so a stale or negative row
// number gives false.
bool MeshKeyItems::canRevoke(int row) const
{
    return m_canAct && row >= 0 && row < m_keys.size() && m_keys.at(row).state == QLatin1String("active");
}

// The table is flat, so a valid parent has no rows or columns under it.
int MeshKeyItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_keys.size()); }
int MeshKeyItems::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Builds the text of one cell, with a line break before any second line. The row is not checked
// here; data does that before calling.
QString MeshKeyItems::cellText(int row, int column) const
{
    // What a cell shows and reads is made at each paint: from the slices of
    // the texts that can show (names and tags can be megabytes; CopyRole
    // gives them whole).
    const PGMeshKey& k = m_keys.at(row);
    switch (column) {
    case Label: {
        const std::optional<QString> by = MeshKeysModel::who(m_members, k.createdById);
        return ShownText::held(k.label) + QLatin1Char('\n')
               + MeshKeysModel::madeText(k, by ? std::optional<QString>(ShownText::held(*by)) : std::nullopt);
    }
    // The second line appears only when there is something to say about whom the key is for, so an
    // empty result leaves no blank line.
    case For: {
        const QString f = ShownText::held(MeshKeysModel::forText(k, m_members));
        return ShownText::held(MeshKeysModel::templateLabel(k.templateName)) + (f.isEmpty() ? QString() : QLatin1Char('\n') + f);
    }
    case Tags: {
        QStringList tags;
        // A key without a tag list and one with an empty list both end up as the dash. Tags a and
        // b on a key that needs approval give "a  b" with the approval notice under it.
        for (const QString& t : k.tags.value_or(QList<QString>{}))
            tags << ShownText::held(t);
        QString s = tags.isEmpty() ? QStringLiteral("—") : tags.join(QStringLiteral("  "));
        if (k.needsApproval == true)
            s += QStringLiteral("\nDevices wait for approval");
        return s;
    }
    case Use:
        return MeshKeysModel::useText(k);
    case Key:
        return MeshKeysModel::hintText(k);
    case Expires:
        return MeshKeysModel::expiresText(k);
    case Used:
        return MeshKeysModel::usedText(k);
    case State:
        return MeshKeysModel::stateText(k.state)
               + (k.revokeIncomplete == true ? QStringLiteral("\nRevoke didn't go through") : QString());
    case Revoke:
        return canRevoke(row) ? QStringLiteral("⊘ Revoke") : QString();
    }
    return QString();
}

QVariant MeshKeyItems::data(const QModelIndex& index, int role) const
{
    // An index can outlive its row after a reload. This check protects the unchecked lookups here
    // and in cellText.
    if (!index.isValid() || index.row() >= m_keys.size())
        return {};
    const PGMeshKey& k = m_keys.at(index.row());
    const int c = index.column();
    // Multiplied into the text colour's alpha below, so inactive rows fade whatever colour their
    // column has: the For column's 0.85 becomes 0.51 on a revoked key.
    const double dim = k.state == QLatin1String("active") ? 1.0 : 0.6;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), c);
    case ActionTable::CopyRole:
        // The label without the line under it, the tags without the
        // approval line.
        if (c == Label)
            return k.label;
        // The same two-space separator as in the cell, but with the tags at full length. Other
        // columns, and a key without tags, give an empty value.
        if (c == Tags && k.tags && !k.tags->isEmpty())
            return k.tags->join(QStringLiteral("  "));
        return {};
    case Qt::AccessibleTextRole:
        if (c == Revoke) // without the button's mark
            return canRevoke(index.row()) ? QStringLiteral("Revoke") : QString();
        // The line break between a cell's two lines becomes a visible separator, so both are read
        // as one phrase.
        return cellText(index.row(), c).replace(QLatin1Char('\n'), QStringLiteral(" · "));
    case Qt::ForegroundRole: {
        QColor col = Theme::muted();
        if (c == Label)
            col = Theme::text();
        else if (c == For)
            col = Theme::alpha(Theme::text(), 0.85);
        else if (c == State)
            col = k.state == QLatin1String("active")    ? Theme::ok()
                  : k.state == QLatin1String("revoked") ? Theme::bad()
                                                        : Theme::muted();
        else if (c == Tags && k.needsApproval == true)
            col = Theme::warn();
        return Theme::alpha(col, col.alphaF() * dim);
    }
    case Qt::FontRole:
        if (c == Key || c == Tags)
            return PGFont::mono(11);
        return PGFont::system(c == Label ? 12.5 : 12);
    case Qt::ToolTipRole:
        if (c == Label)
            return plainTip(PG::full(k.createdAt));
        if (c == Expires)
            return plainTip(PG::full(k.expiresAt));
        if (c == State && k.revokeIncomplete == true)
            return plainTip(QStringLiteral("The network still takes this key. Revoke tries again."));
        if (c == Revoke && canRevoke(index.row()))
            return plainTip(QStringLiteral("Revoke ") + k.label);
        return {};
    case Qt::TextAlignmentRole:
        return c == Revoke ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant MeshKeyItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles follow the order of the Column enum, with an empty one for Revoke. The section is
    // used directly as the index, so it must lie between 0 and ColumnCount - 1, and a new column
    // needs its title here.
    static const char* titles[] = {"LABEL", "FOR", "TAGS", "USE", "KEY", "EXPIRES", "USED", "STATE", ""};
    return QString::fromLatin1(titles[section]);
}

PGKeysPanel::PGKeysPanel(Session* session, const QString& slug, bool canAct, std::function<void()> onNewKey,
                         QWidget* parent)
    : QWidget(parent), m_model(new MeshKeysModel(session, slug, canAct, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    m_error = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {},
                           this);
    col->addWidget(m_error);
    m_spinner = new LoadingRow(LoadingRow::Look{QMargins(20, 20, 20, 20), 14, {}, false, {}}, std::nullopt, this);
    col->addWidget(m_spinner);

    m_panel = new PGPanel(QStringLiteral("Keys"),
                          QStringLiteral("A key lets devices join the network. Each key is shown once, when it's made."),
                          this);
    auto* accessory = new QWidget(m_panel);
    auto* ah = new QHBoxLayout(accessory);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(6);
    ah->addWidget(new PGIcon(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Refresh"),
                             [this] { m_model->load(); }, accessory));
    // The button exists only if the right to act was there at construction, while the Revoke cells
    // follow the model's canAct at every render.
    if (canAct) {
        auto* add = new PGButton(QStringLiteral("New key"), PGButton::Kind::Solid, std::move(onNewKey), accessory);
        add->setSymbol(QStringLiteral("plus"));
        ah->addWidget(add);
    }
    m_panel->setAccessory(accessory);
    auto* content = new QWidget(m_panel);
    auto* cc = new QVBoxLayout(content);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(0);
    auto* empty = new QWidget(content);
    // Stands in for the table while the list is empty; render shows one or the other.
    m_empty = empty;
    auto* ec = new QVBoxLayout(empty);
    ec->setContentsMargins(0, 26, 0, 26);
    ec->setSpacing(5);
    for (::Label* l : {Label::plain(QStringLiteral("No keys yet"), PGFont::system(13), Theme::text(), empty),
                      Label::plain(QStringLiteral("Make a key for a warehouse device, a server or someone's own laptop "
                                                  "or phone."),
                                   PGFont::system(12), Theme::muted(), empty)}) {
        l->setAlignment(Qt::AlignCenter);
        ec->addWidget(l);
    }
    cc->addWidget(empty);
    m_items = new MeshKeyItems(this);
    m_table = new MeshListView(m_items, QStringLiteral("Keys"), 44, 14, content);
    // One width per column in the order of MeshKeyItems::Column, so this list has to change
    // together with the enum and the titles.
    m_table->setWidths({-1, 120, -1, 80, 56, 80, 52, 110, 80});
    cc->addWidget(m_table);
    m_panel->setContent(content);
    col->addWidget(m_panel);
    m_table->setActionColumn(MeshKeyItems::Revoke);
    connect(m_table, &MeshListView::cellAction, this, [this](const QModelIndex& i) { askRevoke(i.row()); });
    m_table->setRowMenus(false); // a key has no menu: Revoke is its own cell
    connect(m_model, &MeshKeysModel::changed, this, &PGKeysPanel::render);
    // Sets the first visibility of the spinner, the panel and the banner without waiting for a
    // signal from the model.
    render();
}

// Every show calls start again, not just the first one.
void PGKeysPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->start();
}

void PGKeysPanel::askRevoke(int row)
{
    if (!m_items->canRevoke(row))
        return;
    // The key is copied because a reload during the question could put another key at this row or
    // remove it. The weak pointer covers the model being destroyed before the answer.
    const PGMeshKey key = m_items->key(row);
    QPointer<MeshKeysModel> model(m_model);
    Confirmer::confirm(this,
                       {MeshKeysModel::revokeTitle(key), MeshKeysModel::revokeMessage(), QStringLiteral("Revoke key"),
                        true},
                       this, [model, key] {
                           if (model)
                               model->revoke(key);
                       });
}

// The error is handled apart from the keys: it can stand above the spinner when nothing has
// loaded, or above a list that is already there.
void PGKeysPanel::render()
{
    m_error->setVisible(m_model->error().has_value());
    if (m_model->error())
        m_error->setText(*m_model->error());
    const bool loaded = m_model->keys().has_value();
    m_spinner->setVisible(!loaded);
    m_panel->setVisible(loaded);
    // Everything below dereferences the optional key list, so it must not run before the keys are
    // loaded.
    if (!loaded)
        return;
    m_empty->setVisible(m_model->keys()->isEmpty());
    m_table->setVisible(!m_model->keys()->isEmpty());
    m_items->setRows(*m_model->keys(), m_model->members(), m_model->canAct());
}
