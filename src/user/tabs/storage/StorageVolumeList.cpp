/*
 * Shows the volumes as a scrolling list of real card widgets, built for the rows in view.
 * refresh() takes in new model data: it sets the present cards aside as spares, has layOut()
 * compute where each row starts, and lets place() reuse or build the cards in view. Scrolling and
 * resizing end in place() too. The positions in m_tops must be current before place() runs, and
 * dropSpares() comes after it to discard what it did not take. The keyboard's row is kept in
 * m_current, apart from the view's own selection.
 */
#include "user/tabs/storage/StorageVolumeList.h"

#include "core/storage/StorageModel.h"
#include "kit/HeldItems.h"
#include "kit/ShownText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

// One row per volume as the list last laid them out, named by the volume.
class StorageVolumeRows : public QAbstractListModel {
public:
    StorageVolumeRows(StorageModel* model, QObject* parent) : QAbstractListModel(parent), m(model) {}

    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_ids.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The ids date from the last layout, while the names are read live from the storage model,
        // which may have shrunk since. With 5 ids and 3 volumes left, row 4 gives an empty value
        // instead of reading past the end.
        if (!index.isValid() || index.row() >= m_ids.size() || index.row() >= m->volumes().size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m->volumes().at(index.row()).name;
        return {};
    }
    void setIds(const QStringList& ids)
    {
        // A model reset makes attached views drop their current index and selection, so the same
        // ids in the same order skip it.
        if (ids == m_ids)
            return;
        beginResetModel();
        m_ids = ids;
        endResetModel();
    }

private:
    StorageModel* m;
    QStringList m_ids;
};

namespace {

// The gap between two cards. There is none after the last one, so code that turns a row's start
// into a card's bottom has to treat the last row apart.
constexpr int Spacing = 12;
// Up to this many volumes the list is as tall as its cards (the page scrolls
// them, as any section); beyond, it is at most setMaxVisibleHeight() tall.
constexpr int WholeMost = 8;
// The width cards are measured at before the list has one of its own.
constexpr int FallbackWidth = 600;
// Set on each placed card with its row number. Walking up from a focused control to the widget
// with this property tells which row it belongs to.
const char* const RowProperty = "storageVolumeRow";

// The controls of a card the keyboard reaches, in their focus order.
QList<QWidget*> focusables(QWidget* card)
{
    QList<QWidget*> out;
    // The focus chain is a ring, so coming back to the card ends the walk. Leaving the card ends
    // it as well, which relies on its controls following it in one unbroken run.
    for (QWidget* w = card->nextInFocusChain(); w && w != card; w = w->nextInFocusChain()) {
        if (!card->isAncestorOf(w))
            break;
        // isHidden() asks whether the control itself was hidden. A control that is invisible just
        // because a parent is not shown yet still counts.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden())
            out.append(w);
    }
    return out;
}

} // namespace

// The actions are kept here and copied into each card, as cards come and go with scrolling.
StorageVolumeList::StorageVolumeList(StorageModel* model, StorageVolumeCard::Actions actions, QWidget* parent)
    : QAbstractItemView(parent), m(model), m_rows(new StorageVolumeRows(model, this)), m_actions(std::move(actions))
{
    HeldItems::show(this, m_rows);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setObjectName(QStringLiteral("volumeList"));
    ShownText::setAccessibleName(this, QStringLiteral("Volumes"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With a fixed vertical policy the list gets exactly the height of sizeHint(), so a change of
    // content height has to be announced with updateGeometry().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    // Focus landing on a control inside a card does not reach the list as an event of its own, so
    // it is followed through the application's signal. Passing `this` as context ends the
    // connection with the list.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

QList<StorageVolumeCard*> StorageVolumeList::cards() const
{
    // The keys are sorted so that the cards come out from top to bottom. Entries whose card has
    // already been destroyed are left out.
    QList<int> rows = m_cards.keys();
    std::sort(rows.begin(), rows.end());
    QList<StorageVolumeCard*> out;
    for (int r : rows)
        if (StorageVolumeCard* c = m_cards.value(r))
            out.append(c);
    return out;
}

StorageVolumeCard* StorageVolumeList::cardAt(int row) const { return m_cards.value(row); }

// Packs into one number what makes cards differ in height, so that volumes with equal keys share
// one measurement. It mirrors the conditions of the card's constructor and its blocks. The low
// bits are yes-or-no parts; the number of snapshot rows starts at bit 8. A mounted volume with
// known usage, no access and 3 snapshots, all shown, gives 1 + 16 + 768 = 785.
qint64 StorageVolumeList::shapeOf(int row) const
{
    const SFVolume& v = m->volumes().at(row);
    qint64 key = 0;
    if (v.isActive())
        key |= 1;
    if (v.accessOn()) {
        key |= 2;
        if (m->passwords().contains(v.id))
            key |= 4;
        if (StorageModel::accessCommand(v.access))
            key |= 8;
    }
    if (v.isActive()) {
        if (m->usage().contains(v.id))
            key |= 16;
        const auto it = m->snaps().constFind(v.id);
        const qsizetype n = it == m->snaps().constEnd() ? 0 : it->size();
        const bool all = m->isExpanded(v.id) || n <= StorageModel::snapshotsShown;
        // This bit stands for the button below a long list. With a limit of 5, it separates 12
        // folded snapshots, which show 5 rows and the button, from exactly 5, which show the same
        // rows without it.
        if (n > StorageModel::snapshotsShown)
            key |= 32;
        key |= qint64(all ? n : StorageModel::snapshotsShown) << 8;
    }
    return key;
}

// Gives the height from the cache, or builds and measures a real card on a miss. The cached
// heights hold for one width, so layOut() empties the cache before asking for another.
int StorageVolumeList::heightOf(int row, int width)
{
    const qint64 key = shapeOf(row);
    const auto it = m_heights.constFind(key);
    if (it != m_heights.constEnd())
        return *it;
    // One card of the shape, measured; it waits among the spares, as the
    // first volume of a shape is often one in view.
    const SFVolume& v = m->volumes().at(row);
    auto* card = new StorageVolumeCard(m, v, m_actions, viewport());
    card->hide();
    // At least 1, so that each row starts below the one before and rowAtY() can tell them apart.
    const int h = std::max(card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height(), 1);
    m_heights.insert(key, h);
    // refresh() may already have set aside the volume's earlier card, which place() can perhaps
    // reuse. That one keeps its place, and the new card has served its purpose once measured.
    if (!m_spare.contains(v.id))
        m_spare.insert(v.id, {card, stateOf(row)});
    else
        card->deleteLater();
    return h;
}

// Computes the start of each row from the heights and passes the ids on to the item model. It
// moves no cards, so callers follow it with place().
void StorageVolumeList::layOut()
{
    const int width = viewport()->width() > 0 ? viewport()->width() : FallbackWidth;
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    const qsizetype n = m->isLoaded() ? m->volumes().size() : 0;
    // Holds one entry more than there are rows: the last is the bottom of the last card. Heights
    // of 200 and 300 give 0, 212 and 512. With no volumes it holds a single 0, so last() is valid
    // here on the next layout too.
    QList<int> tops;
    tops.reserve(n + 1);
    int y = 0;
    for (qsizetype i = 0; i < n; ++i) {
        tops.append(y);
        y += heightOf(int(i), width) + (i + 1 < n ? Spacing : 0);
    }
    tops.append(y);
    m_ids.clear();
    m_ids.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        m_ids.append(m->volumes().at(i).id);
    m_rows->setIds(m_ids);
    // Compared before the new positions replace the old. updateGeometry() waits until after that,
    // because the size hint is worked out from the new content height.
    const bool grew = tops.last() != m_tops.last();
    m_tops = std::move(tops);
    updateRange();
    if (grew)
        updateGeometry();
}

// Narrowing the range can move the scroll value, which would call place() through
// scrollContentsBy() halfway through a layout. The flag holds that back; the callers place the
// cards themselves afterwards. Content of 512 in a view of 400 scrolls from 0 to 112.
void StorageVolumeList::updateRange()
{
    const int view = viewport()->height();
    m_settingScroll = true;
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - view));
    verticalScrollBar()->setPageStep(std::max(1, view));
    m_settingScroll = false;
}

int StorageVolumeList::rowAtY(int y) const
{
    // The last volume whose top is at or above y.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend() - 1, y);
    return std::clamp(int(it - m_tops.cbegin()) - 1, 0, std::max(0, count() - 1));
}

std::pair<int, int> StorageVolumeList::rowsInView() const
{
    // A last row below the first makes a loop from first to last run zero times.
    if (count() == 0)
        return {0, -1};
    // Before the list is laid out, the height it asks for stands for its own.
    const int view = viewport()->height() > 0 ? viewport()->height() : sizeHint().height();
    const int top = verticalScrollBar()->value();
    // Both ends are inclusive, hence view - 1: the last pixel that shows, not the first one below
    // it.
    return {rowAtY(top), rowAtY(top + std::max(0, view - 1))};
}

// In viewport coordinates, without the gap below the card. A first card 200 high, scrolled by 50,
// has its top at -50 and still a height of 200.
QRect StorageVolumeList::rowRect(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const int top = m_tops.at(row) - verticalScrollBar()->value();
    const int bottom = m_tops.at(row + 1) - (row + 1 < count() ? Spacing : 0);
    return QRect(0, top, viewport()->width(), bottom - m_tops.at(row));
}

// Makes the cards match the rows in view: removes those outside, then takes or builds the missing
// ones and sets every position. Rows that already have a card keep it unchanged, so new data needs
// refresh(), which empties m_cards first.
void StorageVolumeList::place()
{
    const auto [first, last] = rowsInView();
    // Cards gone out of view go; they may be the sender of what runs now.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it.key() < first || it.key() > last || !*it) {
            if (QWidget* w = it->data()) {
                // The keyboard stays in the list when its card scrolls away.
                if (QWidget* f = QApplication::focusWidget(); f && w->isAncestorOf(f))
                    setFocus(Qt::OtherFocusReason);
                w->hide();
                w->deleteLater();
            }
            m_states.remove(it.key());
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const int width = viewport()->width() > 0 ? viewport()->width() : FallbackWidth;
    for (int row = first; row <= last; ++row) {
        const SFVolume& v = m->volumes().at(row);
        // Asked for the rows in view, so volumes further down cause no request until they are
        // scrolled to.
        m->detailsFor(v);
        StorageVolumeCard* card = m_cards.value(row);
        if (!card) {
            CardState state = stateOf(row);
            const auto spare = m_spare.constFind(v.id);
            // A spare is taken only if the state it was built from equals the present one;
            // otherwise it would show old data, as cards do not update themselves.
            if (spare != m_spare.constEnd() && spare->first && spare->second == state) {
                card = spare->first;
                m_spare.erase(spare);
                // Remounting is every card's at once: its button follows
                // without building the card again.
                if (auto* rm = card->findChild<QWidget*>(QStringLiteral("remount")))
                    rm->setEnabled(!m->isRemounting());
            } else {
                card = new StorageVolumeCard(m, v, m_actions, viewport());
            }
            // Set on reused cards as well, since the volume may have moved to another row.
            card->setProperty(RowProperty, row);
            m_cards.insert(row, card);
            m_states.insert(row, std::move(state));
        }
        const QRect r = rowRect(row);
        // Uses the width the heights were measured at. rowRect() would give zero here while the
        // viewport has no width yet.
        card->setGeometry(0, r.top(), width, r.height());
        card->show();
    }
}

// Gathers what a card reads from the model about its volume, for the comparison in place().
// Anything more the card comes to show must be added here, or a reused card would go on showing
// the old value. Remounting is left out because place() updates that button directly.
StorageVolumeList::CardState StorageVolumeList::stateOf(int row) const
{
    const SFVolume& v = m->volumes().at(row);
    CardState st;
    st.volume = v;
    if (const auto u = m->usage().constFind(v.id); u != m->usage().constEnd())
        st.usage = *u;
    st.snaps = m->snaps().value(v.id);
    st.busy = m->busyId() && *m->busyId() == v.id;
    st.snapBusy = m->snapBusy() && *m->snapBusy() == v.id;
    st.expanded = m->isExpanded(v.id);
    st.revealed = m->isRevealed(v.id);
    if (const auto p = m->passwords().constFind(v.id); p != m->passwords().constEnd())
        st.password = *p;
    return st;
}

void StorageVolumeList::dropSpares()
{
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
        if (QWidget* w = it->first.data()) {
            // Focus moves to the list before the card is hidden; otherwise Qt would pass it to
            // some other widget in the focus chain.
            if (QWidget* f = QApplication::focusWidget(); f && w->isAncestorOf(f))
                setFocus(Qt::OtherFocusReason);
            w->hide();
            w->deleteLater();
        }
    }
    m_spare.clear();
}

// Takes in new model data while keeping the scroll position, the current volume and the focused
// control. All three are noted first, in terms of the old layout, because layOut() overwrites
// m_ids and m_tops.
void StorageVolumeList::refresh()
{
    // What the keyboard was on, to find again in the new cards.
    QString currentId;
    if (m_current >= 0)
        currentId = m_ids.value(m_current);
    // Noted as a position among the card's controls, not as a pointer, since the control may be
    // deleted along with its card.
    int focusIndex = -1;
    if (QWidget* f = QApplication::focusWidget()) {
        if (StorageVolumeCard* c = m_cards.value(m_current); c && c->isAncestorOf(f))
            focusIndex = int(focusables(c).indexOf(f));
    }
    // The volume at the top of the view and how far into it the view starts.
    QString anchorId;
    int anchorOffset = 0;
    const int scroll = verticalScrollBar()->value();
    if (count() > 0) {
        const int top = rowAtY(scroll);
        anchorId = m_ids.value(top);
        anchorOffset = scroll - m_tops.at(top);
    }

    const auto [firstBefore, lastBefore] = rowsInView();
    const bool currentInView = m_current >= firstBefore && m_current <= lastBefore;
    // Clears earlier leftovers first, so that no card is overwritten in m_spare and left behind.
    // The present cards then become spares under their volume id, as their rows may change.
    dropSpares();
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it)
        if (*it)
            m_spare.insert(m_ids.value(it.key()), {*it, m_states.value(it.key())});
    m_cards.clear();
    m_states.clear();

    QHash<QString, int> rowOf;
    const QList<SFVolume>& vs = m->volumes();
    if (!currentId.isEmpty() || !anchorId.isEmpty()) {
        for (int i = 0; i < vs.size(); ++i)
            if (vs.at(i).id == currentId || vs.at(i).id == anchorId)
                rowOf.insert(vs.at(i).id, i);
    }
    layOut();
    const int oldCurrent = m_current;
    // The current volume is followed by id to its new row. If it is gone, the row number is kept
    // as far as it exists: row 4 with 3 volumes left becomes row 2.
    m_current = currentId.isEmpty() ? (count() > 0 && m_current >= 0 ? std::min(m_current, count() - 1) : -1)
                                    : rowOf.value(currentId, count() > 0 ? std::min(m_current, count() - 1) : -1);
    if (count() == 0)
        m_current = -1;
    // Puts the same volume back at the top of the view. If it started at 212 with the view at 250,
    // the offset is 38; should it now start at 524, the view goes to 562.
    if (!anchorId.isEmpty() && rowOf.contains(anchorId)) {
        m_settingScroll = true;
        verticalScrollBar()->setValue(m_tops.at(rowOf.value(anchorId)) + anchorOffset);
        m_settingScroll = false;
    }
    // The current volume stays in view when it was (its card or those above
    // it may have grown).
    if (currentInView && m_current >= 0)
        scrollToRow(m_current);
    place();
    dropSpares();
    // The same position in the new card gets the focus, or its last control if there are fewer
    // now. Without a card for the row, the list itself takes it.
    if (focusIndex >= 0) {
        if (StorageVolumeCard* c = m_cards.value(m_current)) {
            const QList<QWidget*> f = focusables(c);
            if (!f.isEmpty())
                f.at(std::min(focusIndex, int(f.size()) - 1))->setFocus(Qt::OtherFocusReason);
        } else {
            setFocus(Qt::OtherFocusReason);
        }
    }
    // Sent last, so that receivers find the cards and the scroll position already settled.
    if (m_current != oldCurrent)
        emit currentRowChanged(m_current);
}

QRect StorageVolumeList::visualRect(const QModelIndex& index) const
{
    return index.isValid() && index.model() == model() ? rowRect(index.row()) : QRect();
}

void StorageVolumeList::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (index.isValid() && index.model() == model())
        scrollToRow(index.row());
}

QModelIndex StorageVolumeList::indexAt(const QPoint& point) const
{
    if (count() == 0 || point.y() < 0 || point.y() >= contentHeight() - verticalScrollBar()->value())
        return {};
    const int row = rowAtY(point.y() + verticalScrollBar()->value());
    // A point in the gap below a card belongs to no row, though rowAtY() names the card above it.
    // The x position plays no part, as cards span the full width.
    return rowRect(row).contains(QPoint(0, point.y())) ? model()->index(row, 0) : QModelIndex();
}

int StorageVolumeList::verticalOffset() const { return verticalScrollBar()->value(); }

QModelIndex StorageVolumeList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (count() == 0)
        return {};
    const auto [first, last] = rowsInView();
    const int at = m_current >= 0 ? m_current : first;
    // A page is one row less than the rows in view, so one stays as a point of reference: rows 2
    // to 5 make a page of 3.
    const int inView = std::max(1, last - first);
    int row = at;
    switch (action) {
    case MoveHome: row = 0; break;
    case MoveEnd: row = count() - 1; break;
    case MovePageUp: row = at - inView; break;
    case MovePageDown: row = at + inView; break;
    case MoveUp:
    case MovePrevious: row = at - 1; break;
    case MoveDown:
    case MoveNext: row = at + 1; break;
    default: break;
    }
    return model()->index(std::clamp(row, 0, count() - 1), 0);
}

void StorageVolumeList::scrollToRow(int row)
{
    if (row < 0 || row >= count())
        return;
    const int view = viewport()->height() > 0 ? viewport()->height() : sizeHint().height();
    const int top = m_tops.at(row);
    const int bottom = m_tops.at(row + 1) - (row + 1 < count() ? Spacing : 0);
    QScrollBar* bar = verticalScrollBar();
    int value = bar->value();
    // A card taller than the view is aligned to its top, so that its header shows. Otherwise the
    // list scrolls just far enough: a card from 212 to 512 in a view of 400 at 0 scrolls to 112.
    if (top < value || bottom - top > view)
        value = top;
    else if (bottom > value + view)
        value = bottom - view;
    bar->setValue(value); // places the cards (scrollContentsBy)
    // Needed as well, because setValue() with an unchanged value triggers no scrolling and the row
    // may not have its card yet.
    place();
}

void StorageVolumeList::setCurrentRow(int row)
{
    if (count() == 0)
        return;
    // Callers may pass rows beyond either end, as the page keys do; they stop at the first or last
    // row.
    row = std::clamp(row, 0, count() - 1);
    scrollToRow(row);
    const bool moved = row != m_current;
    // Set before the focus moves, so focusChanged() finds the row already current and does not
    // announce it a second time.
    m_current = row;
    if (StorageVolumeCard* c = m_cards.value(row)) {
        const QList<QWidget*> f = focusables(c);
        if (!f.isEmpty())
            f.first()->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    if (moved)
        emit currentRowChanged(m_current);
}

// Zero or less means no limit.
void StorageVolumeList::setMaxVisibleHeight(int px)
{
    m_maxVisible = px;
    updateGeometry();
}

QSize StorageVolumeList::sizeHint() const
{
    // A few volumes are laid out whole in the page; more scroll inside.
    const int h = m_maxVisible > 0 && count() > WholeMost ? std::min(contentHeight(), m_maxVisible) : contentHeight();
    return QSize(FallbackWidth, h + 2 * frameWidth());
}

QSize StorageVolumeList::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void StorageVolumeList::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    // Measured heights still hold if only the height changed, so adjusting the scroll range is
    // enough. The cards are placed in both cases, since a taller view may show more rows.
    if (viewport()->width() != m_heightsWidth)
        layOut();
    else
        updateRange();
    place();
    dropSpares();
}

// The cards are moved one by one by place(), so the viewport's contents are not shifted as well.
void StorageVolumeList::scrollContentsBy(int, int)
{
    if (!m_settingScroll)
        place();
}

void StorageVolumeList::keyPressEvent(QKeyEvent* event)
{
    if (count() == 0) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    const auto [first, last] = rowsInView();
    const int at = m_current >= 0 ? m_current : first;
    const int inView = std::max(1, last - first);
    switch (event->key()) {
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(count() - 1);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(at - inView);
        break;
    case Qt::Key_PageDown:
        setCurrentRow(at + inView);
        break;
    case Qt::Key_Up:
        // With no current row yet, the first arrow key picks the top row in view instead of
        // stepping past it.
        setCurrentRow(m_current < 0 ? first : at - 1);
        break;
    case Qt::Key_Down:
        setCurrentRow(m_current < 0 ? first : at + 1);
        break;
    default:
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void StorageVolumeList::focusInEvent(QFocusEvent* event)
{
    QAbstractItemView::focusInEvent(event);
    // The first time the list gets the focus, the top row in view becomes current. The focus
    // itself stays on the list and does not enter the card.
    if (m_current < 0 && count() > 0) {
        m_current = rowsInView().first;
        emit currentRowChanged(m_current);
    }
}

bool StorageVolumeList::focusNextPrevChild(bool next)
{
    // Only the cards in view are built: Tab from a card's last control (or
    // Shift+Tab from its first) goes on to the next card (the one before),
    // brought into view, until the list's ends.
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w && w != viewport(); w = w->parentWidget()) {
        const QVariant at = w->property(RowProperty);
        if (!at.isValid())
            continue;
        const int row = at.toInt();
        const QList<QWidget*> own = focusables(w);
        const int to = next ? row + 1 : row - 1;
        // Within a card, or at either end of the list, the usual focus order applies through the
        // base class.
        if (own.isEmpty() || f != (next ? own.last() : own.first()) || to < 0 || to >= count())
            break;
        // Builds the next card if it was out of view. This may also remove the card being left, so
        // its controls are not used after this point.
        scrollToRow(to);
        StorageVolumeCard* card = m_cards.value(to);
        const QList<QWidget*> theirs = card ? focusables(card) : QList<QWidget*>{};
        if (theirs.isEmpty())
            break;
        (next ? theirs.first() : theirs.last())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QAbstractItemView::focusNextPrevChild(next);
}

void StorageVolumeList::focusChanged(QWidget* now)
{
    if (!now || !viewport()->isAncestorOf(now))
        return;
    for (QWidget* w = now; w && w != viewport(); w = w->parentWidget()) {
        const QVariant row = w->property(RowProperty);
        if (!row.isValid())
            continue;
        auto* card = qobject_cast<StorageVolumeCard*>(w);
        // A card being discarded still carries its old row number. Checking it against m_cards
        // keeps such a card from changing the current row.
        if (!card || m_cards.value(row.toInt()) != card)
            return;
        if (row.toInt() != m_current) {
            m_current = row.toInt();
            emit currentRowChanged(m_current);
        }
        // Tab onto a card partly out of view brings it in.
        const QRect r = rowRect(m_current);
        if (r.top() < 0 || r.bottom() > viewport()->height())
            scrollToRow(m_current);
        return;
    }
}
