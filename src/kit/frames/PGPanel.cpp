/*
 * Stacks a header, a rule and a body, and keeps the body masked to the rounded shape inside the
 * border. The mask depends on the panel's size and on where the body lies in it. updateClip()
 * therefore runs from the panel's own resizeEvent() and, through an event filter on the body,
 * whenever the body moves or changes size.
 */
#include "kit/frames/PGPanel.h"

#include "kit/PGFont.h"
#include "kit/frames/PGRule.h"
#include "kit/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>


namespace {
// Shared by the frame and the clip, whose curves have to match.
constexpr qreal kRadius = 8;
} // namespace

PGPanel::PGPanel(const QString& title, const QString& sub, QWidget* parent)
    : RoundedFrame(kRadius, Theme::surface(), Theme::border(), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    m_header = new QHBoxLayout(header);
    m_header->setContentsMargins(14, 10, 14, 10);
    m_header->setSpacing(8);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    m_title = new Label(header);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(13, QFont::DemiBold));
    Theme::setTextColor(m_title, Theme::text());
    m_sub = new Label(header);
    m_sub->setTextFormat(Qt::PlainText);
    m_sub->setWordWrap(true);
    m_sub->setFont(PGFont::system(11));
    Theme::setTextColor(m_sub, Theme::muted());
    texts->addWidget(m_title);
    texts->addWidget(m_sub);
    // The stretch gives the texts all spare width, which pushes the accessory to the trailing end.
    m_header->addLayout(texts, 1);
    m_header->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    outer->addWidget(header);
    outer->addWidget(new PGRule(this));

    // The content sits inside the 1 px border so the border stays visible.
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(1, 0, 1, 1);
    m_bodyLayout->setSpacing(0);
    m_body->installEventFilter(this);
    outer->addWidget(m_body, 1);

    setTitle(title);
    setSub(sub);
}

void PGPanel::setTitle(const QString& title) { m_title->setText(title); }

void PGPanel::setSub(const QString& sub)
{
    m_sub->setText(sub);
    m_sub->setVisible(!sub.isEmpty());
}

void PGPanel::setAccessory(QWidget* accessory)
{
    // Setting the same widget again must stop here, or it would be deleted and then added.
    if (accessory == m_accessory)
        return;
    // The old accessory is gone at once, so pointers to it are invalid when this returns.
    delete m_accessory;
    m_accessory = accessory;
    if (accessory)
        m_header->addWidget(accessory, 0, Qt::AlignVCenter);
}

void PGPanel::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_bodyLayout->addWidget(content);
}

void PGPanel::resizeEvent(QResizeEvent* event)
{
    RoundedFrame::resizeEvent(event);
    updateClip();
}

bool PGPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        updateClip();
    // The body's events are only observed and go on to the base class.
    return RoundedFrame::eventFilter(watched, event);
}

void PGPanel::updateClip()
{
    // The content's own backgrounds must not cover the rounded corners: clip
    // the body to the shape inside the border.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // The region is in panel coordinates but a mask is in the body's own, hence the shift: with
    // the body at y = 50, panel row 50 becomes body row 0. The radius is 8 - 1 = 7 because the
    // shape lies 1 px further in.
    m_body->setMask(roundedRegion(inner, kRadius - 1, 0).translated(-m_body->pos()));
}
