#include "kit/controls/PGMiniButton.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

PGMiniButton::PGMiniButton(const QString& text, const QColor& tone, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_tone(tone), m_symbol(symbol)
{
    QString label = text;
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    setText(label);
    setFont(PGFont::system(10.5, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QColor PGMiniButton::fillFor(const QColor& tone, bool pressed)
{
    QColor c = tone == Theme::text() ? Theme::raised() : Theme::alpha(tone, 0.12);
    if (pressed)
        c.setAlphaF(c.alphaF() * 0.6f);
    return c;
}

QColor PGMiniButton::borderFor(const QColor& tone)
{
    return tone == Theme::text() ? Theme::border() : Theme::alpha(tone, 0.25);
}

QSize PGMiniButton::sizeHint() const
{
    const QFontMetrics fm(font());
    if (text().isEmpty())
        return {7 + 10 + 7, 22}; // a symbol alone, centred
    int w = fm.size(Qt::TextShowMnemonic, text()).width() + 14;
    if (!m_symbol.isEmpty())
        w += 10 + 4;
    return {w, 22};
}

void PGMiniButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5); // a disabled button reads as one
    Theme::drawRounded(p, QRectF(rect()), 5, fillFor(m_tone, isDown()), borderFor(m_tone));
    if (hasFocus())
        Theme::drawRounded(p, QRectF(rect()).adjusted(1, 1, -1, -1), 4, QColor(), Theme::alpha(m_tone, 0.6));
    int x = 7;
    if (text().isEmpty()) {
        if (!m_symbol.isEmpty())
            p.drawPixmap(QRect((width() - 10) / 2, (height() - 10) / 2, 10, 10),
                         Icons::pixmap(m_symbol, m_tone, 10, devicePixelRatioF()));
        return;
    }
    if (!m_symbol.isEmpty()) {
        p.drawPixmap(QRect(x, (height() - 10) / 2, 10, 10), Icons::pixmap(m_symbol, m_tone, 10, devicePixelRatioF()));
        x += 14;
    }
    p.setPen(m_tone);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x - 7, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
}
