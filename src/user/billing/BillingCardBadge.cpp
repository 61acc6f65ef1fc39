/*
 * Paints a card brand as a small fixed-size badge. The constructor cuts the brand to a bounded
 * slice and upper-cases it once; a paint then elides that text to the badge's width and keeps what
 * it drew, so painted() is empty until the first paint.
 */
#include "user/billing/BillingCardBadge.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

QFont badgeFont()
{
    QFont f = PGFont::system(9.5, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

} // namespace

BillingCardBadge::BillingCardBadge(const QString& brand, QWidget* parent)
    : QWidget(parent), m_brand(brand), m_upper(ShownText::slice(brand).toUpper())
{
    setFixedSize(46, 30);
    setObjectName(QStringLiteral("cardBrand"));
    ShownText::setAccessibleName(this, m_upper);
}

void BillingCardBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 5, Theme::canvas(), Theme::alpha(Theme::white(), 0.10));
    // One font both measures and draws: a different one would make the elided text miss the width
    // it was cut to.
    const QFont f = badgeFont();
    p.setFont(f);
    p.setPen(Theme::alpha(Theme::text(), 0.85));
    // A brand that fits shows whole and centred; a longer one its start.
    m_painted = ShownText::elided(QFontMetrics(f), m_upper, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignCenter, m_painted);
}
