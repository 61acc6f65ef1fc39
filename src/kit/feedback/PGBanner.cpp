/*
 * Builds a tinted message box from a row of symbol, text column and optional close button. One
 * table of per-look numbers feeds the constructor, the symbol and the background, so the look is
 * fixed for the banner's life. Text and title go straight to their labels, while a new tone or
 * icon renders the symbol again.
 */
#include "kit/feedback/PGBanner.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGIcon.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kBannerRadius = 8;

// What tells one look from another.
struct BannerSpec {
    int symbolPx;
    qreal textPx;
    bool textInTone; // else the text colour
    double textOpacity;
    Qt::TextInteractionFlags selectable; // none: the label's default
    double fill, stroke;                 // the tint's opacities
};

// Message leaves the switch by break and takes the final return, which also serves as the result
// for a value outside the enum.
BannerSpec bannerSpec(PGBanner::Look look)
{
    switch (look) {
    case PGBanner::Look::Error: return {13, 12, false, 1.0, Qt::TextSelectableByMouse, 0.08, 0.30};
    case PGBanner::Look::Notice: return {12, 11, false, 0.8, {}, 0.06, 0.22};
    case PGBanner::Look::Warning: return {13, 12, true, 0.9, {}, 0.06, 0.20};
    case PGBanner::Look::Message: break;
    }
    return {PGFont::symbolPx(11), 12, false, 0.9, Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard, 0.08, 0.28};
}
} // namespace

PGBanner::PGBanner(const QString& text, const QColor& tone, const QString& icon, const std::optional<QString>& title,
                   std::function<void()> onClose, QWidget* parent)
    : PGBanner(Look::Message, text, tone, icon, title, std::move(onClose), parent)
{
}

PGBanner::PGBanner(Look look, const QString& text, const QColor& tone, const QString& icon,
                   const std::optional<QString>& title, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_look(look), m_tone(tone), m_iconName(icon)
{
    const BannerSpec s = bannerSpec(look);
    // Maximum stops a layout from stretching an Error banner above its hint. Notice and Warning
    // keep the widget's default policy.
    if (look == Look::Error)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    else if (look == Look::Message)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);

    m_icon = new Label(this);
    if (look == Look::Message) {
        // The top margin moves the symbol down 1 px; paintSymbol() adds the same pixel to the
        // label's height so the pixmap still fits.
        m_icon->setContentsMargins(0, 1, 0, 0);
        m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    }
    row->addWidget(m_icon, 0, look == Look::Error ? Qt::AlignVCenter : Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = Label::plain(QString(), PGFont::system(12, QFont::DemiBold), Theme::text(), this);
    m_title->setWrapAnywhere(true);
    m_text = Label::plain(QString(), PGFont::system(s.textPx), Theme::alpha(s.textInTone ? tone : Theme::text(), s.textOpacity),
                          this);
    m_text->setWrapAnywhere(true);
    // Empty flags must not be passed on, since that would switch interaction off instead of
    // leaving the label's default.
    if (s.selectable)
        m_text->setTextInteractionFlags(s.selectable);
    texts->addWidget(m_title);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    if (look == Look::Message)
        row->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));

    // An empty function means no button, and m_close then stays null.
    if (onClose) {
        m_close = new PGIcon(QStringLiteral("xmark"), Theme::faint(), QStringLiteral("Dismiss"), std::move(onClose),
                             this);
        m_close->setFixedHeight(14);
        row->addWidget(m_close, 0, Qt::AlignTop);
    }

    // The setters write into the labels, so they can run only once those exist.
    setText(text);
    setTitle(title);
    paintSymbol();
}

void PGBanner::setText(const QString& text) { m_text->setText(text); }

// A title that is set but empty still counts as a title and its label stays visible; only nullopt
// hides it.
void PGBanner::setTitle(const std::optional<QString>& title)
{
    m_title->setText(title.value_or(QString()));
    m_title->setVisible(title.has_value());
}

void PGBanner::setTone(const QColor& tone)
{
    m_tone = tone;
    paintSymbol();
    update();
}

void PGBanner::setIcon(const QString& icon)
{
    m_iconName = icon;
    paintSymbol();
}

// The tone is drawn into the pixmap, so each change of tone or icon name needs a new one. It is
// rendered for the widget's device pixel ratio at the time of the call.
void PGBanner::paintSymbol()
{
    const int px = bannerSpec(m_look).symbolPx;
    m_icon->setPixmap(Icons::pixmap(m_iconName, m_tone, px, devicePixelRatioF()));
    m_icon->setFixedSize(px, m_look == Look::Message ? px + 1 : px);
}

void PGBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const BannerSpec s = bannerSpec(m_look);
    Theme::drawTinted(p, QRectF(rect()), kBannerRadius, m_tone, s.fill, s.stroke);
}
