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
