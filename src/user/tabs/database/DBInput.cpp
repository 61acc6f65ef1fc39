#include "user/tabs/database/DBInput.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

DBInput::DBInput(bool mono, const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    if (!placeholder.isEmpty())
        setAccessibleName(placeholder);
    setFrame(false);
    setFont(mono ? PGFont::mono(12) : PGFont::system(12));
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; "
                                 "padding: 0 7px; color: %3; }")
                      .arg(fill().name(), Theme::border().name(), Theme::text().name()));
    setFixedHeight(height);
    Theme::setRole(this, QPalette::Base, Qt::transparent);
    Theme::setRole(this, QPalette::Text, Theme::text());
    Theme::setRole(this, QPalette::PlaceholderText, Theme::faint());
}
