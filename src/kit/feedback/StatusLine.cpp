/*
 * Shows one of two stored messages, or hides itself when neither is set. Every setter stores its
 * part and then calls refresh(), which alone decides what is seen.
 */
#include "kit/feedback/StatusLine.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

StatusLine::StatusLine(QWidget* parent) : Label(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(PGFont::system(12));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    refresh();
}

void StatusLine::setStatus(const std::optional<QString>& error, const std::optional<QString>& done)
{
    m_error = error;
    m_done = done;
    refresh();
}

void StatusLine::setError(const std::optional<QString>& error)
{
    m_error = error;
    refresh();
}

void StatusLine::setDone(const std::optional<QString>& done)
{
    m_done = done;
    refresh();
}

void StatusLine::clear() { setStatus(std::nullopt, std::nullopt); }

void StatusLine::refresh()
{
    // The error wins, but m_done is kept: setError(nullopt) brings the done message back.
    if (m_error) {
        Theme::setTextColor(this, Theme::bad());
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        Label::setText(*m_error);
        show();
    } else if (m_done) {
        Theme::setTextColor(this, Theme::ok());
        setTextInteractionFlags(Qt::NoTextInteraction);
        Label::setText(*m_done);
        show();
    } else {
        // The qualifier matters: this class's own clear() would lead back here without end.
        Label::clear();
        hide();
    }
}
