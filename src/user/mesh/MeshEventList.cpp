#include "user/mesh/MeshEventList.h"

#include "core/PG.h"
#include "core/mesh/MeshActivity.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/feedback/PlainTip.h"
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 8;
constexpr int kTile = 24;
constexpr int kGap = 10;
QFont summaryFont() { return PGFont::system(12); }
QFont timeFont() { return PGFont::system(11); }
} // namespace

MeshEventList::MeshEventList(QWidget* parent) : QWidget(parent)
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setMouseTracking(true);
    PaintedItems::expose(this, this, QAccessible::List);
}

void MeshEventList::setEvents(const QList<PGMeshEvent>& events)
{
    m_events = events;
    m_times.clear();
    m_times.reserve(events.size());
    for (const PGMeshEvent& e : events)
        m_times << PG::rel(e.createdAt);
    m_laidOutWidth = -1;
    updateGeometry();
    update();
    PaintedItems::itemsChanged(this);
}

void MeshEventList::layoutRows(int width) const
{
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    m_rows.clear();
    m_rows.reserve(m_events.size());
    const QFontMetrics sf(summaryFont());
    const QFontMetrics tf(timeFont());
    int y = 0;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const int tw = tf.horizontalAdvance(m_times.at(i));
        const int textW = std::max(40, width - 2 * kPadX - kTile - 2 * kGap - tw);
        const int textH = sf.boundingRect(QRect(0, 0, textW, 100000), Qt::TextWordWrap, m_events.at(i).summary).height();
        const int h = 2 * kPadY + std::max(kTile, textH) + 1; // + the hairline
        m_rows.append({y, h, tw});
        y += h;
    }
}

int MeshEventList::heightForWidth(int width) const
{
    layoutRows(width);
    return m_rows.isEmpty() ? 0 : m_rows.last().top + m_rows.last().height;
}

QSize MeshEventList::sizeHint() const { return {400, heightForWidth(std::max(width(), 400))}; }

QRect MeshEventList::rowRect(int index) const
{
    layoutRows(width());
    if (index < 0 || index >= m_rows.size())
        return {};
    return {0, m_rows.at(index).top, width(), m_rows.at(index).height};
}

QString MeshEventList::tipAt(const QPoint& pos) const
{
    layoutRows(width());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Geometry& g = m_rows.at(i);
        const QRect time(width() - kPadX - g.timeWidth, g.top + kPadY, g.timeWidth, g.height - 2 * kPadY);
        if (time.contains(pos))
            return PG::full(m_events.at(i).createdAt);
    }
    return {};
}

PaintedItems::Item MeshEventList::paintedItem(int index) const
{
    Item item;
    item.role = QAccessible::ListItem;
    item.name = m_events.value(index).summary;
    item.description = m_times.value(index);
    item.rect = rowRect(index);
    return item;
}

bool MeshEventList::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = tipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainTip(tip), this);
        return true;
    }
    return QWidget::event(e);
}

void MeshEventList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    PaintedItems::itemsChanged(this);
}

void MeshEventList::paintEvent(QPaintEvent* e)
{
    layoutRows(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect clip = e->rect();
    const qreal dpr = devicePixelRatioF();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Geometry& g = m_rows.at(i);
        if (g.top > clip.bottom() || g.top + g.height < clip.top())
            continue;
        const PGMeshEvent& ev = m_events.at(i);
        const MeshActivityModel::Icon icon = MeshActivityModel::icon(ev.kind);
        const QRectF tile(kPadX, g.top + kPadY, kTile, kTile);
        Theme::drawRounded(p, tile, 5, Theme::alpha(Qt::white, 0.04), Qt::transparent);
        const QPixmap pm = Icons::pixmap(icon.symbol, Theme::color(icon.tone), 11, dpr);
        p.drawPixmap(QPointF(tile.center().x() - 5.5, tile.center().y() - 5.5), pm);

        const int textX = kPadX + kTile + kGap;
        const int textW = std::max(40, width() - textX - kGap - g.timeWidth - kPadX);
        p.setFont(summaryFont());
        p.setPen(Theme::alpha(Theme::text(), 0.9));
        p.drawText(QRect(textX, g.top + kPadY + 4, textW, g.height - 2 * kPadY), Qt::TextWordWrap | Qt::AlignLeft,
                   ev.summary);
        p.setFont(timeFont());
        p.setPen(Theme::muted());
        p.drawText(QRect(width() - kPadX - g.timeWidth, g.top + kPadY + 5, g.timeWidth, kTile),
                   Qt::AlignRight | Qt::AlignTop, m_times.at(i));
        p.fillRect(QRect(0, g.top + g.height - 1, width(), 1), Theme::border());
    }
}
