#include "kit/feedback/PGBanner.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/controls/PGIcon.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 8;

void setColour(QLabel* label, const QColor& colour)
{
    Theme::setTextColor(label, colour);
}
} // namespace

PGBanner::PGBanner(const QString& text, const QColor& tone, const QString& icon, const std::optional<QString>& title,
                   std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_tone(tone), m_iconName(icon)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);

    m_icon = new QLabel(this);
    m_icon->setContentsMargins(0, 1, 0, 0);
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(PGFont::system(12, QFont::DemiBold));
    setColour(m_title, Theme::text());
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFont(PGFont::system(12));
    setColour(m_text, Theme::alpha(Theme::text(), 0.9));
    texts->addWidget(m_title);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    row->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));

    if (onClose) {
        m_close = new PGIcon(QStringLiteral("xmark"), Theme::faint(), QStringLiteral("Dismiss"), std::move(onClose),
                             this);
        m_close->setFixedHeight(14);
        row->addWidget(m_close, 0, Qt::AlignTop);
    }

    setText(text);
    setTitle(title);
    paintSymbol();
}

void PGBanner::setText(const QString& text) { m_text->setText(text); }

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

void PGBanner::paintSymbol()
{
    const int px = PGFont::symbolPx(11);
    m_icon->setPixmap(Icons::pixmap(m_iconName, m_tone, px, devicePixelRatioF()));
    m_icon->setFixedSize(px, px + 1);
}

void PGBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(shape, Theme::alpha(m_tone, 0.08));
    p.setPen(QPen(Theme::alpha(m_tone, 0.28), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}
