/*
 * Makes the pane's text fields and error lines, and updates a field without disturbing the user.
 */
#include "user/dns/DnsFields.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGField.h"

#include <QLineEdit>

QLineEdit* DnsFields::line(const QString& name, const QString& placeholder, bool mono, int height, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    ShownText::setAccessibleName(field, name);
    ShownText::setPlaceholder(field, placeholder);
    PGField::apply(field, mono, height);
    return field;
}

// QLineEdit::setText() also drops the selection and the undo history, so skipping equal text
// matters when a render follows each keystroke.
void DnsFields::setText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

Label* DnsFields::errorLine(int px, QWidget* parent)
{
    Label* l = Label::plain(QString(), PGFont::system(px), Theme::bad(), parent);
    l->setWordWrap(true);
    // Lets the user select and copy the message.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
