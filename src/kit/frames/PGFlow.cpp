/*
 * Wraps items into rows like words in a paragraph. measure() adds up the size the rows need and
 * place() gives each item its rectangle; both apply the same wrap test and must change together,
 * or the height promised by heightForWidth() would not match the rows that setGeometry() makes.
 * The layout hands them the size hints of its visible items and deals with the margins itself.
 */
#include "kit/frames/PGFlow.h"

#include <QWidget>

#include <algorithm>

PGFlow::PGFlow(int spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

PGFlow::PGFlow(int spacing, int lineSpacing, QWidget* parent) : PGFlow(spacing, parent)
{
    m_lineSpacing = lineSpacing;
}

// The layout owns its items, not the widgets in them: deleting a widget's item leaves the widget
// to its parent.
PGFlow::~PGFlow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSize PGFlow::measure(const QList<QSize>& items, std::optional<int> width, int spacing, int lineSpacing)
{
    // 64-bit sums: a row of many wide items must not overflow.
    const qint64 s = spacing;
    const qint64 ls = lineSpacing < 0 ? spacing : lineSpacing;
    qint64 x = 0;         // after the last item of the row, its trailing gap included
    qint64 rowHeight = 0;
    qint64 finished = 0;  // rows above, with the gaps after them
    qint64 widest = 0;
    for (const QSize& item : items) {
        const qint64 w = item.width();
        const qint64 h = item.height();
        // The test x > 0 keeps an oversized first item from wrapping. With width 100, spacing 10
        // and three items of 45, x is 55 after the first; 55 + 45 = 100 still fits and x becomes
        // 110, so the third wraps.
        if (x > 0 && width && x + w > *width) {
            finished += rowHeight + ls;
            x = s + w;
            rowHeight = h;
        } else {
            x += s + w;
            rowHeight = std::max(rowHeight, h);
        }
        // x includes a gap after the last item, which is not part of the row's width.
        widest = std::max(widest, x - s);
    }
    // An item of 150 in a width of 100 reports 100, although it reaches past the edge.
    const qint64 w = width ? std::min<qint64>(*width, widest) : widest;
    const qint64 h = rowHeight + finished;
    auto toInt = [](qint64 v) { return int(std::clamp<qint64>(v, 0, QWIDGETSIZE_MAX)); };
    return {toInt(w), toInt(h)};
}

QList<QRect> PGFlow::place(const QList<QSize>& items, const QRect& bounds, int spacing, int lineSpacing)
{
    const int ls = lineSpacing < 0 ? spacing : lineSpacing;
    QList<QRect> out;
    out.reserve(items.size());
    const qint64 minX = bounds.x();
    // One past the last pixel, so an item that ends exactly at the edge still fits; QRect::right()
    // would be one less.
    const qint64 maxX = qint64(bounds.x()) + bounds.width();
    qint64 x = minX;
    qint64 y = bounds.y();
    qint64 rowHeight = 0;
    for (const QSize& item : items) {
        const qint64 w = item.width();
        const qint64 h = item.height();
        if (x > minX && x + w > maxX) {
            y += rowHeight + ls;
            x = minX;
            rowHeight = 0;
        }
        // Half the int range leaves QRect room to add the item's size to the position without
        // overflow.
        out.append(QRect(int(std::clamp<qint64>(x, INT_MIN / 2, INT_MAX / 2)),
                         int(std::clamp<qint64>(y, INT_MIN / 2, INT_MAX / 2)), int(w), int(h)));
        rowHeight = std::max(rowHeight, h);
        x += w + spacing;
    }
    return out;
}

void PGFlow::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int PGFlow::count() const { return int(m_items.size()); }

QLayoutItem* PGFlow::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* PGFlow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

void PGFlow::setSpacing(int spacing)
{
    m_spacing = spacing;
    invalidate();
}

QList<QLayoutItem*> PGFlow::visibleItems() const
{
    // A hidden widget takes no place, as if it were not there.
    QList<QLayoutItem*> out;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            out.append(item);
    return out;
}

QList<QSize> PGFlow::itemSizes() const
{
    QList<QSize> sizes;
    for (QLayoutItem* item : visibleItems())
        sizes.append(item->sizeHint()); // every item at its ideal size, never less
    return sizes;
}

int PGFlow::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Margins wider than the layout give 0, which measure() still treats as a limit because it
    // tests whether a width is present, not its value.
    const int inner = std::max(0, width - m.left() - m.right());
    return measure(itemSizes(), inner, m_spacing, lineSpacing()).height() + m.top() + m.bottom();
}

QSize PGFlow::sizeHint() const
{
    const QMargins m = contentsMargins();
    return measure(itemSizes(), std::nullopt, m_spacing, lineSpacing()) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize PGFlow::minimumSize() const
{
    // Any width will do (items then reach past the edge); the height follows
    // from the width through heightForWidth().
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}

void PGFlow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = visibleItems();
    QList<QSize> sizes;
    for (QLayoutItem* item : items)
        sizes.append(item->sizeHint());
    const QList<QRect> spots = place(sizes, bounds, m_spacing, lineSpacing());
    // place() returns one rectangle per size in the same order, so the index pairs each item with
    // its spot.
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setGeometry(spots.at(i));
}
