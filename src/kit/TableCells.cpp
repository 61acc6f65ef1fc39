/*
 * Measures and paints table cells in two ways: as an item delegate that lets the style draw the
 * model's data, and as static helpers that draw a Cell description. The static helpers share
 * metrics(), advance() and wrapLines(), so the height measured for a row agrees with the lines
 * later painted in it. On the delegate path initStyleOption() notes how the current cell wraps and
 * elides before the base class calls displayText(), which reads those notes. The font metrics sit
 * in one static map without a lock, so calls must stay on one thread.
 */
#include "kit/TableCells.h"

#include "kit/ActionTable.h"
#include "kit/Icons.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/Tag.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <unordered_map>
#include <memory>

namespace {

constexpr int TagPadX = 6;
constexpr int TagPadY = 2;
constexpr int ButtonPadX = 10;
constexpr int ButtonHeight = 26;
constexpr int CellIconSide = 12;
constexpr int LineGap = 1;

using Cell = TableCells::Cell;

// Word-wraps `text` (the slice of `l`'s text that ShownText::lines gives) at
// `width`, at most l's maxLines lines: `each(line, last)` for each, `last`
// when it is the last line allowed.
template <class Each>
void wrapLines(const QString& text, const TableCells::Line& l, int width, Each each)
{
    QTextLayout layout(text, l.font);
    QTextOption option;
    // A word wider than the column is broken inside itself instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int shown = 1;; ++shown) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before the callback
        // asks for textLength().
        line.setLineWidth(width);
        // With maxLines 2 the second line counts as last even if the text happens to end on it, so
        // `last` does not mean that text was left over.
        const bool last = shown == l.maxLines;
        each(line, last);
        if (last)
            break;
    }
    layout.endLayout();
}

// The height of a cell that is not text: it follows no width.
int fixedHeight(const Cell& c)
{
    switch (c.kind) {
    // Text falls through to 0: contentHeight() and tallestContent() measure it themselves and
    // never bring it here.
    case Cell::Kind::Text: break;
    case Cell::Kind::Tag: return c.lines.isEmpty() ? 0 : TableCells::metrics(c.lines.first().font).height() + TagPadY * 2;
    case Cell::Kind::Button:
    case Cell::Kind::Menu: return ButtonHeight;
    case Cell::Kind::Symbol:
    case Cell::Kind::Busy: return CellIconSide;
    }
    return 0;
}

int buttonWidth(const Cell& c, bool menu)
{
    // value(0) gives a default Line when the cell has none, so a button without a label can still
    // be measured.
    const TableCells::Line& l = c.lines.value(0);
    int w = ButtonPadX * 2 + TableCells::advance(l.font, l.text);
    // A symbol takes its side and a 6 px gap: with a label advance of 40, a button with an icon is
    // 20 + 40 + 18 = 78 px wide.
    if (!c.icon.isEmpty() || menu)
        w += CellIconSide + 6;
    return w;
}

} // namespace

TableCells::TableCells(QObject* parent, int inset) : QStyledItemDelegate(parent), m_inset(inset) {}

const QFontMetrics& TableCells::metrics(const QFont& f)
{
    // Keyed by the font itself: QFont::key() writes the font out as text,
    // which costs more than the measuring it saves.
    struct FontHash {
        size_t operator()(const QFont& font) const noexcept { return qHash(font); }
    };
    // Entries are never removed, so the references handed out stay valid while other fonts are
    // added.
    static std::unordered_map<QFont, std::unique_ptr<QFontMetrics>, FontHash> cache;
    std::unique_ptr<QFontMetrics>& slot = cache[f];
    // A font seen for the first time gets an empty slot from the lookup above, filled once here.
    if (!slot)
        slot = std::make_unique<QFontMetrics>(f);
    return *slot;
}

int TableCells::advance(const QFont& f, const QString& text) { return ShownText::advance(metrics(f), text) + 1; }

int TableCells::naturalWidth(const Cell& c)
{
    // A fixed width already includes the padding; only a measured width gets PadX added on both
    // sides at the end.
    if (c.width > 0)
        return c.width;
    int w = 0;
    switch (c.kind) {
    case Cell::Kind::Text:
        // The widest line decides, measured unwrapped even when it is allowed to wrap.
        for (const Line& l : c.lines)
            w = std::max(w, advance(l.font, l.text));
        break;
    case Cell::Kind::Tag:
        if (!c.lines.isEmpty())
            w = advance(c.lines.first().font, c.lines.first().text) + TagPadX * 2;
        break;
    case Cell::Kind::Symbol:
    // With the padding, a symbol or ring asks for 12 + 4 + 10 = 26 px.
    case Cell::Kind::Busy: w = CellIconSide + 4; break;
    case Cell::Kind::Button: w = buttonWidth(c, false); break;
    case Cell::Kind::Menu: w = buttonWidth(c, true); break;
    }
    return w + PadX * 2;
}

bool TableCells::wraps(const Cell& c)
{
    return c.kind == Cell::Kind::Text
        && std::any_of(c.lines.begin(), c.lines.end(), [](const Line& l) { return l.maxLines > 1; });
}

QStringList TableCells::shownLines(const Line& l, int width, Qt::TextElideMode mode)
{
    const QFontMetrics& fm = metrics(l.font);
    // One line is enough when the line may not wrap, when the width is unknown or when the text
    // fits. An unknown width of -1 is passed on as 0.
    if (l.maxLines <= 1 || width <= 0 || advance(l.font, l.text) <= width)
        return {ShownText::elided(fm, l.text, mode, std::max(0, width))};
    // The layout and the cutting below must use this same string: textStart() and textLength() are
    // positions in it, not in l.text.
    const QString text = ShownText::lines(l.text, l.maxLines);
    QStringList out;
    // Earlier lines lose the space left where they broke. For the last one, simplified() also
    // turns breaks in the remaining text into spaces, since it is drawn as a single line.
    wrapLines(text, l, width, [&](const QTextLine& line, bool last) {
        // The last line allowed takes the rest of the text, elided.
        out << (last ? fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width)
                     : text.mid(line.textStart(), line.textLength()).trimmed());
    });
    return out;
}

int TableCells::contentHeight(const Cell& c, int width)
{
    if (c.kind != Cell::Kind::Text)
        return fixedHeight(c);
    // A throwaway store for callers that keep nothing: every entry starts as not measured, and up
    // to four lines need no heap allocation.
    QVarLengthArray<LineMeasure, 4> unknown(c.lines.size());
    return contentHeight(c, width, std::span<LineMeasure>(unknown.data(), size_t(unknown.size())));
}

// `kept` is indexed by line without a check, so it needs at least c.lines.size() entries. Nothing
// here notices a changed text, font or maxLines: the caller must then start again with fresh
// LineMeasures. For example, a line with an advance of 250 is wrapped at width 100, reused when
// asked at 100 again, wrapped anew at 80, and counted as one line at 300 with nothing laid out.
int TableCells::contentHeight(const Cell& c, int width, std::span<LineMeasure> kept)
{
    if (c.kind != Cell::Kind::Text)
        return fixedHeight(c);
    int h = 0;
    int count = 0;
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        const Line& l = c.lines.at(i);
        int n = 1;
        if (l.maxLines > 1 && width > 0) {
            LineMeasure& known = kept[size_t(i)];
            if (known.advance < 0)
                known.advance = advance(l.font, l.text);
            if (known.advance > width && known.width != width) {
                known.width = width;
                // The callback counts upwards, so the count from the previous width has to go
                // first.
                known.lines = 0;
                wrapLines(ShownText::lines(l.text, l.maxLines), l, width,
                          [&known](const QTextLine&, bool) { ++known.lines; });
            }
            // The stored count may belong to a narrower column; a line that now fits takes one
            // line whatever was kept.
            if (known.advance > width)
                n = known.lines;
        }
        h += metrics(l.font).height() * n;
        count += n;
    }
    // Gaps lie only between lines: three lines of 14 px give 42 + 2 = 44. The max() keeps a cell
    // without lines at 0.
    return h + LineGap * std::max(0, count - 1);
}

int TableCells::tallestContent(const Cell& c)
{
    if (c.kind != Cell::Kind::Text)
        return fixedHeight(c);
    int h = 0;
    int count = 0;
    for (const Line& l : c.lines) {
        // A maxLines of 0 or less still counts as one line, as it does in shownLines().
        const int n = std::max(1, l.maxLines);
        h += metrics(l.font).height() * n;
        count += n;
    }
    return h + LineGap * std::max(0, count - 1);
}

void TableCells::paintSymbol(QPainter* p, const QString& name, const QColor& color, int px, const QPoint& centre)
{
    // A painter without a device counts as having a pixel ratio of 1.
    const QPixmap pm = Icons::pixmap(name, color, px, p->device() ? p->device()->devicePixelRatioF() : 1.0);
    p->drawPixmap(QRect(centre.x() - px / 2, centre.y() - px / 2, px, px), pm);
}

void TableCells::paintRowLine(QPainter* p, const QRect& rect, const QColor& color)
{
    // QRect::bottom() is the last pixel row inside the rectangle, so the line stays within its own
    // row.
    p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
}

void TableCells::paintCell(QPainter* p, const QRect& full, const Cell& c)
{
    // The branches below take lines.first() without asking again.
    if (c.lines.isEmpty())
        return;
    const QRect box = full.adjusted(PadX, 0, -PadX, 0);
    switch (c.kind) {
    case Cell::Kind::Text: {
        // The lines are centred as one block, measured at the width they are drawn at: 28 px of
        // content in a 40 px cell starts 6 px down. lineRects() repeats this sum and must change
        // with it.
        int y = full.top() + (full.height() - contentHeight(c, box.width())) / 2;
        for (const Line& l : c.lines) {
            const QFontMetrics& fm = metrics(l.font);
            p->setFont(l.font);
            p->setPen(l.color);
            for (const QString& shown : shownLines(l, box.width(), c.elideMiddle ? Qt::ElideMiddle : Qt::ElideRight)) {
                p->drawText(QRect(box.left(), y, box.width(), fm.height()),
                            (c.trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
                y += fm.height() + LineGap;
            }
        }
        break;
    }
    case Cell::Kind::Tag: {
        const Line& first = c.lines.first();
        const QFontMetrics& fm = metrics(first.font);
        // The capsule shrinks to the cell when its text is too wide, and the text is then elided
        // to what the capsule's own padding leaves.
        const int w = std::min(box.width(), advance(first.font, first.text) + TagPadX * 2);
        const int h = fm.height() + TagPadY * 2;
        const QRectF r(box.left(), full.top() + (full.height() - h) / 2.0, w, h);
        Tag::Look look = Tag::capsule();
        look.font = first.font;
        look.padX = TagPadX;
        look.padY = TagPadY;
        Tag::paint(*p, r, ShownText::elided(fm, first.text, Qt::ElideRight, w - TagPadX * 2), first.color, look);
        break;
    }
    case Cell::Kind::Symbol: {
        const QRect r(box.left() + (box.width() - CellIconSide) / 2, full.top() + (full.height() - CellIconSide) / 2,
                      CellIconSide, CellIconSide);
        Icons::get(c.icon, c.iconColor.isValid() ? c.iconColor : c.lines.first().color).paint(p, r);
        break;
    }
    case Cell::Kind::Button:
    case Cell::Kind::Menu: {
        const Line& first = c.lines.first();
        const bool menu = c.kind == Cell::Kind::Menu;
        const int w = std::min(box.width(), buttonWidth(c, menu));
        const QRectF r(box.left(), full.top() + (full.height() - ButtonHeight) / 2.0, w, ButtonHeight);
        Theme::drawRounded(*p, r.adjusted(0.5, 0.5, -0.5, -0.5), 6, Theme::raised(), Theme::border());
        int x = int(r.left()) + ButtonPadX;
        const int iconTop = int(r.top() + (ButtonHeight - CellIconSide) / 2.0);
        if (!c.icon.isEmpty()) {
            Icons::get(c.icon, Theme::text()).paint(p, QRect(x, iconTop, CellIconSide, CellIconSide));
            x += CellIconSide + 6;
        }
        p->setFont(first.font);
        p->setPen(first.color);
        // The label stops before the right padding and, in a menu, before the chevron and its gap:
        // a menu from 0 to 100 gives 100 - 10 - 18 = 72. In a narrow column this can fall left of
        // x, hence the widths held at 0 below.
        const int textRight = int(r.right()) - ButtonPadX - (menu ? CellIconSide + 6 : 0);
        p->drawText(QRect(x, int(r.top()), std::max(0, textRight - x), ButtonHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    ShownText::elided(metrics(first.font), first.text, Qt::ElideRight, std::max(0, textRight - x)));
        if (menu)
            Icons::get(QStringLiteral("chevron.down"), Theme::muted())
                .paint(p, QRect(int(r.right()) - ButtonPadX - CellIconSide, iconTop, CellIconSide, CellIconSide));
        break;
    }
    case Cell::Kind::Busy: {
        const QRectF r(box.left() + (box.width() - CellIconSide) / 2.0,
                       full.top() + (full.height() - CellIconSide) / 2.0, CellIconSide, CellIconSide);
        p->setPen(QPen(Theme::alpha(Theme::muted(), 0.3), 1.5));
        p->drawEllipse(r.adjusted(1, 1, -1, -1));
        p->setPen(QPen(Theme::muted(), 1.5));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: the arc
        // starts at the top, and its negative span runs clockwise through a quarter turn.
        p->drawArc(r.adjusted(1, 1, -1, -1), 90 * 16, -90 * 16);
        break;
    }
    }
}

void TableCells::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The style lays out (and measures, for sizeHint) the text it is given:
    // displayText() gives it the slice shown.
    m_wraps = index.data(ActionTable::WrapRole).toBool();
    m_elides = option->textElideMode;
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_wraps)
        option->features |= QStyleOptionViewItem::WrapText;
}

QString TableCells::displayText(const QVariant& value, const QLocale& locale) const
{
    // Qt writes a text's line breaks as line separators in a copy of the
    // whole text: the slice is taken first (a break is one character either
    // way, so the slice is the same).
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    const QString text = value.toString();
    return QStyledItemDelegate::displayText(m_wraps ? ShownText::lines(text, 16) : ShownText::slice(text, m_elides),
                                            locale);
}

void TableCells::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without an inset, background and text share one rectangle and the base class can draw both.
    if (m_inset <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background and selection fill the whole cell; the text is
    // set in by the inset, under its column's head.
    QStyleOptionViewItem opt = option;
    // The style is called directly below, so the text, font and brushes that the index supplies
    // have to be filled in here.
    initStyleOption(&opt, index);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    // A second option for the text, so that moving its left edge does not move the panel's.
    QStyleOptionViewItem text = opt;
    text.rect.adjust(m_inset, 0, 0, 0);
    text.backgroundBrush = Qt::NoBrush;
    text.state &= ~QStyle::State_Selected; // filled above; the cell keeps its own colours
    style->drawControl(QStyle::CE_ItemViewItem, &text, painter, opt.widget);
}

QSize TableCells::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // Narrowed first, so that wrapped text is measured at the width paint() leaves it; the inset
    // is then added back to the resulting width.
    opt.rect.adjust(m_inset, 0, 0, 0);
    return QStyledItemDelegate::sizeHint(opt, index) + QSize(m_inset, 0);
}

QList<QRect> TableCells::lineRects(const QRect& full, const Cell& c)
{
    QList<QRect> out;
    if (c.kind != Cell::Kind::Text)
        return out;
    const QRect box = full.adjusted(PadX, 0, -PadX, 0);
    int y = full.top() + (full.height() - contentHeight(c, box.width())) / 2;
    for (const Line& l : c.lines) {
        const int step = metrics(l.font).height() + LineGap;
        // Counts the lines by the same call, with the same elide mode, that paintCell() draws
        // from.
        const int n = int(shownLines(l, box.width(), c.elideMiddle ? Qt::ElideMiddle : Qt::ElideRight).size());
        // The gap after the last line is left out of the box but kept in the step to the next:
        // three lines of 14 px give a box of 3 * 15 - 1 = 44 px, and the next box starts 45 px
        // below this one's top.
        out << QRect(box.left(), y, box.width(), n * step - LineGap);
        y += n * step;
    }
    return out;
}
