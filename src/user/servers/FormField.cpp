/*
 * Builds a line edit owned by its parent, with its name and placeholder passed through ShownText
 * and its look set by PGField.
 */
#include "user/servers/FormField.h"
#include "kit/ShownText.h"

#include "kit/controls/PGField.h"

#include <QLineEdit>

QLineEdit* formField(const QString& accessibleName, const QString& placeholder, bool mono, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    ShownText::setAccessibleName(field, accessibleName);
    ShownText::setPlaceholder(field, placeholder);
    PGField::apply(field, mono, 28);
    return field;
}
