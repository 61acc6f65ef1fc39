#include "kit/controls/PGField.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QLineEdit>

void PGField::apply(QLineEdit* edit, bool mono, int height)
{
    edit->setFont(mono ? PGFont::mono(11.5) : PGFont::system(12.5));
    edit->setFixedHeight(height);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    Theme::setRole(edit, QPalette::Text, Theme::text());
    Theme::setRole(edit, QPalette::PlaceholderText, Theme::faint());
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: 6px; padding: 0 9px; }")
                            .arg(Theme::canvas().name(), Theme::text().name(), Theme::border().name()));
}

void PGField::compact(QLineEdit* edit, bool mono)
{
    edit->setFont(mono ? PGFont::mono(12) : PGFont::system(12));
    edit->setFixedHeight(28);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                                       " padding: 0 8px; }")
                            .arg(Theme::text().name(), Theme::canvas().name(), Theme::border().name()));
    if (edit->accessibleName().isEmpty() && !edit->placeholderText().isEmpty())
        edit->setAccessibleName(edit->placeholderText());
}
