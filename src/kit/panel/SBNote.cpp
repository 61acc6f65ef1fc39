/*
 * Lays a symbol and a wrapping text side by side, and manages an optional error note for a caller.
 * showError() works on the caller's own pointer, where null means that no note is shown, so that
 * pointer must start out null.
 */
#include "kit/panel/SBNote.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"

SBNote::SBNote(const QString& text, const QColor& tone, const QString& icon, QWidget* parent)
    : QWidget(parent), m_tone(tone)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);

    m_text = new Label(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWrapAnywhere(true);
    m_text->setFont(PGFont::system(12));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setTextColor(m_text, tone);
    m_text->setText(text);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    // The symbol sits on the first line: centred on that line's height.
    m_symbol = new Label(this);
    // Has to follow setFont() above: read earlier, the height would be that of another font.
    const int lineHeight = m_text->fontMetrics().height();
    m_symbol->setFixedSize(10, lineHeight);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setPixmap(Icons::pixmap(icon, tone, 10, devicePixelRatioF()));

    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QString SBNote::text() const { return m_text->text(); }

void SBNote::setText(const QString& text) { m_text->setText(text); }

void SBNote::showError(SBNote*& note, const std::optional<QString>& error, QWidget* parent, QBoxLayout* layout)
{
    if (!error) {
        // Deleting null does nothing, so clearing an absent note is fine. A deleted widget also
        // leaves its layout.
        delete note;
        note = nullptr;
        return;
    }
    // The note keeps its place; `parent` and `layout` are not used here.
    if (note) {
        note->setText(*error);
        return;
    }
    note = new SBNote(*error, Theme::bad(), QStringLiteral("xmark.circle"), parent);
    layout->addWidget(note);
}
