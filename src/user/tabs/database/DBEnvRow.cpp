/*
 * Lays out one name and value pair, and hides the value behind bullets when it is secret. Whether
 * it is hidden follows from m_secret and m_reveal together, and refresh() brings the label and the
 * eye button in line with them after each change.
 */
#include "user/tabs/database/DBEnvRow.h"

#include "core/database/DBFmt.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "user/tabs/database/DBCopyButton.h"
#include "user/tabs/database/DBEyeButton.h"

#include <QHBoxLayout>

DBEnvRow::DBEnvRow(const QString& key, const QString& value, bool secret, QWidget* parent)
    : QWidget(parent), m_key(key), m_value(value), m_secret(secret)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(8);
    auto* name = new ElideLabel(Qt::ElideMiddle, this);
    name->setBaseFont(PGFont::mono(11));
    Theme::setTextColor(name, Theme::text());
    name->setFullText(key);
    name->setFixedWidth(170);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(name);
    row->addWidget(Label::plain(QStringLiteral("="), PGFont::mono(11), Theme::faint(), this));
    m_valueLabel = new ElideLabel(Qt::ElideMiddle, this);
    m_valueLabel->setBaseFont(PGFont::mono(11));
    Theme::setTextColor(m_valueLabel, Theme::muted());
    // The value's own width is ignored and the stretch gives it what is left, so a long value is
    // elided and does not widen the row.
    m_valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_valueLabel, 1);
    row->addSpacing(4);
    if (m_secret) {
        m_eye = new DBEyeButton(this);
        // The eye button does not flip itself: the row changes m_reveal, and refresh() then sets
        // the button.
        connect(m_eye, &QAbstractButton::clicked, this, [this] { setRevealed(!m_reveal); });
        row->addWidget(m_eye);
    }
    m_copy = new DBCopyButton(m_value, std::nullopt, this);
    row->addWidget(m_copy);
    refresh();
}

// The count of bullets is fixed, so a hidden value of 3 characters looks like one of 40 and its
// length is not given away.
QString DBEnvRow::shownValue() const { return m_secret && !m_reveal ? DBFmt::bullets(12) : m_value; }

bool DBEnvRow::isValueSelectable() const { return !(m_secret && !m_reveal); }

void DBEnvRow::setRevealed(bool reveal)
{
    m_reveal = reveal;
    refresh();
}

void DBEnvRow::refresh()
{
    m_valueLabel->setFullText(shownValue());
    m_valueLabel->setTextInteractionFlags(isValueSelectable() ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    // A row that is not secret has no eye button.
    if (m_eye)
        m_eye->setRevealed(m_reveal);
}
