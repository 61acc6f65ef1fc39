/*
 * Paints events as rows whose heights follow from how their summaries wrap. setEvents() stores the
 * events and measures the summaries on one line; heightsAt() turns that into heights for one width
 * and keeps them until the width or the events change. Times are worded when first needed and then
 * kept until the next setEvents(). Measuring and painting each compute the text width, and the two
 * must stay in step for a summary to fit its row.
 */
#include "user/mesh/MeshEventList.h"

#include "core/PG.h"
#include "core/mesh/MeshActivity.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 8;
constexpr int kTile = 24;
constexpr int kGap = 10;
QFont summaryFont() { return PGFont::system(12); }
QFont timeFont() { return PGFont::system(11); }
} // namespace

MeshEventList::MeshEventList(QWidget* parent) : PaintedRows(parent)
{
    setFocusPolicy(Qt::NoFocus); // nothing in the rows to press
}

void MeshEventList::setEvents(const QList<PGMeshEvent>& events)
{
    m_events = events;
    m_times = QList<std::optional<QString>>(events.size());
    m_oneLine.clear();
    m_oneLine.reserve(events.size());
    const QFontMetrics summary(summaryFont());
    // Measured with the same word wrap as in rowHeightAt(), in a space too wide to wrap, so that a
    // one-line summary gets the height a full measurement would give.
    m_lineHeight = summary.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextWordWrap, QStringLiteral("Xg")).height();
    for (const PGMeshEvent& e : events) {
        const QString shown = ShownText::lines(e.summary, 16);
        m_oneLine << (shown.contains(QLatin1Char('\n')) ? -1 : summary.horizontalAdvance(shown));
    }
    // A new list as long as the old one would pass the size test in heightsAt(), so the width is
    // made invalid as well. This has to come before reset(), which may lead to the heights being
    // asked for.
    m_heightsWidth = -1;
    m_heights.clear();
    reset();
}

const QString& MeshEventList::timeText(int row) const
{
    // m_times is mutable so that a const caller can fill it. The returned reference holds until
    // setEvents() replaces the list.
    std::optional<QString>& t = m_times[row];
    if (!t)
        t = PG::rel(m_events.at(row).createdAt);
    return *t;
}

int MeshEventList::timeColumn()
{
    // A relative time is "just now", "in a moment", under 60 minutes, 24
    // hours or 60 days ("59m ago", "in 59d"), else the date ("Sep 30, 2026").
    static const int widest = [] {
        const QFontMetrics fm(timeFont());
        int digit = 0;
        // Digits can differ in width, so the widest stands for each of them: "59m ago" counts as
        // two of it plus "m ago".
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
        int w = std::max({fm.horizontalAdvance(QStringLiteral("just now")), fm.horizontalAdvance(QStringLiteral("in a moment")),
                          fm.horizontalAdvance(QStringLiteral("\u2014"))});
        for (const char* unit : {"m", "h", "d"}) {
            w = std::max(w, 2 * digit + fm.horizontalAdvance(QLatin1String(unit) + QStringLiteral(" ago")));
            w = std::max(w, 2 * digit + fm.horizontalAdvance(QStringLiteral("in ") + QLatin1String(unit)));
        }
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // A date has up to six digits, two for the day and four for the year, beside the month's
        // name, the spaces and the comma.
        for (int m = 1; m <= 12; ++m)
            w = std::max(w, 6 * digit + fm.horizontalAdvance(us.monthName(m, QLocale::ShortFormat) + QStringLiteral(" , ")));
        return w + 2; // kerning
    }();
    return widest;
}

void MeshEventList::resizeEvent(QResizeEvent* event)
{
    PaintedRows::resizeEvent(event);
    reset(); // the summaries wrap to the width
}

// One width is kept at a time. Asking for another measures the rows again and overwrites the list
// behind a reference returned earlier.
const QList<int>& MeshEventList::heightsAt(int width) const
{
    if (width != m_heightsWidth || m_heights.size() != m_events.size()) {
        m_heights.resize(m_events.size());
        for (int i = 0; i < m_events.size(); ++i)
            m_heights[i] = rowHeightAt(i, width);
        m_heightsWidth = width;
    }
    return m_heights;
}

int MeshEventList::rowHeightAt(int row, int width) const
{
    // Padding, tile and gaps take 28 + 24 + 20 = 72 px: a list 400 wide with a time column of 70
    // leaves 258 for the summary. The floor of 40 keeps the width positive in a very narrow list.
    const int textW = std::max(40, width - 2 * kPadX - kTile - 2 * kGap - timeColumn());
    const int oneLine = m_oneLine.at(row);
    const int textH = oneLine >= 0 && oneLine <= textW
                          ? m_lineHeight
                          : QFontMetrics(summaryFont())
                                .boundingRect(QRect(0, 0, textW, 100000), Qt::TextWordWrap,
                                              ShownText::lines(m_events.at(row).summary, 16))
                                .height();
    // A single line of 15 px is lower than the tile, so its row is 16 + 24 + 1 = 41 tall; three
    // such lines make 62.
    return 2 * kPadY + std::max(kTile, textH) + 1; // + the hairline
}

int MeshEventList::heightForWidth(int width) const
{
    const QList<int>& heights = heightsAt(width);
    return std::accumulate(heights.cbegin(), heights.cend(), 0);
}

QList<PaintedRows::Part> MeshEventList::partsOf(int row, int width) const
{
    // One part covers the row and carries the summary uncut. The height is measured for this row
    // alone, which leaves the heights kept for another width as they are.
    return {Part{QRect(0, 0, width, rowHeightAt(row, width)), m_events.at(row).summary, timeText(row), {},
                 QAccessible::ListItem, false}};
}

QString MeshEventList::tipAt(int row, const QPoint& at) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const QRect r = rowRect(row);
    const int tw = QFontMetrics(timeFont()).horizontalAdvance(timeText(row));
    // Ends at the same right edge as in paintRow() and is as wide as the text, not the column: in
    // a list 400 wide, a time of 50 px starts at 336.
    const QRect time(width() - kPadX - tw, r.top() + kPadY, tw, r.height() - 2 * kPadY);
    return time.contains(at) ? PG::full(m_events.at(row).createdAt) : QString();
}

void MeshEventList::paintRow(QPainter& p, int row, const QRect& rect)
{
    const PGMeshEvent& ev = m_events.at(row);
    const QString& time = timeText(row);
    const int tw = QFontMetrics(timeFont()).horizontalAdvance(time);
    const MeshActivityModel::Icon icon = MeshActivityModel::icon(ev.kind);
    const QRectF tile(kPadX, rect.top() + kPadY, kTile, kTile);
    Theme::drawRounded(p, tile, 5, Theme::alpha(Qt::white, 0.04), Qt::transparent);
    const QPixmap pm = Icons::pixmap(icon.symbol, Theme::color(icon.tone), 11, devicePixelRatioF());
    // Half of the 11 px symbol is 5.5, which centres it in the tile.
    p.drawPixmap(QPointF(tile.center().x() - 5.5, tile.center().y() - 5.5), pm);

    const int textX = kPadX + kTile + kGap;
    // Comes to the same width as in rowHeightAt(). A narrower one could wrap the summary onto a
    // line the row has no height for.
    const int textW = std::max(40, rect.width() - textX - kGap - timeColumn() - kPadX);
    p.setFont(summaryFont());
    p.setPen(Theme::alpha(Theme::text(), 0.9));
    p.drawText(QRect(textX, rect.top() + kPadY + 4, textW, rect.height() - 2 * kPadY), Qt::TextWordWrap | Qt::AlignLeft,
               ShownText::lines(ev.summary, 16));
    p.setFont(timeFont());
    p.setPen(Theme::muted());
    p.drawText(QRect(rect.width() - kPadX - tw, rect.top() + kPadY + 5, tw, kTile), Qt::AlignRight | Qt::AlignTop,
               time);
    // The hairline takes the last pixel line of the row, the 1 added in rowHeightAt().
    p.fillRect(QRect(0, rect.bottom(), rect.width(), 1), Theme::border());
}
