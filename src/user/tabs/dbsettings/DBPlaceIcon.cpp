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
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DBPlaceIcon::setCountry(const std::optional<QString>& countryCode)
{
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
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), m_radius, Theme::raised(), QColor());
    if (m_flag) {
        QFont font = PGFont::system(m_glyph);
        if (FlagMark::canDraw(font)) {
            p.setFont(font);
            p.setPen(Theme::text());
            p.drawText(rect(), Qt::AlignCenter, *m_flag);
        } else {
            const QString letters = FlagMark::letters(*m_flag);
            QFont small = PGFont::system(std::max(8, m_glyph - 5), QFont::DemiBold);
            const QFontMetricsF fm(small);
            const QSizeF tag = FlagMark::tagSize(QSizeF(fm.horizontalAdvance(letters), fm.height()));
            FlagMark::paintTag(p, QPointF((width() - tag.width()) / 2, (height() - tag.height()) / 2), letters, small);
        }
        return;
    }
    const QPixmap pm =
        Icons::pixmap(m_own ? QStringLiteral("server.rack") : QStringLiteral("globe"), Theme::muted(), m_symbol,
                      devicePixelRatioF());
    const QSizeF s = pm.deviceIndependentSize();
    p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), pm);
}
