#include "user/servers/FormField.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QLineEdit>

QLineEdit* formField(const QString& accessibleName, const QString& placeholder, bool mono, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(placeholder);
    field->setFont(mono ? PGFont::mono(12) : PGFont::system(12.5));
    field->setFixedHeight(28);
    field->setTextMargins(6, 0, 6, 0);
    Theme::setRole(field, QPalette::Base, Theme::canvas());
    Theme::setRole(field, QPalette::Text, Theme::text());
    Theme::setRole(field, QPalette::PlaceholderText, Theme::faint());
    return field;
}
