#pragma once

#include "kit/feedback/LoadingRow.h"

// A loading row: the kit's, with a 16 px spinner and, when given, a 12 px
// faint text, centred across the width with 24 px above and below.
class DBSpinner : public LoadingRow {
    Q_OBJECT
public:
    explicit DBSpinner(const std::optional<QString>& text = std::nullopt, QWidget* parent = nullptr);
};
