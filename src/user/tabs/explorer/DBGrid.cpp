/*
 * Draws a table of database cells with its own header and delegate, and turns clicks, keys and
 * menu choices into callbacks. An edit starts as a request: onEdit names a row and a field, and
 * the editor appears only when the owner answers with setEditing(). The editor is a widget laid
 * over its cell, and its typing, commit and cancel go back out through further callbacks. At most
 * one editor is open; both setContent() and setEditing() close it first. Methods that act on cells
 * must tell the delete gutter from a field, which they do with GutterRole.
 */
#include "user/tabs/explorer/DBGrid.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/Menu.h"

#include "kit/Clipboard.h"
#include "kit/HeldItems.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "user/tabs/explorer/DBEditCell.h"
#include "user/tabs/explorer/DBGridModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <utility>

namespace {

// The header: key mark, name (11 px medium) and type (9 px faint) per field,
// on the raised colour with a border line along its bottom.
class Header : public QHeaderView {
public:
    explicit Header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setHighlightSections(false);
        setSectionsClickable(false);
        setFixedHeight(DBGrid::HeaderHeight);
        // The gutter is the narrowest section. A larger minimum, such as a style may set, would
        // widen it beyond its 28 px.
        setMinimumSectionSize(DBGrid::Gutter);
    }

protected:
    // The sections have fixed sizes (DBGrid::layoutSections) and the header a
    // fixed height: nothing is measured. Qt would lay out each field's whole
    // name at every change of the view's geometry, and a name can be
    // megabytes.
    QSize sectionSizeFromContents(int) const override { return {defaultSectionSize(), DBGrid::HeaderHeight}; }

    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), Theme::raised());
        // The first painter has to end before the base class paints, since a widget can have only
        // one active painter at a time. The fill also covers the space to the right of the last
        // section.
        p.end();
        QHeaderView::paintEvent(e);
        // The border is drawn last and over the whole width, so it runs on past the last section.
        QPainter q(viewport());
        q.fillRect(QRect(0, height() - 1, viewport()->width(), 1), Theme::border());
    }

    void paintSection(QPainter* p, const QRect& rect, int section) const override
    {
        p->save();
        p->fillRect(rect, Theme::raised());
        p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), Theme::border());
        QAbstractItemModel* m = model();
        // The gutter's section gets only the background and the line, with no key mark or text.
        if (!m || m->headerData(section, Qt::Horizontal, DBGridModel::GutterRole).toBool()) {
            p->restore();
            return;
        }
        // For a 170 px section starting at 0, x is 8 and right is 169 - 8 = 161. A key mark moves
        // x to 8 + 9 + 4 = 21, which leaves 140 for the name. A name 60 px wide puts the type at
        // 21 + 60 + 4 = 85, with 76 px to fill.
        int x = rect.left() + 8;
        const int right = rect.right() - 8;
        if (m->headerData(section, Qt::Horizontal, DBGridModel::KeyRole).toBool()) {
            const int s = 9;
            p->drawPixmap(x, rect.center().y() - s / 2, Icons::pixmap(QStringLiteral("key.fill"), Theme::warn(), s,
                                                                     p->device()->devicePixelRatioF()));
            x += s + 4;
        }
        const QString name = m->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString type = m->headerData(section, Qt::Horizontal, DBGridModel::TypeRole).toString();
        const QFont nameFont = PGFont::system(11, QFont::Medium);
        const QFont typeFont = PGFont::system(9);
        const QFontMetrics nm(nameFont);
        const QFontMetrics tm(typeFont);
        const int avail = std::max(0, right - x);
        // The name takes precedence over the type. If it fills all the space, x ends up 4 past
        // right and the type is left out.
        const int nameWidth = std::min(ShownText::advance(nm, name), avail);
        p->setFont(nameFont);
        p->setPen(Theme::text());
        p->drawText(QRect(x, rect.top(), nameWidth, rect.height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
                    ShownText::elided(nm, name, Qt::ElideRight, avail));
        x += nameWidth + 4;
        if (!type.isEmpty() && x < right) {
            p->setFont(typeFont);
            p->setPen(Theme::faint());
            p->drawText(QRect(x, rect.top(), right - x, rect.height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
                        ShownText::elided(tm, type, Qt::ElideRight, right - x));
        }
        p->restore();
    }
};

// Cells: one line, inset 8, truncated at the end; the gutter draws a trash.
class Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        // Selection is turned off in this grid, so the focus state is what marks the current cell.
        if (option.state & QStyle::State_HasFocus)
            p->fillRect(option.rect, Theme::alpha(Theme::raised(), 0.9));
        // The line between rows is drawn here because the view's own grid is off; the gutter gets
        // it too, as this comes before its early return.
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                    Theme::alpha(Theme::border(), 0.35));
        if (index.data(DBGridModel::GutterRole).toBool()) {
            const int s = 10;
            const QPoint c = option.rect.center();
            p->drawPixmap(c.x() - s / 2, c.y() - s / 2,
                          Icons::pixmap(QStringLiteral("trash"), Theme::faint(), s, p->device()->devicePixelRatioF()));
            p->restore();
            return;
        }
        const QFont f = index.data(Qt::FontRole).value<QFont>();
        p->setFont(f);
        p->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        const QRect r = option.rect.adjusted(8, 0, -8, 0);
        QString text = index.data(Qt::DisplayRole).toString();
        // One line: line breaks show as spaces.
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, ShownText::elided(QFontMetrics(f), text, Qt::ElideRight, r.width()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {DBGrid::CellWidth, DBGrid::RowHeight};
    }
};

} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DBGridModel(this))
{
    // The cells and the header take the model through HeldItems (the
    // header's own model is the view's).
    HeldItems::show(this, m_model);
    setHorizontalHeader(new Header(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    setItemDelegate(new Delegate(this));
    setShowGrid(false);
    setWordWrap(false);
    // Qt's own editing stays off, so no key or click opens a delegate editor beside the one that
    // setEditing() places.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current cell still moves with the arrow keys and clicks; the keyboard actions work from
    // that and need no selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    ShownText::setAccessibleName(this, QStringLiteral("Rows"));
    Theme::setRole(this, QPalette::Base, Qt::transparent);
    Theme::setRole(viewport(), QPalette::Base, Qt::transparent);
    viewport()->setAutoFillBackground(false);
    // One click on the trash is enough to ask for a deletion; clicks on other cells only move the
    // current cell.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.data(DBGridModel::GutterRole).toBool() && onDelete)
            onDelete(index.row());
    });
}

void DBGrid::layoutSections()
{
    QHeaderView* h = horizontalHeader();
    h->setDefaultSectionSize(CellWidth);
    // Column 0 is the gutter only when rows can be edited. Three fields then take 28 + 3 * 170 =
    // 538 px; read-only they take 510. The sizes are set again for each content because
    // editability can change between tables.
    for (int c = 0; c < m_model->columnCount(); ++c)
        h->resizeSection(c, m_model->canEdit() && c == 0 ? Gutter : CellWidth);
}

void DBGrid::setContent(const QStringList& fields, const QList<DBColumn>& columns, const QList<DBRow>& rows,
                        bool canEdit)
{
    // The editor goes while the old rows are still in the model, so its index is still valid and
    // the view can release it properly.
    closeEditor();
    m_model->setContent(fields, columns, rows, canEdit);
    layoutSections();
    viewport()->update();
}

void DBGrid::closeEditor()
{
    if (!m_editor)
        return;
    // Retiring comes first: hiding or removing a focused editor makes it lose focus, which would
    // otherwise count as a commit.
    m_editor->retire();
    DBEditCell* old = m_editor;
    // Both members are cleared before the widget is touched, so a call that comes back in here
    // during the removal finds no open editor and returns.
    m_editor = nullptr;
    const bool hadFocus = old->hasFocus();
    const QModelIndex at = std::exchange(m_editorAt, QPersistentModelIndex());
    // The view removes the editor itself if it still holds it at that index. If the model was
    // reset or the view has let go of it, the index no longer leads to the editor, and it is
    // hidden and deleted directly below.
    if (at.isValid() && indexWidget(at) == old) {
        setIndexWidget(at, nullptr); // deletes it later
        // Focus returns to the grid only if the editor had it, so the arrow keys go on working
        // without taking focus from another widget.
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        return;
    }
    old->hide();
    old->deleteLater();
}

void DBGrid::setEditing(const std::optional<std::pair<int, QString>>& cell, const QString& value)
{
    closeEditor();
    if (!cell)
        return;
    // A field that is no longer shown, or a row outside the current page, leaves the grid without
    // an editor and calls no callback.
    const int col = m_model->columnOf(cell->second);
    if (col < 0 || cell->first < 0 || cell->first >= m_model->rowCount())
        return;
    // The index has to come from the view's model(), which is not m_model: setIndexWidget() and
    // scrollTo() accept only indexes of the view's own model.
    const QModelIndex index = model()->index(cell->first, col);
    auto* editor = new DBEditCell(value, viewport());
    m_editor = editor;
    // textEdited reports only what the user changes, so text set by code is not sent back as an
    // edit. The value is read through FieldText, because the line edit's own text can be shorter
    // than the value held.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        if (onEditValue)
            onEditValue(FieldText::value(editor));
    });
    connect(editor, &DBEditCell::committed, this, [this] {
        if (onCommit)
            onCommit();
    });
    connect(editor, &DBEditCell::cancelled, this, [this] {
        if (onCancel)
            onCancel();
    });
    // The view now owns the editor and keeps it over the cell as the grid scrolls. Focus and
    // selection come after this, once the editor is in its place, so that typing replaces the old
    // value.
    setIndexWidget(index, editor);
    m_editorAt = index;
    scrollTo(index);
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
}

void DBGrid::setEmptyText(const QString& text)
{
    m_empty = text;
    viewport()->update();
}

void DBGrid::copyValue(int row, int column) const
{
    // Copies the cell's copyText(), not the text the delegate draws, which may be elided and has
    // its line breaks turned into spaces.
    Clipboard::setText(m_model->cellAt(row, column).copyText());
}

QStringList DBGrid::menuEntries() const
{
    // These labels repeat the ones in showMenu(); a change to either list has to be made in both.
    QStringList out{QStringLiteral("Copy value")};
    if (m_model->canEdit())
        out.append(QStringLiteral("Edit"));
    return out;
}

void DBGrid::contextMenuEvent(QContextMenuEvent* e)
{
    // From the keyboard the menu is for the current cell.
    QPoint pos = e->pos(); // the viewport's coordinates
    if (e->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        pos = visualRect(currentIndex()).center();
    showMenu(pos);
    e->accept();
}

void DBGrid::showMenu(const QPoint& pos)
{
    const QModelIndex index = indexAt(pos);
    // Nothing opens over empty space or over the gutter, which has no value to copy or edit.
    if (!index.isValid() || index.data(DBGridModel::GutterRole).toBool())
        return;
    // popup() returns at once, so the menu has to live on the heap, and it deletes itself when it
    // closes. Its actions hold the row and column as plain numbers, not the index, which may not
    // be kept beyond the current call.
    auto* menu = new Menu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int row = index.row();
    const int col = index.column();
    menu->addAction(QStringLiteral("Copy value"), this, [this, row, col] { copyValue(row, col); });
    if (m_model->canEdit()) {
        const QString field = m_model->fieldAt(col);
        menu->addAction(QStringLiteral("Edit"), this, [this, row, field] {
            if (onEdit)
                onEdit(row, field);
        });
    }
    menu->popup(viewport()->mapToGlobal(pos));
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->position().toPoint());
    // In a read-only grid, on the gutter or outside the cells, a double click gets the table
    // view's default handling.
    if (index.isValid() && m_model->canEdit() && !index.data(DBGridModel::GutterRole).toBool()) {
        if (onEdit)
            onEdit(index.row(), m_model->fieldAt(index.column()));
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex index = currentIndex();
    // The keys that edit or delete work only when rows can be edited. Return depends on the
    // column: on a field it asks to edit, on the gutter it asks to delete. The Delete key asks to
    // delete the row from whichever column is current.
    if (index.isValid() && m_model->canEdit()) {
        const bool gutter = index.data(DBGridModel::GutterRole).toBool();
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_F2) && !gutter) {
            if (onEdit)
                onEdit(index.row(), m_model->fieldAt(index.column()));
            return;
        }
        if ((e->key() == Qt::Key_Delete || ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Space) && gutter))) {
            if (onDelete)
                onDelete(index.row());
            return;
        }
    }
    // This works in read-only grids too. It has to come before the base class, whose own copy key
    // would take the cell's display text.
    if (index.isValid() && e->matches(QKeySequence::Copy) && !index.data(DBGridModel::GutterRole).toBool()) {
        copyValue(index.row(), index.column());
        return;
    }
    QTableView::keyPressEvent(e);
}

void DBGrid::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    // The text is drawn over the finished table, and only when there are no rows; an empty string
    // turns it off.
    if (m_model->rowCount() > 0 || m_empty.isEmpty())
        return;
    QPainter p(viewport());
    // The text is centred over the columns, not the visible area: 5 fields give 850 px, while a
    // single one gives the minimum of 300 instead of 170. Shifting by the horizontal offset makes
    // it scroll along with the header.
    const int width = std::max(CellWidth * int(m_model->fields().size()), 300);
    const QFont f = PGFont::system(12);
    p.setFont(f);
    p.setPen(Theme::faint());
    const int h = QFontMetrics(f).height();
    p.drawText(QRect(-horizontalOffset(), 24, width, h), Qt::AlignCenter, m_empty);
}
