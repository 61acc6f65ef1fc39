/*
 * Makes the labels, captions, cells and error rows that the billing sections are put together
 * from. The functions hold no state and set their fonts and colours when called. What they return
 * has no parent yet, apart from a column made on a given cell, so the caller must place it in a
 * layout or panel that takes ownership.
 */
#include "user/billing/BillingParts.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/frames/RoundedFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Label* BillingParts::text(const QString& s, const QFont& f, const QColor& c, const char* name)
{
    Label* l = Label::plain(s, f, c, nullptr);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QFont BillingParts::tabular(qreal px, QFont::Weight w) { return PGFont::system(px, w); }

Label* BillingParts::symbol(const QString& name, int px, const QColor& color)
{
    auto* l = new Label;
    l->setPixmap(Icons::pixmap(name, color, px, 2.0));
    l->setFixedSize(px, px);
    // Scaling fits the pixmap to the fixed square, whatever its own size in pixels.
    l->setScaledContents(true);
    return l;
}

Label* BillingParts::caption(const QString& title)
{
    QFont f = PGFont::system(9.5, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return Label::plain(title.toUpper(), f, Theme::faint(), nullptr);
}

// The labels get a parent widget only once this layout is added to a cell's layout.
QHBoxLayout* BillingParts::cellHeader(const QString& title, const QString& sym)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(caption(title));
    h->addStretch(1);
    h->addWidget(symbol(sym, 12, Theme::faint()));
    return h;
}

// The column comes back through `col`, replacing whatever the pointer held; the returned widget
// owns it.
QWidget* BillingParts::cellBox(QVBoxLayout*& col, int padding)
{
    auto* w = new QWidget;
    col = cellColumn(w, padding);
    return w;
}

QVBoxLayout* BillingParts::cellColumn(QWidget* cell, int padding)
{
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(padding, padding, padding, padding);
    col->setSpacing(0);
    col->setAlignment(Qt::AlignTop);
    return col;
}

// Lets the header use the border colour as a default argument without including the theme.
QColor BillingParts::border() { return Theme::border(); }

RoundedFrame* BillingParts::framed(const QColor& fill, qreal radius, const QColor& stroke)
{
    return new RoundedFrame(radius, fill, stroke);
}

RoundedFrame* BillingParts::framed() { return framed(Theme::surface()); }

// The button keeps the retry callback, so whatever it captures must live as long as the row does.
QWidget* BillingParts::loadError(const QString& why, const char* name, std::function<void()> retry)
{
    auto* box = new QWidget;
    box->setObjectName(QLatin1String(name));
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(10);
    Label* label = text(why, PGFont::system(12), Theme::bad(), "loadErrorText");
    // Wrapping lets a long reason take more lines instead of widening the panel or pushing the
    // button out.
    label->setWordWrap(true);
    l->addWidget(label, 1);
    auto* button = new PGButton(QStringLiteral("Retry"), PGButton::Kind::Quiet, std::move(retry));
    button->setObjectName(QStringLiteral("loadErrorRetry"));
    l->addWidget(button, 0, Qt::AlignVCenter);
    return box;
}
