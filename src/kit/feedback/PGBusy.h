#pragma once

#include "kit/feedback/Spinner.h"

// The page kit's small spinner: the kit's spinner in its Spokes look, 12 px.
// It turns only while shown; setColor() changes the spokes' colour.
class PGBusy : public Spinner {
    Q_OBJECT
public:
    static constexpr int side = 12;

    explicit PGBusy(QWidget* parent = nullptr);
};
