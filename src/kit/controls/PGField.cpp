/*
 * Styles a QLineEdit through its font, height, palette and style sheet. apply() and compact() pass
 * their fill, border, corners and padding on to frame(). frame() and bare() each replace the
 * field's whole style sheet, so the last call wins.
 */
#include "kit/controls/PGField.h"
#include "kit/ShownText.h"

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
    frame(edit, Theme::canvas(), Theme::border(), 6, 9);
}

void PGField::compact(QLineEdit* edit, bool mono)
{
    edit->setFont(mono ? PGFont::mono(12) : PGFont::system(12));
    edit->setFixedHeight(28);
    edit->setFrame(false);
    frame(edit, Theme::canvas(), Theme::border(), 6, 8);
    // The placeholder must be set before this call to serve as the name; a name already given
    // stays.
    if (edit->accessibleName().isEmpty() && !edit->placeholderText().isEmpty())
        edit->setAccessibleName(ShownText::spoken(edit->placeholderText()));
}

void PGField::bare(QLineEdit* edit)
{
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
}

void PGField::frame(QLineEdit* edit, const QColor& fill, const QColor& stroke, int radius, int padX)
{
    // Each later arg() fills the lowest number left, so radius must come before padX: 6 and 9 give
    // "border-radius: 6px; padding: 0 9px".
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: %4px; padding: 0 %5px; }")
                            .arg(Theme::cssColor(fill), Theme::text().name(), Theme::cssColor(stroke))
                            .arg(radius)
                            .arg(padX));
}
