#pragma once

#include <QFrame>

#include <optional>

class QVBoxLayout;

// A titled card: a header row (12 px inset) of the title (13 px semibold)
// with an optional subtitle under it (11 px muted, wrapped), then the
// accessory at the trailing end; the content follows with no inset added.
// Surface colour, 8 px rounded rectangle, 1 px border; not clipped.
class DBSection : public QFrame {
    Q_OBJECT
public:
    DBSection(const QString& title, const std::optional<QString>& sub, QWidget* accessory, QWidget* content,
              QWidget* parent = nullptr);
    // The object name of the subtitle label.
    static constexpr const char* subtitleName = "sectionSubtitle";

    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};
