#pragma once

#include "kit/frames/RoundedFrame.h"

#include <optional>

// A tinted note: the symbol `icon` in `tone`, then an optional title (12 px
// medium) over the text (11 px muted, wrapped in full), 10 px of inset, on
// `tone` at 8 % in an 8 px rounded rectangle with a border of `tone` at 25 %.
class DBNote : public RoundedFrame {
    Q_OBJECT
public:
    DBNote(const QString& text, const std::optional<QString>& title, const QColor& tone, const QString& icon,
           QWidget* parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
    QColor m_tone;
};
