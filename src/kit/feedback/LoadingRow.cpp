/*
 * Builds a spinner and optional text in one horizontal row from a Look. busy() and busyLine() only
 * prepare such a Look, and the constructor reads it once without keeping it, so later changes to a
 * Look do not reach an existing row.
 */
#include "kit/feedback/LoadingRow.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Spinner.h"

#include <QHBoxLayout>

LoadingRow::Look LoadingRow::busy(const QMargins& margins)
{
    Look look;
    look.margins = margins;
    look.spinner = 12;
    look.spinnerLook = Spinner::Look::Spokes;
    return look;
}

LoadingRow::Look LoadingRow::busyLine(qreal px, int spacing)
{
    // Starts from busy() for its 12 px spokes, but with no margins around the line.
    Look look = busy(QMargins());
    look.centred = false;
    look.spacing = spacing;
    look.textPx = px;
    look.textColor = Theme::faint();
    return look;
}

LoadingRow::LoadingRow(const std::optional<QString>& text, QWidget* parent) : LoadingRow(Look{}, text, parent) {}

LoadingRow::LoadingRow(const Look& look, const std::optional<QString>& text, QWidget* parent)
    : QWidget(parent), m_text(text)
{
    if (look.fixedHeight)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look.margins);
    row->setSpacing(look.spacing);
    if (look.centred)
        row->addStretch(1);
    m_spinner = new Spinner(look.spinnerLook, look.spinner, this);
    row->addWidget(m_spinner, 0, look.alignment);
    // An empty string still makes a label; only nullopt leaves label() null.
    if (text) {
        m_label = Label::plain(*text, PGFont::system(look.textPx, look.textWeight),
                               look.textColor.isValid() ? look.textColor : Theme::muted(), this);
        row->addWidget(m_label, 0, look.alignment);
    }
    // Together with the leading stretch this centres the content; alone it holds the content at
    // the row's start.
    row->addStretch(1);
}
