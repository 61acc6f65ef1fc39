#include "user/dns/DnsFields.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QLabel>
#include <QLineEdit>

QLineEdit* DnsFields::line(const QString& name, const QString& placeholder, bool mono, int height, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setPlaceholderText(placeholder);
    field->setFont(mono ? PGFont::mono(11.5) : PGFont::system(12.5));
    field->setFixedHeight(height);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px;"
                                        " padding: 0 9px; color: %3; }")
                             .arg(Theme::canvas().name(), Theme::border().name(), Theme::text().name()));
    Theme::setRole(field, QPalette::PlaceholderText, Theme::faint());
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
