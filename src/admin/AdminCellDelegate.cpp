/*
 * Turns the admin table's own cell descriptions into the kit's cells and paints them. kitCell()
 * and kitLine() do the translation, and both measuring and painting go through them, so sizes and
 * drawing agree. paint() draws the row's background and lines first, then hands the cell to
 * paintAdminCell(). A tag beside the first line isn't part of the kit cell: tagRect() shortens
 * that line to make room and places the tag, which is then painted as a second cell.
 */
#include "admin/AdminCellDelegate.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/feedback/Pill.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPainter>

using Admin::Tone;

namespace {

// Gives null when the view's model isn't an Admin::Rows, such as a proxy in front of one;
// sizeHint() and paint() both check for it.
const Admin::Rows* rowsOf(const QModelIndex& index) { return qobject_cast<const Admin::Rows*>(index.model()); }

QFont::Weight weightOf(Admin::Weight w)
{
    switch (w) {
    case Admin::Weight::Medium: return QFont::Medium;
    case Admin::Weight::Semibold: return QFont::DemiBold;
    case Admin::Weight::Regular: break;
    }
    return QFont::Normal;
}

} // namespace

AdminCellDelegate::AdminCellDelegate(QObject* parent) : TableCells(parent) {}

QColor AdminCellDelegate::color(Tone tone, const QString& word)
{
    // A status tag takes its pill's colour; every other tone is the theme's.
    return tone == Tone::Status ? Pill::tone(word) : Theme::color(tone);
}

QFont AdminCellDelegate::font(const Admin::Line& line)
{
    // A list asks for the same few fonts for every cell of every row.
    static QHash<QPair<qreal, int>, QFont> made;
    // Weight and mono share one number, with mono in the lowest bit: a weight of value 1 gives 2,
    // or 3 when mono, so no two combinations collide.
    const QPair<qreal, int> key(line.size, int(line.weight) * 2 + (line.mono ? 1 : 0));
    auto it = made.constFind(key);
    if (it == made.constEnd())
        it = made.insert(key, line.mono ? PGFont::mono(line.size, weightOf(line.weight))
                                        : PGFont::system(line.size, weightOf(line.weight)));
    return *it;
}

TableCells::Line AdminCellDelegate::kitLine(const Admin::Line& l)
{
    return {l.text, font(l), color(l.tone, l.text), l.maxLines};
}

TableCells::Cell AdminCellDelegate::kitCell(const Admin::Cell& c)
{
    TableCells::Cell out;
    // A text's fixed width is the box of its text: the padding comes on top
    // (a symbol's is the whole cell's).
    out.width = c.width > 0 && c.kind == Admin::Cell::Kind::Text ? c.width + 2 * PadX : c.width;
    out.trailing = c.trailing;
    out.elideMiddle = c.elideMiddle;
    out.icon = c.icon;
    for (const Admin::Line& l : c.lines)
        out.lines.append(kitLine(l));
    switch (c.kind) {
    case Admin::Cell::Kind::Text: out.kind = TableCells::Cell::Kind::Text; break;
    case Admin::Cell::Kind::Pill: out.kind = TableCells::Cell::Kind::Tag; break;
    case Admin::Cell::Kind::Icon:
        out.kind = TableCells::Cell::Kind::Symbol;
        // The symbol's name travels as the text of the first line; value(0) yields a default line
        // when the cell has none.
        out.icon = c.lines.value(0).text;
        out.iconColor = color(c.lines.value(0).tone);
        break;
    case Admin::Cell::Kind::Button:
    case Admin::Cell::Kind::Menu:
        out.kind = c.kind == Admin::Cell::Kind::Menu ? TableCells::Cell::Kind::Menu : TableCells::Cell::Kind::Button;
        // The label takes the theme's text colour whatever tone its line asks for. The check is
        // needed because first() requires a non-empty list.
        if (!out.lines.isEmpty())
            out.lines.first().color = Theme::text();
        break;
    case Admin::Cell::Kind::Busy: out.kind = TableCells::Cell::Kind::Busy; break;
    }
    return out;
}

QSize AdminCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const Admin::Cell* c = rowsOf(index) ? rowsOf(index)->cell(index.row(), index.column()) : nullptr;
    if (!c)
        return {0, 0};
    // No width is passed on, so wrapping text counts as one line each here.
    return {naturalWidth(*c), contentHeight(*c) + PadY * 2};
}

void AdminCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Admin::Rows* rows = rowsOf(index);
    if (!rows)
        return;
    const QRect full = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    // The row: the chosen one on the raised colour, the current one (with
    // the keyboard in the table) faintly lit, every one over a hairline.
    const auto& selected = rows->selectedKey();
    // The chosen row is matched by key rather than by row number, so the highlight stays with its
    // record when rows change places.
    if (selected && rows->row(index.row()).key == *selected)
        p->fillRect(full, Theme::raised());
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && view->hasFocus() && view->currentIndex().row() == index.row())
        p->fillRect(full, Theme::alpha(Qt::white, 0.04));
    paintRowLine(p, full, Theme::alpha(Theme::border(), 0.6));
    // Drawn after the row's hairline so that it covers it, and only under the current cell, which
    // shows where in the row the keyboard is.
    if (view && view->hasFocus() && view->currentIndex() == index)
        paintRowLine(p, full, Theme::alpha(Theme::brand(), 0.6));

    // The hidden line belongs to one cell; the persistent index follows that cell as rows move and
    // turns invalid if its row is removed, after which every line is drawn.
    if (const Admin::Cell* c = rows->cell(index.row(), index.column()))
        paintAdminCell(p, full, *c, m_hidden.isValid() && m_hidden == index ? m_hiddenLine : -1);
    p->restore();
}

namespace {

TableCells::Cell tagOf(const Admin::Line& line)
{
    TableCells::Cell tag;
    tag.kind = TableCells::Cell::Kind::Tag;
    tag.lines = {AdminCellDelegate::kitLine(line)};
    return tag;
}

constexpr int kTagGap = 6;

} // namespace

QRect AdminCellDelegate::tagRect(const QRect& rect, const Admin::Cell& c, QString* shownFirst)
{
    if (!c.tag || c.kind != Admin::Cell::Kind::Text || c.lines.isEmpty())
        return {};
    const TableCells::Cell tag = tagOf(*c.tag);
    const int tagW = TableCells::naturalWidth(tag); // the capsule with its padding
    const QRect box = rect.adjusted(PadX, 0, -PadX, 0);
    const Line first = kitLine(c.lines.first());
    // The first line gives the tag its room and the gap before it.
    const QString shown = shownLines(c.lines.first(), std::max(0, box.width() - kTagGap - (tagW - 2 * PadX))).value(0);
    if (shownFirst)
        *shownFirst = shown;
    Cell kit = kitCell(c);
    // The shortened text goes in before measuring, since the full one might wrap and make the
    // content taller than what is painted.
    kit.lines.first().text = shown;
    // Centres the whole block of lines: content of 40 px in a 60 px cell starts 10 px down, and
    // the tag sits at that first line's height.
    const int top = rect.top() + (rect.height() - TableCells::contentHeight(kit, box.width())) / 2;
    const int x = box.left() + metrics(first.font).horizontalAdvance(shown) + kTagGap;
    // The tag's width includes its padding, so the rectangle starts PadX before the place where
    // the capsule itself should begin.
    return {x - PadX, top, tagW, metrics(first.font).height()};
}

void AdminCellDelegate::paintAdminCell(QPainter* p, const QRect& rect, const Admin::Cell& c, int hiddenLine)
{
    QString shown;
    const QRect tag = tagRect(rect, c, &shown);
    Cell kit = kitCell(c);
    // Only the colour changes, so the layout stays as it was and a tag beside a hidden first line
    // is still drawn in its place.
    if (hiddenLine >= 0 && hiddenLine < kit.lines.size())
        kit.lines[hiddenLine].color = Qt::transparent;
    if (tag.isNull())
        return paintCell(p, rect, kit);
    // `shown` is filled only when there is a tag, so it may replace the text only past the return
    // above.
    kit.lines.first().text = shown;
    paintCell(p, rect, kit);
    paintCell(p, tag, tagOf(*c.tag));
}
