/*
 * Lays out a wordmark, a card and a footer in one column and paints the canvas behind them. The
 * card's layout is left empty here: a screen takes it from card() and adds its own widgets. The
 * stretches above the wordmark and below the card share the spare height, which keeps the footer
 * at the bottom.
 */
#include "app/SignInShell.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/Images.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The card: surface fill, radius 12, a 1-pixel border inside the shape.
class Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the stroke inside the widget. At a width of 380 the outline
        // runs from 0.5 to 379.5, so the 1-pixel pen covers 0 to 1 and 379 to 380.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Theme::border(), 1));
        p.setBrush(Theme::surface());
        p.drawRoundedRect(r, 12, 12);
    }
};

QPixmap withOpacity(const QPixmap& src, qreal opacity)
{
    QPixmap out(src.size());
    // The copy takes the source's pixel ratio before painting, so both have the same logical size
    // and the picture fills it exactly.
    out.setDevicePixelRatio(src.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(opacity);
    p.drawPixmap(0, 0, src);
    return out;
}

Label* wordmark(QWidget* parent)
{
    constexpr int height = 22;
    auto* label = new Label(parent);
    const qreal dpr = parent->devicePixelRatioF();
    QPixmap pic = Images::bundled(QStringLiteral("wordmark-white"));
    if (!pic.isNull()) {
        // Scaled in device pixels, then marked with the ratio: at a ratio of 2 the picture is 44
        // pixels high and is drawn 22 high.
        pic = pic.scaledToHeight(qRound(height * dpr), Qt::SmoothTransformation);
        pic.setDevicePixelRatio(dpr);
    } else {
        // Without the bundled picture, an icon of the same height stands in.
        pic = Icons::pixmap(QStringLiteral("shippingbox"), Theme::text(), height, dpr);
    }
    label->setPixmap(withOpacity(pic, 0.92));
    label->setFixedHeight(height);
    ShownText::setAccessibleName(label, QStringLiteral("Bremlo"));
    return label;
}

} // namespace

SignInShell::SignInShell(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 18);
    column->setSpacing(26);

    column->addStretch(1);
    column->addWidget(wordmark(this), 0, Qt::AlignHCenter);

    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("signInCard"));
    card->setFixedWidth(CardWidth);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(Theme::alpha(Theme::black(), 0.45));
    shadow->setBlurRadius(30);
    // Moved 18 down, so the shadow falls mostly below the card.
    shadow->setOffset(0, 18);
    card->setGraphicsEffect(shadow);
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(22, 22, 22, 22);
    m_card->setSpacing(16);
    m_cardWidget = card;
    // Centred by stretches (an aligned item would lose the wrapped text's
    // height-for-width).
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(card);
    row->addStretch(1);
    column->addLayout(row);

    column->addStretch(1);

    auto* footer = new Label(QStringLiteral("Signs in with your Bremlo account, like bremlo login"), this);
    footer->setTextFormat(Qt::PlainText);
    // Starts from the widget's own font, so only the size differs.
    QFont f = font();
    f.setPixelSize(11);
    footer->setFont(f);
    Theme::setTextColor(footer, Theme::faint());
    column->addWidget(footer, 0, Qt::AlignHCenter);
}

void SignInShell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::canvas());
}
