/*
 * Styles a line edit and names it for assistive technology.
 */
#include "user/tabs/servicecore/SCField.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QLineEdit>

void scField(QLineEdit* field, bool mono)
{
    field->setFont(mono ? PGFont::mono(12) : PGFont::system(12));
    field->setFixedHeight(28);
    field->setFrame(false);
    // Colours are copied in as text, so a later theme change needs another call.
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                                        " padding: 0 8px; }")
                             .arg(Theme::text().name(), Theme::canvas().name(), Theme::border().name()));
    // Set the placeholder before calling; an existing accessible name is kept.
    if (field->accessibleName().isEmpty() && !field->placeholderText().isEmpty())
        field->setAccessibleName(field->placeholderText());
}
