#include "user/servers/FormField.h"

#include "kit/controls/PGField.h"

#include <QLineEdit>

QLineEdit* formField(const QString& accessibleName, const QString& placeholder, bool mono, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(placeholder);
    PGField::apply(field, mono, 28);
    return field;
}
