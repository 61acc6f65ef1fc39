/*
 * Builds a clickable row in which an icon and a chevron frame a column of title and subtitle. The
 * column takes the spare width, so the subtitle wraps there and the chevron stays at the right
 * edge. The optional badge is painted by a small local widget that measures its own text.
 */
#include "user/create/CMMainItem.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/create/CMColor.h"
#include "user/create/CMSymbol.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The amber "Admin" badge: a shield and the text on a tinted plate.
class Badge : public QWidget {
public:
    Badge(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setFont(PGFont::system(10, QFont::DemiBold));
        // sizeHint() measures m_text in the widget's font, so the font must be set before the size
        // is fixed.
        setFixedSize(sizeHint());
        ShownText::setAccessibleName(this, text); // painted: read as its text
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // From left to right: a margin of 5, the shield, a gap of 4, the text and a margin of 5.
        // paintEvent() repeats these numbers, so change both together.
        return {5 + PGFont::symbolPx(10) + 4 + fm.horizontalAdvance(m_text) + 5, fm.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        Theme::drawRounded(p, QRectF(rect()), 5, Theme::alpha(CMColor::amber(), 0.1),
                           Theme::alpha(CMColor::amber(), 0.2));
        const int px = PGFont::symbolPx(10);
        p.drawPixmap(QRect(5, (height() - px) / 2, px, px),
                     Icons::pixmap(QStringLiteral("shield"), CMColor::amber(), px, devicePixelRatioF()));
        p.setPen(CMColor::amber());
        p.setFont(font());
        // The rectangle runs past the right edge on purpose of simple sums: the text is aligned
        // left and the width was measured to hold it.
        p.drawText(QRect(5 + px + 4, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
};

} // namespace

CMMainItem::CMMainItem(const QString& title, const std::optional<QString>& badge, const QString& subtitle,
                       QWidget* icon, QWidget* parent)
    : CMRowButton(10, parent), m_title(title), m_badge(badge)
{
    // The badge is part of what the row says ("Windows VM, Admin").
    ShownText::setAccessibleName(this, badge ? title + QStringLiteral(", ") + *badge : title);
    ShownText::setAccessibleDescription(this, subtitle);
    QHBoxLayout* row = content();
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);
    // The row takes ownership of the icon and uses it without a check, so the caller must pass
    // one.
    icon->setParent(this);
    // Aligned to the top, so the icon stays beside the title when the subtitle wraps to more
    // lines.
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* name = new Label(title, this);
    // Plain text keeps characters such as < or & in a title from being read as markup.
    name->setTextFormat(Qt::PlainText);
    name->setFont(PGFont::system(13.5, QFont::DemiBold));
    Theme::setTextColor(name, CMColor::zinc200());
    head->addWidget(name);
    if (badge)
        head->addWidget(new Badge(*badge, this));
    // Takes up the rest of the line, so the badge stays right next to the title.
    head->addStretch(1);
    texts->addLayout(head);
    auto* sub = new Label(subtitle, this);
    sub->setTextFormat(Qt::PlainText);
    sub->setWordWrap(true);
    sub->setFont(PGFont::system(11.5));
    Theme::setTextColor(sub, CMColor::zinc500());
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    row->addWidget(new CMSymbol(QStringLiteral("chevron.right"), CMColor::zinc600(), 11, this), 0, Qt::AlignVCenter);
}
