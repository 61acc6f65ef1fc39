/*
 * Copies a text to the clipboard on a click and shows a check mark for a while afterwards. A click
 * runs copy(), which takes the stored value or has the text made on a worker thread; both ways end
 * in copyText(), which fills the clipboard, sets the mark and starts the timer that clears it.
 * m_done is the state behind the mark: shownSymbol(), shownText() and the icon's tone are derived
 * from it at each paint. The Page look paints through PGAnyButtonStyle, the Database look by
 * itself in paintDatabase().
 */
#include "kit/controls/PGCopyButton.h"

#include "kit/Clipboard.h"
#include "kit/Icons.h"
#include "kit/ShownText.h"
#include "kit/controls/PGAnyButtonStyle.h"
#include "kit/feedback/PlainTip.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "core/API.h"
#include "core/Timers.h"

#include <QAccessible>
#include <QPainter>

namespace {
constexpr int kCopySymbolGap = 5;
// The database look.
constexpr int kDbSymbolPx = 11;
constexpr int kDbGap = 4;
constexpr int kDbSide = 20;

// Doubles each '&' so that the button's text takes it literally and not as a shortcut marker.
QString escapedMnemonic(QString s) { return s.replace(QLatin1Char('&'), QLatin1String("&&")); }
} // namespace

PGCopyButton::PGCopyButton(const QString& value, const std::optional<QString>& label, const QString& help,
                           QWidget* parent)
    : PGCopyButton(Look::Page, value, label, help, parent)
{
}

PGCopyButton::PGCopyButton(Look look, const QString& value, const std::optional<QString>& label, const QString& help,
                           QWidget* parent)
    : HeldButton(parent), m_look(look), m_value(value), m_label(label)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(plainTip(help));
    if (m_look == Look::Database) {
        setCursor(Qt::PointingHandCursor);
        setFont(PGFont::system(11));
        // With a label no accessible name is needed, since Qt's accessibility uses the button's
        // text.
        if (m_label)
            setText(escapedMnemonic(*m_label));
        else
            setAccessibleName(ShownText::spoken(help)); // the symbol alone says nothing to a screen reader
    } else if (m_label) {
        setFont(PGButtonBody::font(PGButton::Kind::Ghost));
        setText(escapedMnemonic(*m_label));
    } else {
        // A symbol alone never changes size, while a labelled button follows sizeHint() as its
        // text changes.
        setFixedSize(side, side);
        setAccessibleName(ShownText::spoken(help)); // the symbol alone says nothing to a screen reader
    }
    connect(this, &QAbstractButton::clicked, this, &PGCopyButton::copy);
}

// The Database look keeps its label after a copy, so its width stays the same and only the symbol
// and its tone change.
QString PGCopyButton::shownText() const
{
    if (m_done && m_look == Look::Page)
        return QStringLiteral("Copied");
    return m_label.value_or(QString());
}

QString PGCopyButton::shownSymbol() const
{
    return m_done ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

void PGCopyButton::copy()
{
    // A source takes precedence over m_value. The mark appears only when the text has arrived,
    // because setDone() is called in copyText() and not here.
    if (m_source) {
        // Megabytes of text are made (decoded, their memory touched) on a
        // worker thread; the clipboard gets them here once they are ready.
        API::aside(this, m_source, [this](const QString& text) { copyText(text); });
        return;
    }
    copyText(m_value);
}

void PGCopyButton::copyText(const QString& text)
{
    // Through the one clipboard seam: the clipboard only, never the
    // selection, so a copied secret is not pasted by a middle click.
    Clipboard::setText(text);
    // The clipboard is filled before the mark is set and copied() is emitted, so a slot can rely
    // on the copy having been made.
    setDone(true);
    emit copied(text);
    if (m_look == Look::Database) {
        // The first click's timer ends the mark; later clicks within it start none.
        if (m_timerRunning)
            return;
        m_timerRunning = true;
        Timers::current()->after(doneMs, this, [this] {
            m_timerRunning = false;
            setDone(false);
        });
        return;
    }
    // Each click has its own reset; a later click does not postpone an earlier one.
    Timers::current()->after(doneMs, this, [this] { setDone(false); });
}

void PGCopyButton::setDone(bool done)
{
    // Copying again while the mark shows changes nothing, so it is not announced twice.
    if (done == m_done)
        return;
    m_done = done;
    // Keeps the button's text, and with it the name read aloud, equal to the painted label.
    if (m_label)
        setText(escapedMnemonic(shownText()));
    // The mark is announced: the description says "Copied" while it shows,
    // and assistive technology is told of the change (Qt 6.4's setter does
    // not tell it).
    setAccessibleDescription(done ? QStringLiteral("Copied") : QString());
    // Sent after the description is set, so a reader that asks for it on this event gets the new
    // one.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    // "Copied" may be wider or narrower than the label, so the layout has to ask for the size
    // again.
    updateGeometry();
    update();
}

QSize PGCopyButton::sizeHint() const
{
    if (m_look == Look::Database) {
        if (!m_label)
            return {kDbSide, kDbSide};
        const QFontMetrics fm(font());
        // A label 30 px wide gives 11 + 4 + 30 + 4 = 49 px; a very short one still gets the 20 px
        // of the square.
        return {qMax(kDbSide, kDbSymbolPx + kDbGap + ShownText::advance(fm, *m_label) + 4), kDbSide};
    }
    if (!m_label)
        return {side, side};
    const QFontMetrics fm(PGButtonBody::font(PGButton::Kind::Ghost));
    const int textW = ShownText::advance(fm, shownText());
    const int w = PGFont::symbolPx(12) + (textW > 0 ? kCopySymbolGap + textW : 0);
    // Measures with the same Ghost look that paintEvent() draws with, so the padding on both sides
    // matches.
    return PGAnyButtonStyle::from(PGButton::Kind::Ghost).sizeFor({w, fm.height()});
}

void PGCopyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_look == Look::Database) {
        paintDatabase(p);
        return;
    }
    PGAnyButtonStyle::Configuration c;
    c.rect = QRectF(rect());
    c.pressed = isDown();
    c.enabled = isEnabled();
    const qreal dpr = devicePixelRatioF();
    if (m_label) {
        const QString text = shownText();
        const QFont font = PGButtonBody::font(PGButton::Kind::Ghost);
        // Captures locals by reference, which works because draw() is called below while they
        // still exist.
        c.label = [&](QPainter& painter, const QRectF& content, const QColor& fg) {
            const QFontMetrics fm(font);
            const int px = PGFont::symbolPx(12);
            const int textW = fm.horizontalAdvance(text);
            const int total = px + (textW > 0 ? kCopySymbolGap + textW : 0);
            // Centres symbol, gap and text as one block: a 14 px symbol and a 40 px text make 59
            // px, starting 29.5 px left of the middle.
            qreal x = content.center().x() - total / 2.0;
            painter.drawPixmap(QPointF(x, content.center().y() - px / 2.0), Icons::pixmap(shownSymbol(), fg, px, dpr));
            x += px + kCopySymbolGap;
            painter.setFont(font);
            painter.setPen(fg);
            painter.drawText(QRectF(x, content.top(), textW + 1, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             text);
        };
        PGAnyButtonStyle::from(PGButton::Kind::Ghost).draw(p, c);
    } else {
        // The plain look passes no usable colour, so the tone is picked here and the parameter is
        // left unnamed.
        c.label = [&](QPainter& painter, const QRectF& box, const QColor&) {
            const int px = PGFont::symbolPx(10.5);
            const QColor tone = m_done ? Theme::ok() : Theme::muted();
            painter.drawPixmap(QPointF(box.center().x() - px / 2.0, box.center().y() - px / 2.0),
                               Icons::pixmap(shownSymbol(), tone, px, dpr));
        };
        PGAnyButtonStyle::plain().draw(p, c);
    }
}

void PGCopyButton::paintDatabase(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.6);
    const QColor tone = m_done ? Theme::ok() : Theme::muted();
    const QPixmap pm = Icons::pixmap(shownSymbol(), tone, kDbSymbolPx, devicePixelRatioF());
    if (!m_label) {
        p.drawPixmap(QPointF((width() - kDbSymbolPx) / 2.0, (height() - kDbSymbolPx) / 2.0), pm);
    } else {
        const QFontMetrics fm(font());
        // In a button 49 px wide with a 30 px label the block is 45 px, so the symbol starts at 2
        // and the text at 17.
        const int total = kDbSymbolPx + kDbGap + ShownText::advance(fm, *m_label);
        qreal x = (width() - total) / 2.0;
        p.drawPixmap(QPointF(x, (height() - kDbSymbolPx) / 2.0), pm);
        x += kDbSymbolPx + kDbGap;
        p.setFont(font());
        p.setPen(Theme::text());
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, *m_label);
    }
    if (hasFocus()) {
        // Undoes the pressed opacity, so the focus ring stays at full strength while the button is
        // held down.
        p.setOpacity(1);
        p.setPen(QPen(Theme::info(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}
