#pragma once

#include "kit/feedback/LoadingRow.h"

// The kit's loading row without text, a 14 px spinner and 22 px of room above
// and below: what a page shows in place of a list that is still loading.
class CMSpinnerRow : public LoadingRow {
    Q_OBJECT
public:
    explicit CMSpinnerRow(QWidget* parent = nullptr);
};
