/*
 * Draws resting canvas cards from cached images. A frame runs beginFrame, then draw for each card,
 * then endFrame: beginFrame resets the clock and the time spent, draw renders or reuses an image
 * and stamps it with the frame number, and endFrame evicts by that stamp. draw expects a painter
 * that usable accepts and a corner moved by snap. Card images are keyed by id and hold no trace of
 * content, so a changed card keeps its old look until drop is called.
 */
#include "user/canvas/CardSprites.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Device pixels per painter unit of a usable painter.
double deviceRatio(const QPainter& p) { return p.deviceTransform().m11(); }

// Text sized in points comes out in `img` as it would on `device`.
void matchResolution(QImage& img, const QPaintDevice* device)
{
    // Without a device the image keeps its default resolution. At 96 dpi the value below is 96 /
    // 0.0254, rounded to 3780 dots per metre.
    if (!device)
        return;
    img.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
    img.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
}

// The tolerance is relative, so products that differ only by rounding still match. A ratio of 0,
// as set by clear, matches no positive ratio.
bool sameRatio(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(a, b); }

} // namespace

bool CardSprites::usable(const QPainter& p)
{
    const QPaintEngine* engine = p.paintEngine();
    if (!engine || (engine->type() != QPaintEngine::Raster && engine->type() != QPaintEngine::OpenGL2))
        return false;
    const QTransform t = p.deviceTransform();
    // Both axes must share one positive scale because a single ratio describes the whole image; a
    // mirrored or unevenly stretched painter is refused.
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m11() == t.m22() && std::isfinite(t.m11());
}

QPointF CardSprites::snap(const QPainter& p, QPointF topLeft)
{
    const QTransform t = p.deviceTransform();
    if (!t.isInvertible())
        return topLeft;
    const QPointF d = t.map(topLeft);
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
        return topLeft;
    // Rounding happens in device pixels and is mapped back: at 2 pixels per unit, 10.3 becomes
    // 20.6, then 21, then 10.5.
    return t.inverted().map(QPointF(std::round(d.x()), std::round(d.y())));
}

void CardSprites::beginFrame(bool settled)
{
    ++m_frame;
    m_settled = settled;
    m_spentNs = 0;
    m_clock.start();
}

CardSprites::Sprite CardSprites::render(QPainter& p, const NodeCard::Layout& l, double ratio) const
{
    const QMarginsF m = NodeCard::shadowMargins(false);
    Sprite s;
    s.ratio = ratio;
    // Rounding the margins up puts the card's corner on a whole image pixel with the full shadow
    // beside it: a margin of 10.5 at ratio 1.25 is 13.125 pixels, so the origin is 14.
    s.origin = QPoint(int(std::ceil(m.left() * ratio)), int(std::ceil(m.top() * ratio)));
    const int w = s.origin.x() + int(std::ceil((NodeCard::Width + m.right()) * ratio)) + 1;
    const int h = s.origin.y() + int(std::ceil((NodeCard::height() + m.bottom()) * ratio)) + 1;
    s.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (s.image.isNull())
        return s;
    matchResolution(s.image, p.device());
    // A new QImage holds uninitialised pixels, so it is cleared before the shadow is blended in.
    s.image.fill(Qt::transparent);
    {
        QPainter q(&s.image);
        q.setRenderHints(p.renderHints());
        q.translate(s.origin);
        q.scale(ratio, ratio);
        NodeCard::paintShadow(q, false);
        NodeCard::paintBody(q, l, false, false);
        if (!l.live)
            NodeCard::paintMatrix(q, l.statusColor, false, 0); // a still grid stays the same
    }
    // Set only after painting, since q already scales by the full ratio and would otherwise scale
    // twice. With it, drawImage maps one image pixel to one device pixel.
    s.image.setDevicePixelRatio(deviceRatio(p));
    return s;
}

const QImage& CardSprites::matrix(QPainter& p, const QColor& color, qint64 phase, double ratio)
{
    if (!sameRatio(m_matrixRatio, ratio)) {
        m_matrices.clear();
        m_matrixRatio = ratio;
    }
    // The phase, 0 to 5, fits in the low 8 bits, so colour and phase never overlap in the key.
    const quint64 key = (quint64(color.rgba()) << 8) | quint64(phase);
    auto it = m_matrices.find(key);
    if (it != m_matrices.end())
        return *it;
    // Pixel (0, 0) is the device pixel of the grid's corner when the card's
    // corner is on a whole pixel; the grid keeps its place within that pixel.
    const QRectF mr = NodeCard::matrixRect();
    // With the grid at 10 units and ratio 1.25, 12.5 floors to 12: the grid starts half a pixel
    // into the image, and draw places that image 12 pixels from the card's corner.
    const double x = std::floor(mr.x() * ratio), y = std::floor(mr.y() * ratio);
    QImage img(int(std::ceil(mr.right() * ratio - x)) + 2, int(std::ceil(mr.bottom() * ratio - y)) + 2,
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter q(&img);
        q.setRenderHints(p.renderHints());
        q.setRenderHint(QPainter::Antialiasing, true);
        q.translate(-x, -y);
        q.scale(ratio, ratio);
        NodeCard::paintMatrix(q, color, true, phase);
    }
    img.setDevicePixelRatio(deviceRatio(p));
    return *m_matrices.insert(key, img);
}

void CardSprites::draw(QPainter& p, const QString& id, const NodeCard::Layout& l, QPointF topLeft, double scale,
                       qint64 tick)
{
    const QTransform toDevice = p.deviceTransform();
    const QTransform fromDevice = toDevice.inverted();
    const double dpr = deviceRatio(p);
    const double ratio = scale * dpr;
    auto it = m_sprites.find(id);
    if (it == m_sprites.end() || !sameRatio(it->ratio, ratio)) {
        // At rest every card is drawn afresh at the new zoom; while zooming,
        // a card far from its image's zoom is, as long as the frame has time.
        bool redraw = it == m_sprites.end() || m_settled;
        if (!redraw) {
            const double grow = ratio / it->ratio;
            // An image made at ratio 1 is still stretched at 1.2 but redrawn at 1.3. The budget is
            // checked before a render, so the last one may overrun it; a card with no image yet is
            // rendered regardless.
            redraw = (grow > 1.25 || grow < 0.5) && m_spentNs < ZoomFrameBudgetNs;
        }
        if (redraw) {
            const qint64 start = m_clock.nsecsElapsed();
            Sprite fresh = render(p, l, ratio);
            m_spentNs += m_clock.nsecsElapsed() - start;
            if (it == m_sprites.end())
                it = m_sprites.insert(id, Sprite());
            // A newly inserted entry has a null image of 0 bytes, so this difference is right for
            // both new and replaced images. It must be taken before the move.
            m_bytes += fresh.image.sizeInBytes() - it->image.sizeInBytes();
            *it = std::move(fresh);
        }
    }
    Sprite& s = *it;
    s.frame = m_frame;
    if (s.image.isNull())
        return;
    const QPointF corner = toDevice.map(topLeft); // a whole pixel (snapped)
    if (sameRatio(s.ratio, ratio)) {
        p.drawImage(fromDevice.map(corner - QPointF(s.origin)), s.image);
        if (l.live) {
            const QRectF mr = NodeCard::matrixRect();
            // The second modulo keeps negative ticks in range: -1 gives 5.
            const qint64 phase = ((tick % 6) + 6) % 6;
            const QPointF at(corner.x() + std::floor(mr.x() * ratio), corner.y() + std::floor(mr.y() * ratio));
            p.drawImage(fromDevice.map(at), matrix(p, l.statusColor, phase, ratio));
        }
        return;
    }
    // An image of another zoom, drawn scaled until the zoom settles.
    const double grow = ratio / s.ratio;
    // The origin grows with the image so the card's corner stays put: an origin of 30 pixels at
    // growth 1.2 starts 36 pixels before the corner.
    const QRectF target(corner - QPointF(s.origin) * grow, QSizeF(s.image.size()) * grow);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(fromDevice.mapRect(target), s.image, QRectF(s.image.rect()));
    if (l.live) {
        p.translate(topLeft);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing, true);
        NodeCard::paintMatrix(p, l.statusColor, true, tick);
    }
    p.restore();
}

void CardSprites::endFrame()
{
    if (m_bytes <= BudgetBytes)
        return;
    // The images of the cards drawn longest ago go first; this frame's stay.
    std::vector<std::pair<quint64, QString>> old;
    // Ids are copied out first because drop erases from the hash, which would upset this loop.
    for (auto it = m_sprites.cbegin(); it != m_sprites.cend(); ++it)
        if (it->frame != m_frame)
            old.emplace_back(it->frame, it.key());
    std::sort(old.begin(), old.end());
    for (const auto& [frame, id] : old) {
        if (m_bytes <= BudgetBytes)
            break;
        drop(id);
    }
}

void CardSprites::drop(const QString& id)
{
    const auto it = m_sprites.find(id);
    if (it == m_sprites.end())
        return;
    // The size is subtracted while the entry still exists, keeping m_bytes equal to the sum of the
    // stored card images.
    m_bytes -= it->image.sizeInBytes();
    m_sprites.erase(it);
}

void CardSprites::clear()
{
    m_sprites.clear();
    m_matrices.clear();
    m_matrixRatio = 0;
    m_bytes = 0;
}
