#pragma once

#include <QWidget>

#include <optional>

// A loading row: a small progress indicator and, when given, a 12 px faint
// text, centred across the width with 24 px above and below.
class DBSpinner : public QWidget {
    Q_OBJECT
public:
    explicit DBSpinner(const std::optional<QString>& text = std::nullopt, QWidget* parent = nullptr);
};
