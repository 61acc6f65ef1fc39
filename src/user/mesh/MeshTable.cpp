/*
 * Holds the rows of a list, lays out and paints the cells built from pieces, and turns their
 * spinners. A reload goes through apply(), which matches old rows with new ones, moves rows in and
 * out and signals only kept rows that differ. The view then reads cells through data(), which
 * makes a row on its first read and keeps it. For a cell with pieces, sizeHint() and paint() both
 * run the list through place(), so at one width the measured and painted lines break alike. The
 * view's timer steps a counter that the delegate reads when it paints a spinner.
 */
#include "user/mesh/MeshTable.h"

#include "core/KeptRows.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/PGBusy.h"
#include "kit/feedback/PGDot.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

using Piece = MeshRowsModel::Piece;

// Natural width of the drawn content alone. The kit's width counts PadX on both sides, which is
// taken off here because pieces are spaced by their own gaps; paint() puts it back around each
// piece.
int pieceWidth(const Piece& p)
{
    if (p.dot)
        return PGDot::side;
    if (p.cell.kind == TableCells::Cell::Kind::Busy)
        return PGBusy::side;
    return TableCells::naturalWidth(p.cell) - TableCells::PadX * 2;
}

// A `width` of -1 asks for the height without wrapping; place() uses that both for pieces that
// keep to one row and to find how tall a wrapping piece's first row is.
int pieceHeight(const Piece& p, int width)
{
    if (p.dot)
        return PGDot::side;
    if (p.cell.kind == TableCells::Cell::Kind::Busy)
        return PGBusy::side;
    return TableCells::contentHeight(p.cell, width);
}

} // namespace

MeshPieceCells::Placed MeshPieceCells::place(const QList<Piece>& pieces, int width)
{
    Placed out;
    int y = 0;
    int lineStart = 0; // first piece of the line
    int x = 0;
    int lineHeight = 0;
    int firstRow = 0; // the height of the line's first row (a wrapped piece goes on below it)
    auto endLine = [&](int upTo) {
        // The pieces of a line are centred on its first row.
        for (int i = lineStart; i < upTo; ++i) {
            QRect& r = out.rects[i];
            // With a first row of 16 px, an 8 px dot moves down by 4. A piece taller than the
            // first row, such as wrapped text, stays at the line's top instead of rising above it.
            r.moveTop(y + std::max(0, (firstRow - r.height()) / 2));
        }
        y += lineHeight;
    };
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces.at(i);
        const int w = pieceWidth(p);
        const bool first = i == lineStart;
        // A line that may wrap stays on its line and wraps in the rest of it.
        const bool wrapping = TableCells::wraps(p.cell);
        // The first piece of a line is never moved on, however wide it is, so each piece ends up
        // on some line and no empty line is made.
        if (!first && (p.newLine || (width > 0 && !wrapping && x + p.gap + w > width))) {
            endLine(i);
            y += p.gap;
            lineStart = i;
            x = 0;
            lineHeight = 0;
            firstRow = 0;
        }
        // The gap counts only between pieces of one line. For a piece that starts a line it has
        // already been added to `y`, and `indent` sets its left edge instead.
        const int left = i == lineStart ? p.indent : x + p.gap;
        // Cut to what is left of the line, down to 0 when nothing is, so a piece wider than the
        // box does not reach past its right edge.
        const int shown = width > 0 ? std::max(0, std::min(w, width - left)) : w;
        const int h = pieceHeight(p, wrapping && width > 0 && shown < w ? shown : -1);
        // Only one row of a wrapping piece counts here. Its full height would centre the dot or
        // label beside it on the whole block instead of on its first row.
        firstRow = std::max(firstRow, wrapping ? pieceHeight(p, -1) : h);
        // At width 200, a trailing piece of 30 px starts at 170, or at `left` if the pieces before
        // it reach further. Without a width there is no right edge to stand at, so it follows
        // them.
        QRect r(p.cell.trailing && width > 0 ? std::max(left, width - shown) : left, 0, shown, h);
        out.rects << r;
        // QRect::right() is the last pixel inside the rectangle, so the next free one is one
        // further.
        x = r.right() + 1;
        lineHeight = std::max(lineHeight, h);
    }
    // The loop closes a line only when another begins, so the last one is still open here, with
    // its pieces at top 0 and its height not yet counted.
    if (!pieces.isEmpty())
        endLine(int(pieces.size()));
    out.height = y;
    return out;
}

MeshPieceCells::MeshPieceCells(QObject* parent, int inset, std::function<int()> spinStep)
    : TableCells(parent, inset), m_inset(inset), m_spinStep(std::move(spinStep))
{
}

// The style's own text rectangle, set in by `m_inset`. Painting and measuring both start from it,
// so that the styled cell margins are the same in both.
QRect MeshPieceCells::contentBox(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(m_inset, 0, 0, 0);
}

void MeshPieceCells::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QList<Piece> pieces = MeshRowsModel::pieces(index);
    if (pieces.isEmpty()) {
        TableCells::paint(p, option, index);
        return;
    }
    // The row's background, selection and hairline as the style draws
    // them, without the text; then the pieces.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    const QRect box = contentBox(option, index);
    const Placed placed = place(pieces, box.width());
    // The pieces are centred as one block: 24 px of lines in a box of 40 px start 8 px below its
    // top.
    const QPoint origin(box.left(), box.top() + (box.height() - placed.height) / 2);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setClipRect(option.rect);
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces.at(i);
        // Dots and spinners have no text of their own to colour, so they take the colour of the
        // cell's first line, or the muted one when it has no lines.
        const QColor color = piece.cell.lines.isEmpty() ? Theme::muted() : piece.cell.lines.first().color;
        const QRect r = placed.rects.at(i).translated(origin);
        if (piece.dot) {
            p->setPen(Qt::NoPen);
            p->setBrush(color);
            p->drawEllipse(QRectF(r));
        } else if (piece.cell.kind == TableCells::Cell::Kind::Busy) {
            Spinner::paint(*p, QRectF(r), m_spinStep ? m_spinStep() : 0, color);
        } else {
            // The kit's cell painter expects its padding inside the rectangle. Without this
            // widening the text would have PadX less on each side than place() measured for it.
            paintCell(p, r.adjusted(-PadX, 0, PadX, 0), piece.cell);
        }
    }
    p->restore();
}

QSize MeshPieceCells::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QList<Piece> pieces = MeshRowsModel::pieces(index);
    if (pieces.isEmpty())
        return TableCells::sizeHint(option, index);
    // Before the view knows a width, the empty box makes place() measure the pieces at their
    // natural widths.
    const QRect box = option.rect.width() > 0 ? contentBox(option, index) : QRect();
    const Placed placed = place(pieces, box.width());
    int width = 0;
    for (const QRect& r : placed.rects)
        width = std::max(width, r.right() + 1);
    // Adds back what the style and the inset took from the cell: pieces 120 px wide in a box of
    // 190 within a cell of 200 ask for 130.
    return {width + option.rect.width() - box.width(), placed.height + PadY * 2};
}

MeshRowsModel::MeshRowsModel(QStringList heads, QObject* parent) : KeptRowsModel(parent), m_heads(std::move(heads)) {}

void MeshRowsModel::bound(Row& row)
{
    // The rows keep what they show of each text: its slice. A cell's text
    // that is cut is still copied whole.
    for (Cell& c : row) {
        if (c.text.size() > ShownText::HeldMost) {
            // The whole text has to be taken before the line below cuts it. A cell that already
            // names its value to copy keeps that one.
            if (!c.copy)
                c.copy = c.text;
            c.text = ShownText::held(c.text);
        }
        c.tip = ShownText::held(c.tip);
        c.spoken = ShownText::spoken(c.spoken);
        c.description = ShownText::spoken(c.description);
    }
}

// These rows are complete, so they are bounded here and their slots count as made; no maker is
// needed, and the spinners can be found by looking through the pieces.
void MeshRowsModel::setRows(QList<Row> rows, QStringList keys)
{
    bool spinning = false;
    QList<Slot> list;
    list.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        for (const Cell& c : r)
            for (const Piece& p : c.pieces)
                spinning = spinning || p.cell.kind == TableCells::Cell::Kind::Busy;
        bound(r);
        list << Slot{std::move(r), i, true};
    }
    apply(std::move(list), {}, std::move(keys), spinning);
}

void MeshRowsModel::setRows(int count, MakeRow make, QStringList keys, bool spinning)
{
    // A negative count gives an empty list. Each slot holds only its place, which is later the
    // argument to `make`; since no cell exists yet, the caller has to say whether any of them
    // spins.
    QList<Slot> list(std::max(0, count));
    for (int i = 0; i < list.size(); ++i)
        list[i].index = i;
    apply(std::move(list), std::move(make), std::move(keys), spinning);
}

// Shared end of both setRows(). The old maker and the new one are both kept while rows move,
// because a view may read a row in the middle of the change.
void MeshRowsModel::apply(QList<Slot> rows, MakeRow make, QStringList keys, bool spinning)
{
    // Three keys for four rows could name the wrong records, so a list of the wrong length is
    // dropped as a whole.
    if (keys.size() != rows.size())
        keys.clear(); // known by place
    m_spinning = spinning;
    const int before = int(m_rows.size());
    const int count = int(rows.size());
    // Where the rows of before stand among the new ones: by key, or by place.
    QList<int> from;
    // When only one side has keys, neither branch runs and `from` stays empty, which leads to the
    // reset below.
    if (keys.isEmpty() && m_keys.isEmpty()) {
        from = KeptRows::byPlace(before, count);
    } else if (!keys.isEmpty() && m_keys.size() == before) {
        from = KeptRows::match(
            before, count, [this](int i) -> const QString& { return m_keys.at(i); },
            [&keys](int i) -> const QString& { return keys.at(i); });
    }
    if (KeptRows::keepsNone(from)) { // another list, or keys came or went
        beginResetModel();
        m_rows = std::move(rows);
        m_make = std::move(make);
        m_before = {};
        m_keys = std::move(keys);
        endResetModel();
        return;
    }
    // The gone rows leave and the new ones come at their places, then each
    // run of kept rows that differ is one change. While they move, a kept
    // row not made yet is made from what it was.
    for (int i = 0; i < before; ++i) {
        // From here row() makes an unread old row with `m_before` and its old place. Left fresh,
        // it would be made by the new maker, perhaps from another record.
        m_rows[i].index = i;
        m_rows[i].fresh = false;
    }
    m_before = std::exchange(m_make, std::move(make));
    reshapeRows(m_rows, from, [&rows](int i) { return rows.at(i); });
    // The moved slots have served the view; the new ones, all fresh, take their places. The old
    // ones stay in `old`, now in the new order, so place i can be compared on both sides.
    const QList<Slot> old = std::exchange(m_rows, std::move(rows));
    m_before = {};
    m_keys = std::move(keys);
    // A kept row never read showed nothing that could change.
    KeptRows::changedRuns(
        count, [&](int i) { return from.at(i) >= 0 && old.at(i).made && !(*row(i) == *old.at(i).made); },
        [this](int first, int last) { emit dataChanged(index(first, 0), index(last, columnCount() - 1)); });
}

// The pointer leads into the stored rows, so it must not be kept across a setRows(). Making a row
// changes only the mutable cache, which is why a const read may do it.
const MeshRowsModel::Row* MeshRowsModel::row(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    Slot& s = m_rows[row];
    if (!s.made) {
        const MakeRow& make = s.fresh ? m_make : m_before;
        s.made = make ? make(s.index) : Row{};
        bound(*s.made);
    }
    return &*s.made;
}

QList<MeshRowsModel::Piece> MeshRowsModel::pieces(const QModelIndex& index)
{
    return index.data(PiecesRole).value<QList<Piece>>();
}

int MeshRowsModel::madeRows() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Slot& s) { return s.made.has_value(); }));
}

const MeshRowsModel::Cell* MeshRowsModel::cell(int row, int column) const
{
    // A row may have fewer cells than there are heads; the missing ones give nullptr here and
    // empty values in data().
    const Row* r = this->row(row);
    if (!r || column < 0 || column >= r->size())
        return nullptr;
    return &r->at(column);
}

QString MeshRowsModel::text(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c ? c->text : QString();
}

int MeshRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int MeshRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_heads.size()); }

QVariant MeshRowsModel::data(const QModelIndex& index, int role) const
{
    const Cell* cell = index.isValid() ? this->cell(index.row(), index.column()) : nullptr;
    if (!cell)
        return {};
    const Cell& c = *cell;
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::AccessibleTextRole:
        // None: the table reads the text without the marks drawn around it.
        return c.spoken.isEmpty() ? QVariant() : QVariant(c.spoken);
    case Qt::AccessibleDescriptionRole:
        return c.description.isEmpty() ? QVariant() : QVariant(c.description);
    case Qt::ToolTipRole:
        if (c.tip.isEmpty())
            return {};
        return plainTip(c.tip);
    case ActionTable::ActionRole:
        // A cell that is both `menu` and `pressable` counts as a menu.
        return int(c.menu ? ActionTable::Action::Menu : c.pressable ? ActionTable::Action::Press : ActionTable::Action::None);
    case ActionTable::WrapRole:
        return c.wrap || !c.pieces.isEmpty(); // pieces may take more than one line
    case ActionTable::CopyRole:
        return c.copy ? QVariant(*c.copy) : QVariant();
    case PiecesRole:
        return c.pieces.isEmpty() ? QVariant() : QVariant::fromValue(c.pieces);
    case Qt::ForegroundRole:
        return c.color.isValid() ? c.color : Theme::text();
    case Qt::BackgroundRole:
        return c.fill ? QVariant(*c.fill) : QVariant();
    case Qt::FontRole: {
        // `bold` has no effect on a mono cell, which takes only its size.
        QFont f = c.mono ? PGFont::mono(c.size) : PGFont::system(c.size, c.bold ? QFont::DemiBold : QFont::Normal);
        f.setStrikeOut(c.strike);
        return f;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant MeshRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_heads.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_heads.at(section).toUpper();
    if (role == Qt::FontRole) {
        QFont f = PGFont::system(9.5, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        return f;
    }
    if (role == Qt::ForegroundRole)
        return Theme::faint();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags MeshRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

MeshTable::MeshTable(QStringList heads, QList<int> widths, QWidget* parent)
    : MeshListView(new MeshRowsModel(heads), QString(), 30, 400, parent, Look::Rows),
      m_model(static_cast<MeshRowsModel*>(model()))
{
    // The model is made before the view's QObject exists, so it cannot be given its parent in the
    // initialiser list.
    m_model->setParent(this);
    QAbstractItemDelegate* plain = itemDelegate();
    setItemDelegate(new MeshPieceCells(this, 0, [this] { return m_spinStep; }));
    // A view does not own its delegate, so the replaced one would otherwise live on as long as its
    // parent. It goes only after the new one is in use.
    delete plain;
    // Widths beyond the number of heads are dropped.
    setWidths(widths.mid(0, heads.size()));
    setWrapping(true);
    connect(this, &MeshListView::cellAction, this, [this](const QModelIndex& i) { emit pressed(i.row(), i.column()); });
}

void MeshTable::setRows(QList<MeshRowsModel::Row> rows, QStringList keys)
{
    m_model->setRows(std::move(rows), std::move(keys)); // the view fits itself to the change
    spinWhileSpinning();
}

void MeshTable::setRows(int count, MeshRowsModel::MakeRow make, QStringList keys, bool spinning)
{
    m_model->setRows(count, std::move(make), std::move(keys), spinning);
    spinWhileSpinning();
}

// Run after each setRows(). The timer is made at the first spinner, then kept and only started or
// stopped, so a table without spinners has none.
void MeshTable::spinWhileSpinning()
{
    if (m_model->spinning() && !m_spin) {
        m_spin = new QTimer(this);
        m_spin->setInterval(Spinner::StepMs);
        connect(m_spin, &QTimer::timeout, this, [this] {
            m_spinStep = (m_spinStep + 1) % Spinner::Ticks;
            // A step changes no data, so it repaints the visible area without a model signal, and
            // no row is measured again because of it.
            viewport()->update();
        });
    }
    if (m_spin) {
        if (m_model->spinning())
            m_spin->start();
        else
            m_spin->stop();
    }
}

bool MeshTable::isSpinning() const { return m_spin && m_spin->isActive(); }

// The height is the one the view has now, so a layout follows the view as it fits itself to its
// rows; only the width is a preference.
QSize MeshTable::sizeHint() const { return {400, height()}; }
QSize MeshTable::minimumSizeHint() const { return {120, height()}; }
