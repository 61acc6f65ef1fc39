#pragma once

#include "kit/controls/PGSwitch.h"

// The people panels' switch: the kit's switch in its Panel look (34 × 19,
// brand colour when on). It shows what it is told: a click, the keyboard or
// the accessibility Toggle action asks (setRequested) and the owner decides
// whether `on` changes. Disabled, it is drawn at 50 % opacity and ignores
// clicks.
class SBSwitch : public PGSwitch {
    Q_OBJECT
public:
    explicit SBSwitch(bool on, QWidget* parent = nullptr);
};
