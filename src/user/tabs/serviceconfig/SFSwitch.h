#pragma once

#include "kit/controls/PGSwitch.h"

// The page kit's switch, drawn in the ok colour when on. Like PGSwitch it
// asks its owner (setRequested / the callback) and shows what it is given.
class SFSwitch : public PGSwitch {
    Q_OBJECT
public:
    explicit SFSwitch(bool on = false, std::function<void(bool)> set = {}, QWidget* parent = nullptr);
};
