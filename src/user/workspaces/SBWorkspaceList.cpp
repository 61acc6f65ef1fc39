/*
 * Fills the switcher's popover with a header, a card for the current workspace, a search field and
 * the list of workspaces. The state belongs to the owner: its stateChanged leads to refresh(),
 * which rebuilds card and entries and sets the list's height, and input goes back to the owner.
 * Rows are painted, not widgets, so mouse, keyboard and assistive technology each work out a row
 * and a part of it, then meet in activate(). The keyboard's place (m_keyRow, m_keyZone, m_keyId)
 * has to be carried over each rebuild.
 */
#include "user/workspaces/SBWorkspaceList.h"
#include "kit/ShownText.h"

#include "core/Nav.h"
#include "core/SBRole.h"
#include "core/Timers.h"
#include "core/workspaces/WorkspaceRules.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PGBusy.h"
#include "kit/frames/Divider.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBLabel.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/frames/RoundedFrame.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The current workspace's letter on a brand square.
class Avatar : public QWidget {
public:
    Avatar(const QString& letter, QWidget* parent) : QWidget(parent), m_letter(letter) { setFixedSize(34, 34); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, Theme::brand());
        p.setFont(PGFont::system(13, QFont::Bold));
        p.setPen(Theme::black());
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

// The rounded strip that holds the panel buttons.
class ActionStrip : public RoundedFrame {
public:
    explicit ActionStrip(QWidget* parent = nullptr) : RoundedFrame(8, Theme::alpha(Theme::white(), 0.02), Theme::alpha(Theme::white(), 0.08), parent) {}
};

} // namespace

SBWorkspaceList::SBWorkspaceList(WorkspaceSwitcher* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    // The same width that refresh() measures the row heights with.
    setFixedWidth(WorkspaceSwitcher::popoverWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    header->setFixedHeight(56);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addStretch(1);
    titles->addWidget(Label::plain(QStringLiteral("Workspaces"), PGFont::system(14, QFont::DemiBold), Theme::text(), header));
    // A placeholder until refresh() puts in the real count at the end of the constructor.
    m_count = Label::plain(WorkspaceRules::countLine(0), PGFont::system(11), Theme::faint(), header);
    titles->addWidget(m_count);
    titles->addStretch(1);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    m_new = new SBSolidButton(QStringLiteral("New"), QStringLiteral("plus"), Theme::brand(), Theme::black(), header);
    headerRow->addWidget(m_new);
    m_close = new SBIconButton(QStringLiteral("xmark"), QStringLiteral("Close (Esc)"), Theme::muted(), 28, header);
    headerRow->addWidget(m_close);
    m_column->addWidget(header);
    m_column->addWidget(new Divider(Divider::faintLine(), this));

    // Current card (with its own divider), rebuilt when the selection or the panel changes.
    m_cardHost = new QWidget(this);
    m_cardHostLayout = new QVBoxLayout(m_cardHost);
    m_cardHostLayout->setContentsMargins(0, 0, 0, 0);
    m_cardHostLayout->setSpacing(0);
    m_column->addWidget(m_cardHost);

    // Search.
    auto* searchBox = new QWidget(this);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 12, 16, 6);
    m_search = new SBField(QStringLiteral("Find a workspace"), QStringLiteral("magnifyingglass"), false,
                           Theme::alpha(Theme::white(), 0.2), searchBox);
    m_spinner = new PGBusy(m_search);
    m_spinner->hide();
    m_search->addTrailing(m_spinner);
    searchRow->addWidget(m_search);
    m_column->addWidget(searchBox);

    // Rows.
    m_rows = new SBWorkspaceRows(this);
    PaintedItems::expose(m_rows, this, QAccessible::List); // before anything builds its interface
    m_model = new WorkspaceRowsModel(m_rows);
    m_rows->setModel(m_model);
    m_delegate = new SBWorkspaceRow(m_model, m_rows);
    m_rows->setItemDelegate(m_delegate);
    m_rows->setFrameShape(QFrame::NoFrame);
    // Tab reaches the list, but a click does not move the focus to it, so the search field keeps
    // the focus while the mouse is used.
    m_rows->setFocusPolicy(Qt::TabFocus);
    // The view's own selection stays out of use: the highlight is the delegate's hover, and a
    // choice goes through activate().
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, move events come only while a button is held, and the hover would not
    // follow the pointer.
    m_rows->setMouseTracking(true);
    ShownText::setAccessibleName(m_rows, QStringLiteral("Workspaces"));
    Theme::setRole(m_rows, QPalette::Base, Theme::surface());
    // An item view gets its mouse events on the viewport, but keys and focus on the view itself,
    // so eventFilter() has to watch both.
    m_rows->viewport()->installEventFilter(this);
    m_rows->installEventFilter(this);
    // Assistive technology reads the rows in view: a scroll brings others.
    connect(m_rows->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { PaintedItems::itemsChanged(m_rows); });
    m_column->addWidget(m_rows);

    m_column->addWidget(new Divider(Divider::faintLine(), this));
    auto* hint = Label::plain(QStringLiteral("\u21B5 switch to the first match \u00B7 Esc close"), PGFont::system(11),
                           Theme::grey(Theme::Grey::zinc600), this);
    hint->setContentsMargins(16, 9, 16, 9);
    m_column->addWidget(hint);

    connect(m_new, &QAbstractButton::clicked, m_owner, &WorkspaceSwitcher::requestCreate);
    connect(m_close, &QAbstractButton::clicked, m_owner, [o = m_owner] { o->setOpen(false); });
    connect(m_search, &SBField::textEdited, m_owner, &WorkspaceSwitcher::setQuery);
    connect(m_search, &SBField::submitted, m_owner, &WorkspaceSwitcher::pickFirstMatch);
    // While the popover is closed a change only marks the list behind (a load
    // of thousands of workspaces changes the state several times): it is
    // brought up to date when the popover opens.
    connect(m_owner, &WorkspaceSwitcher::stateChanged, this, [this] {
        if (window()->isVisible())
            refresh();
        else
            m_behind = true;
    });
    // The first fill runs even though the popover is not open yet, so the list has its rows and
    // height from the start.
    refresh();
}

// Does nothing unless a change came in while the popover was closed. refresh() clears m_behind, so
// repeated calls cost one rebuild at most.
void SBWorkspaceList::catchUp()
{
    if (m_behind)
        refresh();
}

// Looked up afresh on each call, because rebuildCard() replaces the card together with its
// buttons. Don't keep the pointers across a state change. The list is empty when no workspace is
// selected.
QList<SBIconButton*> SBWorkspaceList::panelButtons() const
{
    if (!m_card)
        return {};
    return m_card->findChildren<SBIconButton*>();
}

void SBWorkspaceList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    catchUp();
    // Each time the list comes on screen the search field takes the focus.
    Timers::current()->after(focusDelayMs, m_search, [s = m_search] { s->focusField(); });
}

// Compares the selection and the open panel with those the card was built for, and returns when
// both are the same, so typing a query or a change in loading leaves the buttons alone.
// m_cardBuilt lets the first call through, when there is no earlier card to compare with.
void SBWorkspaceList::rebuildCard()
{
    const std::optional<Workspace> current = m_owner->nav() ? m_owner->nav()->workspace() : std::nullopt;
    if (m_cardBuilt && current == m_cardWorkspace && m_owner->panel() == m_cardPanel)
        return;
    m_cardBuilt = true;
    m_cardWorkspace = current;
    m_cardPanel = m_owner->panel();

    if (m_card) {
        // Later: one of its buttons may be the sender of what led here.
        m_card->hide();
        // deleteLater() keeps the old card alive until control is back in the event loop. Until
        // then it must be hidden and out of the layout, or it would take up space beside the new
        // one.
        m_cardHostLayout->removeWidget(m_card);
        m_card->deleteLater();
        m_card = nullptr;
    }
    // The old card is already gone here, so hiding the host lets the search field move up under
    // the header.
    if (!current) {
        m_cardHost->hide();
        return;
    }
    const Workspace& w = *current;
    auto* card = new QWidget(m_cardHost);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QWidget(card);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(9);
    column->addWidget(new SBLabel(QStringLiteral("Current"), body));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new Avatar(WorkspaceRules::avatarLetter(w.name), body));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = Label::plain(w.name, PGFont::system(13, QFont::DemiBold), Theme::text(), body);
    // Ignored makes the layout disregard the text's own width: a long name gets what the avatar
    // and the buttons leave over instead of pushing them out of the fixed width.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* role = Label::plain(SBRole::describe(w), PGFont::system(11), Theme::faint(), body);
    role->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(role);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(4);

    auto* strip = new ActionStrip(body);
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(0);
    // A missing isOwner counts as not being the owner. An owner gets all four buttons, an admin
    // who is not the owner gets Invite and Members, and everyone else gets Members alone.
    const bool owner = w.isOwner.value_or(false);
    if (owner)
        buttons->addWidget(m_owner->action(SBPanel::rename, QStringLiteral("pencil"), QStringLiteral("Rename"), strip));
    if (owner || w.role == QStringLiteral("admin"))
        buttons->addWidget(
            m_owner->action(SBPanel::invite, QStringLiteral("person.badge.plus"), QStringLiteral("Invite member"), strip));
    buttons->addWidget(m_owner->action(SBPanel::members, QStringLiteral("person.2"), QStringLiteral("Members"), strip));
    if (owner)
        buttons->addWidget(
            m_owner->action(SBPanel::transfer, QStringLiteral("arrow.right"), QStringLiteral("Transfer ownership"), strip));
    row->addWidget(strip, 0, Qt::AlignVCenter);
    column->addLayout(row);
    outer->addWidget(body);
    outer->addWidget(new Divider(Divider::faintLine(), card));

    m_card = card;
    m_cardHostLayout->addWidget(card);
    m_cardHost->show();
}

// Turns the ordered and filtered lines of WorkspaceRules into model entries, then adds the lines
// that depend on the owner's state. If a load failed with no projects and the query "abc" yields
// no lines, the result is NoMatch, Error, Spacer.
QList<WorkspaceRowsModel::Entry> SBWorkspaceList::buildEntries() const
{
    using Entry = WorkspaceRowsModel::Entry;
    QList<Entry> out;
    const QString query = m_owner->query();
    const std::optional<Workspace> current = m_owner->nav() ? m_owner->nav()->workspace() : std::nullopt;
    // Labels don't count: only a workspace row rules out the no-match line.
    bool anyRow = false;
    for (const auto& line : WorkspaceRules::lines(m_owner->ordered(), query, m_owner->pinOverrides())) {
        Entry e;
        if (line.kind == WorkspaceRules::Line::Kind::Label) {
            e.kind = Entry::Kind::Label;
            e.text = line.label;
        } else {
            anyRow = true;
            e.kind = Entry::Kind::Row;
            e.workspace = line.workspace;
            e.pinned = line.pinned;
            // Compared by id, so the row is still marked when the selection and the list hold
            // different names for the same workspace.
            e.active = current && current->id == line.workspace.id;
        }
        out.append(e);
    }
    if (!query.isEmpty() && !anyRow)
        out.append({Entry::Kind::NoMatch, WorkspaceRules::noMatchLine(query), {}, false, false});
    // The error is listed only while there are no projects at all. When a later load fails, the
    // rows already there stay without an error line.
    if (m_owner->projects().isEmpty() && m_owner->list()->hasError())
        out.append({Entry::Kind::Error, m_owner->list()->error, {}, false, false});
    // An empty list gets no spacer, so refresh() gives it a height of 0.
    if (!out.isEmpty())
        out.append({Entry::Kind::Spacer, {}, {}, false, false});
    return out;
}

void SBWorkspaceList::refresh()
{
    m_behind = false;
    m_count->setText(WorkspaceRules::countLine(m_owner->projects().size()));
    rebuildCard();
    // While the user types, the query comes from this very field and the two already agree. The
    // text is written only when the owner has changed the query itself.
    if (m_search->text() != m_owner->query())
        m_search->setText(m_owner->query());
    m_spinner->setVisible(m_owner->list()->loading);

    // From here on row numbers refer to the new entries. The search for the keyboard's row and the
    // sum of the heights below depend on that.
    m_model->setEntries(buildEntries());
    // The keyboard stays on its workspace wherever the rebuilt list puts it
    // (pinning moves a row between the sections), and so does its highlight.
    const bool highlighted = m_keyRow >= 0 && m_delegate->hoverRow() == m_keyRow;
    // The old number may now belong to another line, so the row is found again by workspace id. If
    // pinning moves the workspace from row 4 to row 1, m_keyRow becomes 1 and m_keyZone stays on
    // the same part.
    m_keyRow = -1;
    for (int i = 0; i < m_model->entries().size() && !m_keyId.isEmpty(); ++i) {
        const auto& e = m_model->entries().at(i);
        if (e.kind == WorkspaceRowsModel::Entry::Kind::Row && e.workspace.id == m_keyId)
            m_keyRow = i;
    }
    // The workspace is no longer listed, for instance because the query filters it out. The
    // keyboard gives up its place, and the next arrow key or focus starts afresh.
    if (m_keyRow < 0) {
        m_keyId.clear();
        m_keyZone = SBWorkspaceRow::HitZone::None;
    } else if (highlighted) {
        // The delegate still holds the old row number. It is moved along only if the highlight was
        // the keyboard's, so a hover under the pointer on another row is left as it is.
        m_delegate->setHover(m_keyRow, m_keyZone);
    }
    PaintedItems::itemsChanged(m_rows);
    const int width = WorkspaceSwitcher::popoverWidth;
    int total = 0;
    for (const auto& e : m_model->entries())
        total += m_delegate->heightFor(e, width);
    // The view is as tall as its lines up to maxListHeight and scrolls beyond that. A total of
    // exactly maxListHeight still fits and gets no scroll bar.
    m_rows->setFixedHeight(std::min(total, maxListHeight));
    m_rows->setVerticalScrollBarPolicy(total > maxListHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Clicks, keys and assistive technology all reach the owner's actions through here. Labels,
// messages, the spacer and rows the model has no entry for are ignored, so callers need not check
// the row first.
void SBWorkspaceList::activate(int row, SBWorkspaceRow::HitZone part)
{
    const auto* e = m_model->entry(row);
    if (!e || e->kind != WorkspaceRowsModel::Entry::Kind::Row)
        return;
    const Workspace w = e->workspace; // the model may be rebuilt by what follows
    switch (part) {
    case SBWorkspaceRow::HitZone::Choose:
        m_owner->pick(w);
        break;
    case SBWorkspaceRow::HitZone::Pin:
        m_owner->togglePin(w);
        break;
    case SBWorkspaceRow::HitZone::Trailing:
        // The same part of the row means delete for an owner and leave for everyone else,
        // including when isOwner is missing.
        if (w.isOwner.value_or(false))
            m_owner->requestDelete(w);
        else
            m_owner->requestLeave(w);
        break;
    case SBWorkspaceRow::HitZone::None:
        break;
    }
}

// Gives the first and last line in view, both included. An empty model gives {0, -1}, which makes
// a loop from first to last run zero times.
std::pair<int, int> SBWorkspaceList::rowsInView() const
{
    const int count = m_model->rowCount();
    if (count == 0)
        return {0, -1};
    const QModelIndex top = m_rows->indexAt(QPoint(0, 0));
    // No line lies under this point when the list ends above the bottom of the view. The index is
    // then invalid, and the last line of the model is taken instead.
    const QModelIndex bottom = m_rows->indexAt(QPoint(0, std::max(0, m_rows->viewport()->height() - 1)));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : count - 1;
    // However tall the view was made, no more lines than the list shows.
    return {first, std::min({last, count - 1, first + mostLinesInView - 1})};
}

// Flattens the lines in view into the numbering that paintedItem(), paintedAction() and
// moveKeyboard() share. A workspace row gives three items, a text line one and the spacer none: a
// label, two rows and a spacer make 1 + 3 + 3 + 0 = 7 items, and index 4 is the Choose part of the
// second row. The numbers shift when the list scrolls or is rebuilt, which is why both are
// followed by itemsChanged().
QList<std::pair<int, SBWorkspaceRow::HitZone>> SBWorkspaceList::items() const
{
    using K = WorkspaceRowsModel::Entry::Kind;
    using Z = SBWorkspaceRow::HitZone;
    QList<std::pair<int, Z>> out;
    const QList<WorkspaceRowsModel::Entry>& entries = m_model->entries();
    const auto [first, last] = rowsInView();
    for (int i = first; i <= last; ++i) {
        switch (entries.at(i).kind) {
        case K::Row:
            out.append({i, Z::Choose});
            out.append({i, Z::Pin});
            out.append({i, Z::Trailing});
            break;
        case K::Label:
        case K::NoMatch:
        case K::Error:
            out.append({i, Z::None});
            break;
        case K::Spacer:
            break;
        }
    }
    return out;
}

int SBWorkspaceList::paintedCount() const { return int(items().size()); }

PaintedItems::Item SBWorkspaceList::paintedItem(int index) const
{
    using Z = SBWorkspaceRow::HitZone;
    Item item;
    const auto all = items();
    // An index outside the items in view gives a default Item.
    if (index < 0 || index >= all.size())
        return item;
    const auto [row, zone] = all.at(index);
    const WorkspaceRowsModel::Entry* e = m_model->entry(row);
    const QRect visual = m_rows->visualRect(m_model->index(row));
    // visualRect() counts from the viewport's corner. The offset turns that into coordinates of
    // m_rows.
    const QPoint offset = m_rows->viewport()->geometry().topLeft();
    item.focused = row == m_keyRow && zone == m_keyZone;
    switch (zone) {
    case Z::None:
        item.role = QAccessible::StaticText;
        item.name = e->text;
        item.rect = SBWorkspaceRow::rowRect(visual).translated(offset);
        break;
    case Z::Choose:
        item.role = QAccessible::Button;
        item.name = e->workspace.name;
        item.description = SBRole::describe(e->workspace);
        item.rect = SBWorkspaceRow::chooseRect(visual).translated(offset);
        item.actions = {QAccessibleActionInterface::pressAction()};
        item.checkable = true;
        item.checked = e->active;
        break;
    case Z::Pin:
        item.role = QAccessible::Button;
        item.name = SBWorkspaceRow::pinHelp(e->pinned);
        item.rect = SBWorkspaceRow::pinRect(visual).translated(offset);
        item.actions = {QAccessibleActionInterface::pressAction()};
        item.checkable = true;
        item.checked = e->pinned;
        break;
    case Z::Trailing:
        item.role = QAccessible::Button;
        item.name = SBWorkspaceRow::trailingHelp(e->workspace);
        item.rect = SBWorkspaceRow::trailingRect(visual).translated(offset);
        item.actions = {QAccessibleActionInterface::pressAction()};
        break;
    }
    return item;
}

// Pressing is the one action offered. Any other action, or an index outside the items in view,
// does nothing.
void SBWorkspaceList::paintedAction(int index, const QString& action)
{
    const auto all = items();
    if (index < 0 || index >= all.size() || action != QAccessibleActionInterface::pressAction())
        return;
    activate(all.at(index).first, all.at(index).second); // what a click on the part does
}

// Row, part and workspace id are set together: the id is what lets refresh() find the row again
// after a rebuild.
void SBWorkspaceList::moveKeyboard(int row, SBWorkspaceRow::HitZone zone)
{
    m_keyRow = row;
    m_keyZone = zone;
    const auto* e = m_model->entry(row);
    m_keyId = e ? e->workspace.id : QString();
    // The keyboard's part is drawn like the part under the pointer.
    m_delegate->setHover(row, zone);
    // Must come before items(), which covers only the lines in view: a row still out of view would
    // have no item, and the move of the focus would not be announced.
    m_rows->scrollTo(m_model->index(row));
    const auto all = items();
    const auto at = all.indexOf(std::pair<int, SBWorkspaceRow::HitZone>(row, zone));
    if (at >= 0)
        PaintedItems::focusMoved(m_rows, int(at));
}

// Returns true when the key was used, which makes eventFilter() keep it from the view. With false
// the view handles the key itself.
bool SBWorkspaceList::rowKey(QKeyEvent* event)
{
    using Z = SBWorkspaceRow::HitZone;
    using K = WorkspaceRowsModel::Entry::Kind;
    // Keypad keys carry KeypadModifier, and so do the arrow keys on macOS, so that one is allowed.
    // Combinations with Shift, Ctrl and the like are left to the view.
    if (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    const int count = m_model->rowCount();
    // The nearest workspace row from `from` on in the direction `step`
    // (-1 when none): only the lines passed over are looked at.
    auto rowFrom = [this, count](int from, int step) {
        for (int i = from; i >= 0 && i < count; i += step)
            if (m_model->entries().at(i).kind == K::Row)
                return i;
        return -1;
    };
    const int firstRow = rowFrom(0, 1);
    if (firstRow < 0)
        return false;
    // Always finds a row, since firstRow did.
    const int lastRow = rowFrom(count - 1, -1);
    const bool on = m_keyRow >= 0 && m_keyRow < count && m_model->entries().at(m_keyRow).kind == K::Row;
    // -1 means the keyboard has no place yet: Down and Page Down then start at the first row, Up
    // and Page Up at the last.
    const int at = on ? m_keyRow : -1;
    const Z zone = m_keyZone == Z::None ? Z::Choose : m_keyZone;
    // A page: the row a view's height below (or above) the keyboard's, or
    // the last (first) row when there is none that far.
    auto pageFrom = [&](int step) {
        // At least one row's height, so a page still moves on when the view is lower than a row.
        const int height = std::max(SBWorkspaceRow::rowHeight, m_rows->viewport()->height());
        const QRect now = m_rows->visualRect(m_model->index(at));
        // If every line were 50 high and the view 300, the middle of row 0 at about 25 would lead
        // to about 325, which is row 6.
        const QModelIndex there = m_rows->indexAt(now.center() + QPoint(0, step * height));
        if (!there.isValid())
            return step > 0 ? lastRow : firstRow;
        // The point may hit a label or the spacer. The search goes on in the same direction first
        // and turns back only if no row follows, as with the spacer at the end.
        const int row = rowFrom(there.row(), step);
        return row >= 0 ? row : rowFrom(there.row(), -step);
    };
    switch (event->key()) {
    case Qt::Key_Down: {
        // On the last row rowFrom() gives -1 and the keyboard stays where it is. The part is kept
        // too, so Down from one Pin button leads to the next.
        const int next = at < 0 ? firstRow : rowFrom(at + 1, 1);
        moveKeyboard(next >= 0 ? next : at, zone);
        return true;
    }
    case Qt::Key_Up: {
        const int next = at < 0 ? lastRow : rowFrom(at - 1, -1);
        moveKeyboard(next >= 0 ? next : at, zone);
        return true;
    }
    case Qt::Key_Home:
        // The whole top of the list, its section label included.
        m_rows->scrollToTop();
        moveKeyboard(firstRow, zone);
        return true;
    case Qt::Key_End:
        m_rows->scrollToBottom();
        moveKeyboard(lastRow, zone);
        return true;
    case Qt::Key_PageDown:
        moveKeyboard(at < 0 ? firstRow : pageFrom(1), zone);
        return true;
    case Qt::Key_PageUp:
        moveKeyboard(at < 0 ? lastRow : pageFrom(-1), zone);
        return true;
    case Qt::Key_Right:
        // Right goes from Choose to Pin to Trailing and stays there; Left goes back the same way.
        // Without a keyboard row the key is not used.
        if (at >= 0)
            moveKeyboard(m_keyRow, zone == Z::Choose ? Z::Pin : Z::Trailing);
        return at >= 0;
    case Qt::Key_Left:
        if (at >= 0)
            moveKeyboard(m_keyRow, zone == Z::Trailing ? Z::Pin : Z::Choose);
        return at >= 0;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (at < 0)
            return false;
        activate(m_keyRow, zone);
        return true;
    default:
        return false;
    }
}

// Handles keys and focus for the view, and the mouse for its viewport. Returning true keeps an
// event from the view's own handling.
bool SBWorkspaceList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rows) {
        if (event->type() == QEvent::KeyPress && rowKey(static_cast<QKeyEvent*>(event)))
            return true;
        // Applies only when the keyboard has no place. One left from an earlier visit is kept,
        // with its part.
        if (event->type() == QEvent::FocusIn && m_keyRow < 0) {
            // Coming in from the keyboard: start on the current workspace's row.
            int first = -1;
            // The first workspace row is taken for now and gives way to the active one. With rows
            // 1, 2 and 3 and row 3 active, first becomes 1, then 3, and the loop ends; with none
            // active it stays 1.
            for (int i = 0; i < m_model->entries().size(); ++i) {
                const auto& e = m_model->entries().at(i);
                if (e.kind == WorkspaceRowsModel::Entry::Kind::Row && (first < 0 || e.active))
                    first = i;
                if (e.kind == WorkspaceRowsModel::Entry::Kind::Row && e.active)
                    break;
            }
            if (first >= 0)
                moveKeyboard(first, SBWorkspaceRow::HitZone::Choose);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_rows->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = m_rows->indexAt(pos);
        const auto* e = m_model->entry(index.row());
        // Only workspace rows have parts to highlight. Over labels, messages, the spacer or empty
        // space the hover is cleared.
        if (e && e->kind == WorkspaceRowsModel::Entry::Kind::Row)
            m_delegate->setHover(index.row(), SBWorkspaceRow::partAt(m_rows->visualRect(index), pos));
        else
            m_delegate->setHover(-1, SBWorkspaceRow::HitZone::None);
        return true;
    }
    case QEvent::Leave:
        // This also clears a highlight that was the keyboard's, but m_keyRow stays, so the next
        // key goes on from the same row.
        m_delegate->setHover(-1, SBWorkspaceRow::HitZone::None);
        return false;
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click. Treated as a press, it lets two
    // fast clicks on Pin count as two.
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return true;
        const QPoint pos = me->position().toPoint();
        const QModelIndex index = m_rows->indexAt(pos);
        // The press is only remembered; the action waits for the release.
        m_pressRow = index.row();
        m_pressPart = index.isValid() ? SBWorkspaceRow::partAt(m_rows->visualRect(index), pos) : SBWorkspaceRow::HitZone::None;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return true;
        const QPoint pos = me->position().toPoint();
        const QModelIndex index = m_rows->indexAt(pos);
        const SBWorkspaceRow::HitZone part =
            index.isValid() ? SBWorkspaceRow::partAt(m_rows->visualRect(index), pos) : SBWorkspaceRow::HitZone::None;
        // Both are reset before anything is activated, so one press can lead to one action at
        // most.
        const int pressRow = std::exchange(m_pressRow, -1);
        const auto pressPart = std::exchange(m_pressPart, SBWorkspaceRow::HitZone::None);
        // Press and release must hit the same part of the same row: pressing Pin on row 3 and
        // letting go on its Trailing part does nothing. Off the lines both sides can be -1 and
        // None, which activate() ignores.
        if (index.row() == pressRow && part == pressPart)
            activate(pressRow, part);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
