/*
 * Factory functions that build a label with its font, colour and text set, and hand it to the
 * given parent.
 */
#include "user/create/CMText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"

#include "kit/controls/Label.h"

Label* CMText::label(const QString& text, double points, const QColor& color, QWidget* parent, QFont::Weight weight,
                      bool wrap)
{
    auto* l = new Label(parent);
    // Qt's default format guesses, and would render text that looks like HTML as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(PGFont::system(points, weight));
    l->setWordWrap(wrap);
    Theme::setTextColor(l, color);
    return l;
}

ElideLabel* CMText::line(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
                         Qt::TextElideMode mode)
{
    auto* l = new ElideLabel(mode, parent);
    l->setBaseFont(font);
    l->setFullText(text);
    Theme::setTextColor(l, color);
    // The width hint is ignored, so a long text can't widen the page; the layout decides the width
    // and the label elides to fit.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}
