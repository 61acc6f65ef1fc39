#pragma once

#include "kit/frames/PGFlow.h"

// The wrapping row of the core tabs: items left to right at their ideal
// size, `spacing` apart, wrapping to a new line (`lineSpacing` below) when
// the next item would overflow; the first item of a line never wraps.
class SCFlow : public PGFlow {
    Q_OBJECT
public:
    SCFlow(int spacing, int lineSpacing, QWidget* parent = nullptr) : PGFlow(spacing, lineSpacing, parent) {}
};
