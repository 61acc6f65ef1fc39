#pragma once

#include "kit/feedback/LoadingRow.h"

// The loading placeholder of a tab: the kit's loading row, 30 px from every
// edge, with an optional muted caption.
class SCSpinner : public LoadingRow {
    Q_OBJECT
public:
    explicit SCSpinner(const std::optional<QString>& text = std::nullopt, QWidget* parent = nullptr);
};
