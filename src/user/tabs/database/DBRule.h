#pragma once

#include "kit/frames/Divider.h"

// A 1 px line in the border colour: across the width, or the height when
// `vertical`.
class DBRule : public Divider {
    Q_OBJECT
public:
    explicit DBRule(bool vertical = false, QWidget* parent = nullptr);
};
