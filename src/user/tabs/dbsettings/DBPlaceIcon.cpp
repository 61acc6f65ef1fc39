/*
 * Decides between flag, rack and globe for a country code and paints the result as a rounded tile.
 * The widget stores that decision in setCountry(), while the static paint() works it out on each
 * call for lists that have no widget per row. Both end in paintTile(), so the two look alike.
 */
#include "user/tabs/dbsettings/DBPlaceIcon.h"
#include "kit/ShownText.h"

#include "core/database/DBFmt.h"
#include "kit/FlagMark.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>

DBPlaceIcon::DBPlaceIcon(int side, int radius, int glyph, int symbol, bool rackForOwn, QWidget* parent)
    : QWidget(parent), m_side(side), m_radius(radius), m_glyph(glyph), m_symbol(symbol), m_rackForOwn(rackForOwn)
{
    setFixedSize(side, side);
    // Mouse events pass through to whatever lies beneath the tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DBPlaceIcon::setCountry(const std::optional<QString>& countryCode)
{
    // The rack is settled before the flag lookup, so "own" reaches DBFmt::flag() only when
    // rackForOwn is off. A missing code compares unequal and falls through to the lookup.
    m_own = m_rackForOwn && countryCode == QStringLiteral("own");
    m_flag = m_own ? std::nullopt : DBFmt::flag(countryCode);
    ShownText::setAccessibleName(this, m_own ? QString() : countryCode.value_or(QString())); // what the flag stands for
    update();
}

QString DBPlaceIcon::shown() const
{
    if (m_own)
        return QStringLiteral("server.rack");
    return m_flag.value_or(QStringLiteral("globe"));
}

void DBPlaceIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintTile(p, rect(), m_radius, m_glyph, m_symbol, m_own, m_flag, devicePixelRatioF());
}

// Repeats the choice made in paint(), so that the spoken letters match the painted tile; the globe
// also gives an empty string.
QString DBPlaceIcon::letters(const std::optional<QString>& countryCode, bool rackForOwn)
{
    const bool own = rackForOwn && countryCode == QStringLiteral("own");
    const std::optional<QString> flag = own ? std::nullopt : DBFmt::flag(countryCode);
    return flag ? FlagMark::letters(*flag) : QString();
}

void DBPlaceIcon::paint(QPainter& p, const QRect& rect, int radius, int glyph, int symbol, bool rackForOwn,
                        const std::optional<QString>& countryCode, qreal dpr)
{
    const bool own = rackForOwn && countryCode == QStringLiteral("own");
    paintTile(p, rect, radius, glyph, symbol, own, own ? std::nullopt : DBFmt::flag(countryCode), dpr);
}

// The painter belongs to the caller, so both ways out restore it.
void DBPlaceIcon::paintTile(QPainter& p, const QRect& rect, int radius, int glyph, int symbol, bool own,
                            const std::optional<QString>& flag, qreal dpr)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect), radius, Theme::raised(), QColor());
    if (flag) {
        QFont font = PGFont::system(glyph);
        if (FlagMark::canDraw(font)) {
            p.setFont(font);
            p.setPen(Theme::text());
            p.drawText(rect, Qt::AlignCenter, *flag);
        } else {
            const QString letters = FlagMark::letters(*flag);
            // The letters are set smaller than the flag to fit their tag, but not below 8: a glyph
            // of 14 gives 9, a glyph of 12 gives 8.
            QFont small = PGFont::system(std::max(8, glyph - 5), QFont::DemiBold);
            const QFontMetricsF fm(small);
            const QSizeF tag = FlagMark::tagSize(QSizeF(fm.horizontalAdvance(letters), fm.height()));
            FlagMark::paintTag(p, QPointF(rect.left() + (rect.width() - tag.width()) / 2, rect.top() + (rect.height() - tag.height()) / 2),
                               letters, small);
        }
        p.restore();
        return;
    }
    const QPixmap pm = Icons::pixmap(own ? QStringLiteral("server.rack") : QStringLiteral("globe"), Theme::muted(), symbol, dpr);
    // Centring uses the logical size, since the pixmap holds more pixels than that on a
    // high-density screen.
    const QSizeF s = pm.deviceIndependentSize();
    p.drawPixmap(QPointF(rect.left() + (rect.width() - s.width()) / 2, rect.top() + (rect.height() - s.height()) / 2), pm);
    p.restore();
}
