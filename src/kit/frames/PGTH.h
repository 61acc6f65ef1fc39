#pragma once

#include "kit/controls/Label.h"

#include <optional>

// A table header cell: the text in capitals, small, letter-spaced, faint.
// With a width it is exactly that wide; without, it takes the width it gets.
// Trailing cells align their text to the right.
class PGTH : public Label {
    Q_OBJECT
public:
    explicit PGTH(const QString& text, std::optional<int> width = std::nullopt, bool trailing = false,
                  QWidget* parent = nullptr);

    void setHeaderText(const QString& text); // shown in capitals
};
