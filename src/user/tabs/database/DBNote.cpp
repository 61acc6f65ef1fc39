/*
 * Builds the whole note once, in its constructor: the symbol sits at the top of a row, and a
 * column beside it holds the optional title and the wrapped body. The text is also kept as given,
 * for text() to return.
 */
#include "user/tabs/database/DBNote.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DBNote::DBNote(const QString& text, const std::optional<QString>& title, const QColor& tone, const QString& icon,
               QWidget* parent)
    : RoundedFrame(8, Theme::alpha(tone, 0.08), Theme::alpha(tone, 0.25), parent), m_text(text), m_tone(tone)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* symbol = new Label(this);
    const int px = PGFont::symbolPx(11);
    // The pixmap is asked for at this widget's device pixel ratio, so the symbol is drawn for the
    // screen's real pixels.
    symbol->setPixmap(Icons::pixmap(icon, tone, px, devicePixelRatioF()));
    symbol->setFixedSize(px, px + 1);
    symbol->setAlignment(Qt::AlignBottom);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    if (title)
        column->addWidget(Label::plain(*title, PGFont::system(12, QFont::Medium), Theme::text(), this));
    Label* body = Label::plain(text, PGFont::system(11), Theme::muted(), this);
    body->setWordWrap(true);
    column->addWidget(body);
    // The stretch of 1 gives the column the spare width, which the body wraps in.
    row->addLayout(column, 1);
}
