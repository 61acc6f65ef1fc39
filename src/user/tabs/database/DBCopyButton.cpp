#include "user/tabs/database/DBCopyButton.h"

#include "core/Timers.h"
#include "kit/Clipboard.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>

namespace {
constexpr int kSymbolPx = 11;
constexpr int kGap = 4;
} // namespace

DBCopyButton::DBCopyButton(const QString& value, const std::optional<QString>& title, QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_title(title)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Copy"));
    setFont(PGFont::system(11));
    if (m_title) {
        QString escaped = *m_title;
        escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
        setText(escaped);
    } else {
        setAccessibleName(QStringLiteral("Copy")); // the symbol alone says nothing to a screen reader
    }
    connect(this, &QAbstractButton::clicked, this, &DBCopyButton::copy);
}

void DBCopyButton::copy()
{
    Clipboard::setText(m_value);
    m_copied = true;
    update();
    // The first press's timer ends the copied look; later presses within it
    // do not extend it.
    if (m_timerRunning)
        return;
    m_timerRunning = true;
    Timers::current()->after(copiedMs, this, [this] {
        m_timerRunning = false;
        m_copied = false;
        update();
    });
}

QSize DBCopyButton::sizeHint() const
{
    if (!m_title)
        return {20, 20};
    const QFontMetrics fm(font());
    return {qMax(20, kSymbolPx + kGap + fm.horizontalAdvance(*m_title) + 4), 20};
}

void DBCopyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.6);
    const QString symbol = m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
    const QColor tone = m_copied ? Theme::ok() : Theme::muted();
    const QPixmap pm = Icons::pixmap(symbol, tone, kSymbolPx, devicePixelRatioF());
    if (!m_title) {
        p.drawPixmap(QPointF((width() - kSymbolPx) / 2.0, (height() - kSymbolPx) / 2.0), pm);
    } else {
        const QFontMetrics fm(font());
        const int total = kSymbolPx + kGap + fm.horizontalAdvance(*m_title);
        qreal x = (width() - total) / 2.0;
        p.drawPixmap(QPointF(x, (height() - kSymbolPx) / 2.0), pm);
        x += kSymbolPx + kGap;
        p.setFont(font());
        p.setPen(Theme::text());
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, *m_title);
    }
    if (hasFocus()) {
        p.setOpacity(1);
        p.setPen(QPen(Theme::info(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}
