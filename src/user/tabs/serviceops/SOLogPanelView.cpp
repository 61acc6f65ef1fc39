/*
 * Draws the lines of a log store as numbered rows in the colour of their level. Two kinds of
 * position are in play, the shown row and the store line behind it; setFilter builds the list that
 * maps one to the other, and without a list they are equal. Painting, width and text all go
 * through storeRow, so the filter must be run again whenever the store's text changes.
 */
#include "user/tabs/serviceops/SOLogPanelView.h"

#include "core/serviceops/SOLogStore.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>

#include <algorithm>

namespace {
// A line of megabytes draws (and scrolls to) the start of it: 4,000 characters.
constexpr int LineSlices = 4;
} // namespace

QColor SOLogPanelView::levelColor(SOLevel level)
{
    switch (level) {
    case SOLevel::Error: return Theme::bad();
    case SOLevel::Warn: return Theme::warn();
    case SOLevel::Success: return Theme::ok();
    default: return Theme::grey(Theme::Grey::zinc400);
    }
}

SOLogPanelView::SOLogPanelView(const SOLogStore* store, QWidget* parent) : LineView(parent), m_store(store)
{
    Theme::setRole(viewport(), QPalette::Base, background());
    Theme::setBackground(viewport(), background());
    setFont(PGFont::mono(11));
    setRowHeight(fontMetrics().height() + 2);
    ShownText::setAccessibleName(this, QStringLiteral("Log lines"));
}

void SOLogPanelView::setFilter(SOLevel level, const QString& search)
{
    // With nothing to filter no list is kept, and rowCount follows the store directly.
    if (level == SOLevel::All && search.isEmpty())
        m_rows.reset();
    else
        m_rows = m_store->filter(level, search);
    rowsChanged();
}

qsizetype SOLogPanelView::rowCount() const { return m_rows ? qsizetype(m_rows->size()) : m_store->size(); }

qsizetype SOLogPanelView::storeRow(qsizetype row) const { return m_rows ? qsizetype((*m_rows)[size_t(row)]) : row; }

qsizetype SOLogPanelView::rowOf(qsizetype storeRow) const
{
    if (!m_rows)
        return storeRow < m_store->size() ? storeRow : -1;
    const auto it = std::lower_bound(m_rows->begin(), m_rows->end(), quint32(storeRow));
    return it != m_rows->end() && *it == quint32(storeRow) ? qsizetype(it - m_rows->begin()) : -1;
}

QString SOLogPanelView::rowText(qsizetype row) const { return m_store->line(storeRow(row)); }

void SOLogPanelView::fontChanged() { m_gutter = std::max(40, fontMetrics().horizontalAdvance(QStringLiteral("0000000"))); }

void SOLogPanelView::paintRow(QPainter& p, qsizetype row, const QRect& rect)
{
    const qsizetype at = storeRow(row);
    const int x = 6 - scrollX();
    const QRect number(x, rect.y(), m_gutter, rect.height());
    p.setPen(numberColor());
    p.drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_store->firstNumber() + at + 1));
    p.setPen(levelColor(m_store->level(at)));
    const QRect text(x + m_gutter + 10, rect.y(), 1 << 20, rect.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText::lines(m_store->line(at), LineSlices));
}

int SOLogPanelView::rowWidth(qsizetype row) const
{
    // The sum mirrors paintRow: 6 px margin, gutter, 10 px gap, text, then 12 px of room at the
    // right. Both must cut the line with the same LineSlices.
    return 6 + m_gutter + 10 + fontMetrics().horizontalAdvance(ShownText::lines(m_store->line(storeRow(row)), LineSlices)) + 12;
}
