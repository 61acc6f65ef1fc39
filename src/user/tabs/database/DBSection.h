#pragma once

#include "kit/frames/RoundedFrame.h"

#include <optional>

class QVBoxLayout;

// A titled card: a header row (12 px inset) of the title (13 px semibold)
// with an optional subtitle under it (11 px muted, wrapped), then the
// accessory at the trailing end; the content follows with no inset added.
// Surface colour, 8 px rounded rectangle, 1 px border; not clipped.
class DBSection : public RoundedFrame {
    Q_OBJECT
public:
    DBSection(const QString& title, const std::optional<QString>& sub, QWidget* accessory, QWidget* content,
              QWidget* parent = nullptr);
    // The object name of the subtitle label.
    static constexpr const char* subtitleName = "sectionSubtitle";

    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};
