/*
 * Builds a section heading: an icon tile on the left, the title and an optional wrapping sub line
 * stacked beside it. The tile paints itself, while the labels hold plain text, so markup in a
 * title shows literally.
 */
#include "user/tabs/serviceconfig/SFHead.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {
class Tile : public QWidget {
public:
    Tile(const QString& icon, const QColor& tone, QWidget* parent) : QWidget(parent), m_icon(icon), m_tone(tone)
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 6, Theme::raised(), QColor());
        const int px = 13;
        const QPixmap pm = Icons::pixmap(m_icon, m_tone, px, devicePixelRatioF());
        // The offset is in whole pixels: (26 - 13) / 2 gives 6, leaving 6 px left and above and 7
        // px right and below.
        p.drawPixmap(QRect((width() - px) / 2, (height() - px) / 2, px, px), pm);
    }

private:
    QString m_icon;
    QColor m_tone;
};
} // namespace

SFHead::SFHead(const QString& icon, const QString& title, const std::optional<QString>& sub, const QColor& tone,
               QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    row->addWidget(new Tile(icon, tone, this), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    m_title = new Label(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(13, QFont::DemiBold));
    Theme::setTextColor(m_title, Theme::text());
    col->addWidget(m_title);
    // Tests for presence, not content: an empty string still makes a sub line, and without one
    // m_sub stays nullptr.
    if (sub) {
        m_sub = new Label(*sub, this);
        m_sub->setTextFormat(Qt::PlainText);
        m_sub->setWordWrap(true);
        m_sub->setFont(PGFont::system(11));
        // Room for at least one line of text; measured after setFont(), since the height comes
        // from the label's own font.
        m_sub->setMinimumHeight(QFontMetrics(m_sub->font()).height());
        Theme::setTextColor(m_sub, Theme::muted());
        col->addWidget(m_sub);
    }
    row->addLayout(col, 1);
}

void SFHead::setTitle(const QString& title) { m_title->setText(title); }
