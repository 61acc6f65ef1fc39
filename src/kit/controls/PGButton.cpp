/*
 * Measures and paints a push button whose text may be led by a symbol or a spinner. The size hint,
 * the painting and the spinner's placement all start from labelSize(), so they agree on where the
 * centred label begins. Fill, border, padding and colours come from PGButtonBody, which calls back
 * into paintEvent() to draw the label. The spinner is a child widget whose existence is the busy
 * state; its colour follows the kind and the enabled state, its place the button's size.
 */
#include "kit/controls/PGButton.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/feedback/PGBusy.h"
#include "kit/controls/PGButtonBody.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QFocusEvent>
#include <QPainter>

namespace {
constexpr int kSymbolGap = 5; // between the symbol (or spinner) and the text

// The text as shown: "&&" is one "&", a single "&" marks nothing.
QString visibleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A '&' with a character after it yields that character, whatever it is: "A&&B" gives "A&B"
    // and "&Open" gives "Open". A '&' at the very end yields nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        else if (text.at(i) == u'&')
            continue;
        out.append(text.at(i));
    }
    return out;
}
} // namespace

PGButton::PGButton(const QString& text, Kind kind, QWidget* parent) : HeldButton(parent), m_kind(kind)
{
    setText(ShownText::held(text));
    setFocusPolicy(Qt::TabFocus);
    // With a fixed policy a layout gives the button exactly its hint, so the setters that change
    // the label's width call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(PGButtonBody::font(kind));
}

PGButton::PGButton(const QString& text, Kind kind, std::function<void()> action, QWidget* parent)
    : PGButton(text, kind, parent)
{
    // An empty function is not connected, since calling one throws std::bad_function_call.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void PGButton::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    setFont(PGButtonBody::font(kind));
    if (m_busy) {
        // The spinner paints itself, so the painter opacity set in PGButtonBody::paint() does not
        // reach it. The disabled dimming goes into its colour instead: an opaque colour gets alpha
        // 1.0 * 0.4 = 0.4.
        const QColor fg = PGButtonBody::fg(m_kind);
        m_busy->setColor(isEnabled() ? fg : Theme::alpha(fg, fg.alphaF() * PGButtonBody::disabledOpacity));
    }
    updateGeometry();
    update();
}

void PGButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void PGButton::setBusy(bool busy)
{
    if (busy == isBusy())
        return;
    if (busy) {
        // Set before placeBusy(), because labelSize() counts the spinner only once isBusy() is
        // true.
        m_busy = new PGBusy(this);
        const QColor fg = PGButtonBody::fg(m_kind);
        m_busy->setColor(isEnabled() ? fg : Theme::alpha(fg, fg.alphaF() * PGButtonBody::disabledOpacity));
        placeBusy();
        m_busy->show();
    } else {
        delete m_busy;
        m_busy = nullptr;
    }
    updateGeometry();
    update();
}

QSize PGButton::labelSize() const
{
    const QFontMetrics fm(PGButtonBody::font(m_kind));
    int w = fm.horizontalAdvance(visibleText(text()));
    // While busy, the spinner takes the symbol's place. The gap counts only between two parts: a
    // 40 px text after a 14 px symbol needs 14 + 5 + 40 = 59 px, the symbol alone 14 px.
    const int lead = isBusy() ? PGBusy::side : (m_symbol.isEmpty() ? 0 : PGFont::symbolPx(12));
    if (lead > 0)
        w += lead + (text().isEmpty() ? 0 : kSymbolGap);
    return {w, fm.height()};
}

QSize PGButton::sizeHint() const { return PGButtonBody::size(m_kind, labelSize()); }

void PGButton::placeBusy()
{
    if (!m_busy)
        return;
    const QRectF content = PGButtonBody::contentRect(m_kind, rect());
    // The same left edge as in paintEvent(), which keeps this space free before the text.
    const qreal x = content.center().x() - labelSize().width() / 2.0;
    m_busy->move(int(x), (height() - PGBusy::side) / 2);
}

bool PGButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange && text().isEmpty())
        setAccessibleName(ShownText::spoken(toolTip()));
    return QAbstractButton::event(event);
}

void PGButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeBusy();
}

void PGButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_busy) {
        const QColor fg = PGButtonBody::fg(m_kind);
        m_busy->setColor(isEnabled() ? fg : Theme::alpha(fg, fg.alphaF() * PGButtonBody::disabledOpacity));
    }
}

void PGButton::focusInEvent(QFocusEvent* event)
{
    // Focus that arrives another way, such as by setFocus() or the window becoming active again,
    // shows no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PGButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void PGButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QString label = visibleText(text());
    const QString symbol = m_symbol;
    const bool busy = isBusy();
    const QSize size = labelSize();
    // The lambda runs before paint() returns, so the locals it captures by reference are still
    // alive.
    PGButtonBody::paint(p, QRectF(rect()), m_kind, isDown(), isEnabled(),
                        [&](QPainter& painter, const QRectF& content, const QColor& fg) {
        qreal x = content.center().x() - size.width() / 2.0;
        if (busy) {
            x += PGBusy::side + kSymbolGap; // the spinner is a child drawn on top
        } else if (!symbol.isEmpty()) {
            const int px = PGFont::symbolPx(12);
            const QPixmap pm = Icons::pixmap(symbol, fg, px, painter.device()->devicePixelRatioF());
            painter.drawPixmap(QPointF(x, content.center().y() - px / 2.0), pm);
            x += px + kSymbolGap;
        }
        if (!label.isEmpty()) {
            painter.setFont(PGButtonBody::font(m_kind));
            painter.setPen(fg);
            painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    });
    // paint() has restored the painter by now, so the ring keeps its own opacity.
    if (m_keyboardFocus && hasFocus()) {
        // Only for keyboard navigation: a thin ring in the brand colour.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::alpha(Theme::brand(), 0.6), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), PGButtonBody::radius - 0.5,
                          PGButtonBody::radius - 0.5);
    }
}
