#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// The loading placeholder of a tab: a small spinner and an optional caption,
// centred, 30 px from every edge.
class SCSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SCSpinner(const std::optional<QString>& text = std::nullopt, QWidget* parent = nullptr);

    std::optional<QString> text() const { return m_text; }

private:
    std::optional<QString> m_text;
};
