#pragma once

#include "kit/frames/Divider.h"

// The page kit's 1 px horizontal divider across the full width, in the
// border colour at 70 %.
class PGRule : public Divider {
    Q_OBJECT
public:
    explicit PGRule(QWidget* parent = nullptr);
};
