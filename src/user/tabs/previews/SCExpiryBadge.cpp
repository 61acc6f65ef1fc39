/*
 * Draws a small rounded badge with a clock and the time left, and keeps it current. redraw() turns
 * the stored end time and the app clock into text, tooltip and warning state, which sizeHint() and
 * paintEvent() then read from m_shown. The constructor arms the first timer and each tick() arms
 * the next.
 */
#include "user/tabs/previews/SCExpiryBadge.h"

#include "core/Timers.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

SCExpiryBadge::SCExpiryBadge(const QString& expiresAt, QWidget* parent) : QWidget(parent), m_expiresAt(expiresAt)
{
    setFont(PGFont::system(10.5, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    redraw();
    Timers::current()->after(RedrawMs, this, [this] { tick(); });
}

void SCExpiryBadge::tick()
{
    redraw();
    Timers::current()->after(RedrawMs, this, [this] { tick(); });
}

void SCExpiryBadge::redraw()
{
    m_shown = PreviewsModel::expiry(m_expiresAt, Timers::current()->now()).value_or(PreviewsModel::Expiry{});
    setToolTip(m_shown.tooltip);
    setAccessibleName(m_shown.text);
    // The width follows the text, so a new countdown needs a new layout as well as a repaint.
    updateGeometry();
    update();
}

QSize SCExpiryBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    // Left margin 7, icon 10, gap 4, text, right margin 7: a text 80 wide gives 108. paintEvent()
    // uses the same measures, starting the text at 21 and leaving it width - 28, so change both
    // together.
    return {7 + 10 + 4 + fm.horizontalAdvance(m_shown.text) + 7, 22};
}

void SCExpiryBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tone = m_shown.warn ? Theme::warn() : Theme::muted();
    const QColor fill = m_shown.warn ? Theme::alpha(Theme::warn(), 0.10) : Theme::raised();
    Theme::drawRounded(p, QRectF(rect()), 5, fill, QColor());
    p.drawPixmap(QRect(7, (height() - 10) / 2, 10, 10), Icons::pixmap(QStringLiteral("clock"), tone, 10, devicePixelRatioF()));
    p.setPen(tone);
    p.setFont(font());
    p.drawText(QRect(21, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, m_shown.text);
}
