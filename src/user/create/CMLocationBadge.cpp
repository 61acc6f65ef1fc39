/*
 * Turns a location code into a server symbol, a flag or a tag of letters, and works out the room
 * it needs. The widget and the lists that paint their rows go through the same static sizeFor()
 * and paint(), so both look alike. Both functions ask whether the font can draw flags, and their
 * answers must agree or the mark won't fit its frame.
 */
#include "user/create/CMLocationBadge.h"
#include "kit/ShownText.h"

#include "kit/FlagMark.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "user/create/CMColor.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
const QString EuFlag = QStringLiteral("\U0001F1EA\U0001F1FA");
}

CMLocationBadge::CMLocationBadge(const std::optional<QString>& code, int width, int height, QWidget* parent)
    : QWidget(parent), m_code(code), m_w(width), m_h(height)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size depends on the code and both measures, so these are set in the initialiser list
    // first.
    setFixedSize(sizeHint());
    // The country the flag or its letters stand for ("EU" where no country is given).
    ShownText::setAccessibleName(this, isServer() ? *m_code : FlagMark::letters(flag(m_code)));
}

QString CMLocationBadge::flag(const std::optional<QString>& code)
{
    // A missing code becomes an empty string, which fails the length test below and ends as the
    // European flag.
    const QString upper = code.value_or(QString()).toUpper();
    const QList<uint> scalars = upper.toUcs4();
    if (scalars.size() != 2)
        return EuFlag;
    QString out;
    for (const uint c : scalars) {
        if (c < 'A' || c > 'Z')
            return EuFlag;
        // Moves a capital letter to its regional indicator; two of these in a row form a flag. For
        // "DE", D (68) becomes 127465 and E (69) becomes 127466.
        const char32_t shifted = char32_t(c + 127397);
        out += QString::fromUcs4(&shifted, 1);
    }
    return out;
}

// A height of 12 gives a 7.44 point font; below about 11.3 the floor of 7 takes over.
QFont CMLocationBadge::tagFont(int height) { return PGFont::system(std::max(7.0, height * 0.62), QFont::DemiBold); }

QSize CMLocationBadge::sizeHint() const { return sizeFor(m_code, m_w, m_h); }

QSize CMLocationBadge::sizeFor(const std::optional<QString>& code, int width, int height)
{
    if (isServer(code) || FlagMark::canDraw(PGFont::system(height)))
        return {width, height};
    // The letter tag may need a little more room than the flag would.
    const QFontMetricsF fm(tagFont(height));
    // The widest pair of letters, so every row's name starts at the same place.
    const QSizeF tag = FlagMark::tagSize({fm.horizontalAdvance(QStringLiteral("WW")), fm.height()});
    // Only the width may grow; the height stays as asked, so rows keep their height whichever mark
    // is drawn.
    return {std::max(width, int(std::ceil(tag.width()))), height};
}

void CMLocationBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    paint(p, rect(), m_code, m_h, devicePixelRatioF());
}

void CMLocationBadge::paint(QPainter& p, const QRect& rect, const std::optional<QString>& code, int height, qreal dpr)
{
    // Must come before flag(), which would turn the three letters of "own" into the European flag.
    if (isServer(code)) {
        const int px = height;
        const QPixmap pm = Icons::pixmap(QStringLiteral("server.rack"), CMColor::emerald(), px, dpr);
        p.drawPixmap(QRect(rect.left() + (rect.width() - px) / 2, rect.top() + (rect.height() - px) / 2, px, px), pm);
        return;
    }
    const QString f = flag(code);
    const QFont emoji = PGFont::system(height);
    if (FlagMark::canDraw(emoji)) {
        p.setFont(emoji);
        p.drawText(rect, Qt::AlignCenter, f);
        return;
    }
    const QFont font = tagFont(height);
    const QFontMetricsF fm(font);
    const QString letters = FlagMark::letters(f);
    const QSizeF tag = FlagMark::tagSize({fm.horizontalAdvance(letters), fm.height()});
    // The tag is measured with its real letters, so a narrow pair sits centred in a frame sized
    // for the widest one.
    FlagMark::paintTag(p, QPointF(rect.left() + (rect.width() - tag.width()) / 2, rect.top() + (rect.height() - tag.height()) / 2),
                       letters, font);
}
