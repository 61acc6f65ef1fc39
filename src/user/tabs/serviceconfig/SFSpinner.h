#pragma once

#include "kit/feedback/LoadingRow.h"

// The kit's loading row without text: a small spinner centred across the full
// width with 24 px above and below.
class SFSpinner : public LoadingRow {
    Q_OBJECT
public:
    explicit SFSpinner(QWidget* parent = nullptr);
};
