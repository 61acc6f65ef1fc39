/*
 * Draws a filled push button of fixed height whose width follows its label, with a spinner in the
 * icon's place while busy. Each setter stores its value and calls refresh(), which brings the base
 * button's text, enabled state, spinner and size into line. sizeHint() and paintEvent() add up the
 * same insets and gaps, so a change to one must be matched in the other.
 */
#include "kit/panel/SBSolidButton.h"

#include "kit/Icons.h"
#include "kit/feedback/PGBusy.h"
#include "kit/PGFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kInset = 12;
constexpr int kHeight = 30;
constexpr int kGap = 5;
constexpr int kIconPx = 11;

// Qt takes a single & in button text as a shortcut marker, so "R&D" is passed as "R&&D". Painting
// uses the unescaped title.
QString mnemonicSafe(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }
} // namespace

SBSolidButton::SBSolidButton(const QString& title, const std::optional<QString>& icon, const QColor& tone,
                             const QColor& label, QWidget* parent)
    : HeldButton(parent), m_title(title), m_icon(icon), m_tone(tone), m_label(label)
{
    setFocusPolicy(Qt::TabFocus);
    setFont(PGFont::system(12, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Must exist before the first refresh(), which uses it without a null check.
    m_spinner = new PGBusy(this);
    m_spinner->setColor(label);
    m_spinner->hide();
    refresh();
}

void SBSolidButton::setTitle(const QString& title)
{
    m_title = title;
    refresh();
}

void SBSolidButton::setBusyTitle(const std::optional<QString>& busyTitle)
{
    m_busyTitle = busyTitle;
    refresh();
}

void SBSolidButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    refresh();
}

void SBSolidButton::setDisabled(bool disabled)
{
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    refresh();
}

QString SBSolidButton::shownTitle() const { return m_busy && m_busyTitle ? *m_busyTitle : m_title; }

qreal SBSolidButton::opacity() const { return (m_disabled || m_busy) ? 0.4 : 1.0; }

void SBSolidButton::refresh()
{
    setText(mnemonicSafe(shownTitle()));
    // Both flags feed one enabled state, so the end of the busy state doesn't enable a button that
    // is also disabled.
    setEnabled(!m_disabled && !m_busy);
    m_spinner->setVisible(m_busy);
    updateGeometry();
    resize(sizeHint());
    m_spinner->move(kInset, (kHeight - m_spinner->height()) / 2);
    update();
}

QSize SBSolidButton::sizeHint() const
{
    // A 40 px label gives 24 + 40 = 64; an icon adds 11 + 5, making 80.
    int w = kInset * 2 + fontMetrics().horizontalAdvance(shownTitle());
    if (m_busy)
        w += m_spinner->width() + kGap;
    else if (m_icon)
        w += kIconPx + kGap;
    return {w, kHeight};
}

void SBSolidButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(shape, m_tone);

    qreal x = kInset;
    if (m_busy) {
        x += m_spinner->width() + kGap; // the spinner child draws itself
    } else if (m_icon) {
        const QPixmap pm = Icons::pixmap(*m_icon, m_label, kIconPx, devicePixelRatioF());
        p.drawPixmap(QPointF(x, (height() - kIconPx) / 2.0), pm);
        x += kIconPx + kGap;
    }
    p.setPen(m_label);
    p.setFont(font());
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               shownTitle());
}
