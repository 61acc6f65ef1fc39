#include "user/dns/DnsFields.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGField.h"

#include <QLabel>
#include <QLineEdit>

QLineEdit* DnsFields::line(const QString& name, const QString& placeholder, bool mono, int height, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setPlaceholderText(placeholder);
    PGField::apply(field, mono, height);
    return field;
}

void DnsFields::setText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

QLabel* DnsFields::errorLine(int px, QWidget* parent)
{
    QLabel* l = Label::plain(QString(), PGFont::system(px), Theme::bad(), parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
