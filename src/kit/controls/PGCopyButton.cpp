#include "kit/controls/PGCopyButton.h"

#include "kit/Clipboard.h"

#include "kit/Icons.h"
#include "kit/controls/PGAnyButtonStyle.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "core/Timers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace {
constexpr int kSymbolGap = 5;

QString escapedMnemonic(QString s) { return s.replace(QLatin1Char('&'), QLatin1String("&&")); }
} // namespace

PGCopyButton::PGCopyButton(const QString& value, const std::optional<QString>& label, const QString& help,
                           QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_label(label)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(help);
    if (m_label) {
        setFont(PGButtonBody::font(PGButton::Kind::Ghost));
        setText(escapedMnemonic(*m_label));
    } else {
        setFixedSize(side, side);
        setAccessibleName(help); // the symbol alone says nothing to a screen reader
    }
    connect(this, &QAbstractButton::clicked, this, &PGCopyButton::copy);
}

QString PGCopyButton::shownText() const { return m_done ? QStringLiteral("Copied") : m_label.value_or(QString()); }

QString PGCopyButton::shownSymbol() const
{
    return m_done ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

void PGCopyButton::copy()
{
    // Through the one clipboard seam: the clipboard only, never the
    // selection, so a copied secret is not pasted by a middle click.
    Clipboard::setText(m_value);
    setDone(true);
    emit copied(m_value);
    // Each click has its own reset; a later click does not postpone an earlier one.
    Timers::current()->after(doneMs, this, [this] { setDone(false); });
}

void PGCopyButton::setDone(bool done)
{
    if (done == m_done)
        return;
    m_done = done;
    if (m_label)
        setText(escapedMnemonic(shownText()));
    updateGeometry();
    update();
}

QSize PGCopyButton::sizeHint() const
{
    if (!m_label)
        return {side, side};
    const QFontMetrics fm(PGButtonBody::font(PGButton::Kind::Ghost));
    const int textW = fm.horizontalAdvance(shownText());
    const int w = PGFont::symbolPx(12) + (textW > 0 ? kSymbolGap + textW : 0);
    return PGAnyButtonStyle::from(PGButton::Kind::Ghost).sizeFor({w, fm.height()});
}

void PGCopyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PGAnyButtonStyle::Configuration c;
    c.rect = QRectF(rect());
    c.pressed = isDown();
    c.enabled = isEnabled();
    const qreal dpr = devicePixelRatioF();
    if (m_label) {
        const QString text = shownText();
        const QFont font = PGButtonBody::font(PGButton::Kind::Ghost);
        c.label = [&](QPainter& painter, const QRectF& content, const QColor& fg) {
            const QFontMetrics fm(font);
            const int px = PGFont::symbolPx(12);
            const int textW = fm.horizontalAdvance(text);
            const int total = px + (textW > 0 ? kSymbolGap + textW : 0);
            qreal x = content.center().x() - total / 2.0;
            painter.drawPixmap(QPointF(x, content.center().y() - px / 2.0), Icons::pixmap(shownSymbol(), fg, px, dpr));
            x += px + kSymbolGap;
            painter.setFont(font);
            painter.setPen(fg);
            painter.drawText(QRectF(x, content.top(), textW + 1, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             text);
        };
        PGAnyButtonStyle::from(PGButton::Kind::Ghost).draw(p, c);
    } else {
        c.label = [&](QPainter& painter, const QRectF& box, const QColor&) {
            const int px = PGFont::symbolPx(10.5);
            const QColor tone = m_done ? Theme::ok() : Theme::muted();
            painter.drawPixmap(QPointF(box.center().x() - px / 2.0, box.center().y() - px / 2.0),
                               Icons::pixmap(shownSymbol(), tone, px, dpr));
        };
        PGAnyButtonStyle::plain().draw(p, c);
    }
}
