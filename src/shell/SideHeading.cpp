/*
 * Styles a plain-text label as a small, spaced, faint heading; the text is upper-cased only here,
 * so a later setText() would show its text as given.
 */
#include "shell/SideHeading.h"

#include "kit/Theme.h"

#include <QFontDatabase>

SideHeading::SideHeading(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text.toUpper());
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Theme::faint());
    setPalette(pal);
    setContentsMargins(8, 16, 8, 4);
}
