/*
 * Passes literal text straight to QWidget and QLineEdit setters, with no Label involved.
 */
#include "kit/Label.h"
void refused(QWidget* w, QLineEdit* e)
{
    w->setWindowTitle(QStringLiteral("a name"));
    e->setPlaceholderText(QStringLiteral("a name"));
}
void refusedNames(QWidget* w)
{
    w->setAccessibleName(QStringLiteral("a name"));
    w->setAccessibleDescription(QStringLiteral("a name"));
}
