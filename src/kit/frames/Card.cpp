/*
 * Builds a column of a header row above a body layout, which the setters then fill. The
 * constructor calls setTitle() last because that writes to the title label and shows or hides the
 * header. The accessory sits in the header row, so it disappears along with the header.
 */
#include "kit/frames/Card.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

Card::Card(const std::optional<QString>& title, int padding, QWidget* parent) : RoundedFrame(parent)
{
    m_outer = new QVBoxLayout(this);
    m_outer->setSpacing(10);
    setPadding(padding);

    m_header = new QWidget(this);
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new Label(m_header);
    m_titleLabel->setObjectName(QStringLiteral("cardTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont f = PGFont::system(10, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_titleLabel->setFont(f);
    Theme::setTextColor(m_titleLabel, Theme::faint());
    m_headerRow->addWidget(m_titleLabel);
    m_headerRow->addStretch(1);
    m_outer->addWidget(m_header);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    m_outer->addLayout(m_body);

    setTitle(title);
}

void Card::setTitle(const std::optional<QString>& title)
{
    m_title = title;
    // Only the label gets the upper-case form; title() returns the text as it was given.
    m_titleLabel->setText(title ? title->toUpper() : QString());
    // An empty title still shows the header; only nullopt hides it.
    m_header->setVisible(title.has_value());
}

// Tests the header's own hidden flag, so the answer also holds before the card is on screen.
bool Card::isHeaderShown() const { return !m_header->isHidden(); }

void Card::setAccessory(QWidget* accessory)
{
    // Without this test, setting the same widget again would schedule it for deletion and then add
    // it back.
    if (m_accessory == accessory)
        return;
    if (m_accessory) {
        // Later, not now: the old accessory may be running the code that replaces it.
        m_accessory->hide();
        m_accessory->deleteLater();
    }
    m_accessory = accessory;
    if (accessory)
        m_headerRow->addWidget(accessory, 0, Qt::AlignVCenter);
}

void Card::addContent(QWidget* w) { m_body->addWidget(w); }

void Card::setPadding(int padding)
{
    const int p = std::max(0, padding);
    m_outer->setContentsMargins(p, p, p, p);
}
