/*
 * Strips the line edit of its own frame and background, and has PGField::frame give it the look of
 * the database tabs.
 */
#include "user/tabs/database/DBInput.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGField.h"

DBInput::DBInput(bool mono, const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    ShownText::setPlaceholder(this, placeholder);
    // Without a placeholder the accessible name is left alone, not set to an empty one.
    if (!placeholder.isEmpty())
        ShownText::setAccessibleName(this, placeholder);
    setFrame(false);
    setFont(mono ? PGFont::mono(12) : PGFont::system(12));
    PGField::frame(this, fill(), Theme::border(), 6, 7);
    setFixedHeight(height);
    // An opaque base would cover the fill passed to PGField::frame.
    Theme::setRole(this, QPalette::Base, Qt::transparent);
    Theme::setRole(this, QPalette::Text, Theme::text());
    Theme::setRole(this, QPalette::PlaceholderText, Theme::faint());
}
