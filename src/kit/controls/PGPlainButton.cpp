/*
 * Shows text with an optional symbol or busy spinner before it, with no fill or border. The symbol
 * and the spinner share one slot, whose size symbolPx() derives from the font; sizeHint() reserves
 * it and paintEvent() moves the text past it. setBusy() switches between the two, and the spinner
 * is a child widget, so paintEvent() only places it.
 */
#include "kit/controls/PGPlainButton.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/Spinner.h"

#include <QFontMetrics>
#include <QPainter>

PGPlainButton::PGPlainButton(const QString& text, const QColor& color, qreal fontPx, const QString& symbol,
                             QWidget* parent)
    : PGPlainButton(text, color, PGFont::system(fontPx), symbol, parent)
{
}

PGPlainButton::PGPlainButton(const QString& text, const QColor& color, const QFont& font, const QString& symbol,
                             QWidget* parent)
    : HeldButton(parent), m_color(color), m_symbol(symbol)
{
    QString label = text;
    // Mnemonics are on when the text is drawn, so a literal "&" has to be doubled to show.
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    setText(ShownText::held(label));
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

PGPlainButton* PGPlainButton::link(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QFont underlined = font;
    underlined.setUnderline(true);
    auto* link = new PGPlainButton(text, color, underlined, QString(), parent);
    // sizeHint() reads this flag to leave out the extra width and height that other buttons get.
    link->m_link = true;
    return link;
}

// A font 15 px high gives an 11 px symbol; one 12 px high would give 8 and is raised to 9.
int PGPlainButton::symbolPx() const { return std::max(9, QFontMetrics(font()).height() - 4); }

void PGPlainButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    // The spinner is made on the first busy call, then kept and only shown or hidden.
    if (busy && !m_spinner) {
        m_spinner = new Spinner(symbolPx(), this);
        m_spinner->move(0, (height() - symbolPx()) / 2);
    }
    if (m_spinner)
        m_spinner->setVisible(busy);
    update();
}

QSize PGPlainButton::sizeHint() const
{
    const QFontMetrics fm(font());
    if (m_link)
        return {fm.size(Qt::TextShowMnemonic, text()).width(), fm.height()};
    int w = fm.size(Qt::TextShowMnemonic, text()).width() + 2;
    // A button with a symbol keeps its width while busy: with a 40 px text and an 11 px symbol,
    // both states give 40 + 2 + 11 + 4 = 57.
    if (!m_symbol.isEmpty() || m_busy)
        w += symbolPx() + 4;
    return {w, fm.height() + 4};
}

void PGPlainButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Disabled is tested before pressed, so it wins when both hold.
    const QColor c = isEnabled() ? (isDown() ? Theme::alpha(m_color, 0.6) : m_color) : Theme::alpha(m_color, 0.5);
    int x = 0;
    const int px = symbolPx();
    if (m_busy) {
        // The height may have changed since setBusy() placed the spinner, so it is centred again.
        if (m_spinner)
            m_spinner->move(0, (height() - px) / 2);
        x += px + 4;
    } else if (!m_symbol.isEmpty()) {
        p.drawPixmap(QRect(0, (height() - px) / 2, px, px), Icons::pixmap(m_symbol, c, px, devicePixelRatioF()));
        x += px + 4;
    }
    p.setPen(c);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        p.setPen(Theme::alpha(m_color, 0.5));
        // A 1 px outline reaches one pixel past the rectangle's width and height; without the - 1
        // its right and bottom edges would be cut off.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
