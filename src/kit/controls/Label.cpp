#include "kit/controls/Label.h"

#include "kit/Theme.h"

#include <QLabel>

QLabel* Label::plain(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    Theme::setTextColor(l, color);
    l->setText(text);
    return l;
}

QLabel* Label::wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* l = plain(text, font, color, parent);
    l->setWordWrap(true);
    return l;
}
