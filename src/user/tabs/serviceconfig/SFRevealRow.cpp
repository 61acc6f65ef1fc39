/*
 * Shows one labelled value that starts out masked and swaps between mask and plain text on a
 * click. The eye button calls setShown with the opposite state, and setShown pushes that state
 * into the text, the icon and its help; the copy button is given the value once, in the
 * constructor.
 */
#include "user/tabs/serviceconfig/SFRevealRow.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGIcon.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"

QString SFRevealRow::mask() { return QString(20, QChar(0x2022)); }

SFRevealRow::SFRevealRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), m_value(value)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(8);
    auto* l = new Label(label, this);
    l->setTextFormat(Qt::PlainText);
    l->setFont(PGFont::system(11));
    l->setFixedWidth(80);
    Theme::setTextColor(l, Theme::faint());
    row->addWidget(l);
    row->addStretch(1);
    // Elided in the middle, so a long value in a narrow row keeps its start and its end.
    m_text = new ElideLabel(Qt::ElideMiddle, this);
    m_text->setBaseFont(PGFont::mono(11.5));
    Theme::setTextColor(m_text, Theme::text());
    row->addWidget(m_text);
    m_reveal = new PGIcon(QStringLiteral("eye"), Theme::muted(), QStringLiteral("Reveal"),
                          [this] { setShown(!m_shown); }, this);
    row->addWidget(m_reveal);
    m_copy = new PGCopyButton(value, std::nullopt, QStringLiteral("Copy"), this);
    row->addWidget(m_copy);
    // Runs last, since it writes to the text label and the eye button.
    setShown(false);
}

void SFRevealRow::setShown(bool shown)
{
    // Set first, because shownText reads m_shown.
    m_shown = shown;
    m_text->setFullText(shownText());
    m_reveal->setName(shown ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    m_reveal->setHelp(shown ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
}

QString SFRevealRow::shownText() const { return m_shown ? m_value : mask(); }
