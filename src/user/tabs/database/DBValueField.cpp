/*
 * Builds one value as a text label with an optional heading and optional buttons, and keeps the
 * label and the eye in step. The constructor makes the widgets once and ends in refresh(). After
 * that a click on the eye goes through setRevealed(), which stores the flag and calls refresh()
 * again, so whatever depends on the flag is set in one place.
 */
#include "user/tabs/database/DBValueField.h"

#include "core/Fmt.h"
#include "core/database/DBFmt.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "user/tabs/database/DBCopyButton.h"
#include "user/tabs/database/DBEyeButton.h"
#include "user/tabs/database/DBHeader.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DBValueField::DBValueField(const std::optional<QString>& label, const QString& value, bool secret,
                           const std::optional<QString>& masked, QWidget* parent)
    : QWidget(parent), m_value(value), m_secret(secret), m_masked(masked)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 9, 12, 9);
    column->setSpacing(4);
    if (label)
        column->addWidget(new DBHeader(*label, Theme::faint(), this));

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_text = new ElideLabel(Qt::ElideMiddle, this);
    m_text->setBaseFont(PGFont::mono(11));
    Theme::setTextColor(m_text, Theme::text());
    // Ignored keeps the text's own width out of the layout: a long value is elided instead of
    // widening the whole tab.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_text, 1);
    row->addSpacing(4);
    if (m_secret) {
        m_eye = new DBEyeButton(this);
        connect(m_eye, &QAbstractButton::clicked, this, [this] { setRevealed(!m_reveal); });
        row->addWidget(m_eye);
    }
    if (!m_value.isEmpty()) {
        m_copy = new DBCopyButton(m_value, std::nullopt, this);
        row->addWidget(m_copy);
    }
    column->addLayout(row);
    refresh();
}

QString DBValueField::displayed(const QString& value, bool secret, bool reveal, const std::optional<QString>& masked)
{
    // A mask counts when it is present, even if it is an empty text; only nullopt falls back to
    // the bullets.
    if (secret && !reveal)
        return masked.value_or(DBFmt::bullets(24));
    return value.isEmpty() ? Fmt::dash() : value;
}

QString DBValueField::shownText() const { return displayed(m_value, m_secret, m_reveal, m_masked); }

bool DBValueField::isSelectable() const { return !(m_secret && !m_reveal); }

void DBValueField::setRevealed(bool reveal)
{
    m_reveal = reveal;
    refresh();
}

void DBValueField::refresh()
{
    // Needs m_text, so the constructor calls this last; m_eye stays null for a plain value.
    m_text->setFullText(shownText());
    m_text->setTextInteractionFlags(isSelectable() ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    if (m_eye)
        m_eye->setRevealed(m_reveal);
}
