#pragma once

#include "kit/frames/CellGroup.h"

// The core tabs' cell group: cells 1 px apart over the border colour,
// clipped to a rounded rectangle of radius 8 with a hairline edge.
class SCGroup : public CellGroup {
    Q_OBJECT
public:
    explicit SCGroup(QWidget* parent = nullptr) : CellGroup(8, parent) {}
};
