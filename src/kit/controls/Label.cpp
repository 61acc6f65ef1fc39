#include "kit/controls/Label.h"

#include "kit/ShownText.h"
#include "kit/Theme.h"

Label::Label(QWidget* parent, Qt::WindowFlags f) : QLabel(parent, f) {}

Label::Label(const QString& text, QWidget* parent, Qt::WindowFlags f) : QLabel(ShownText::held(text), parent, f) {}

void Label::setText(const QString& text) { QLabel::setText(ShownText::held(text)); }

Label* Label::plain(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new Label(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    Theme::setTextColor(l, color);
    l->setText(text);
    return l;
}

Label* Label::wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    Label* l = plain(text, font, color, parent);
    l->setWordWrap(true);
    return l;
}
