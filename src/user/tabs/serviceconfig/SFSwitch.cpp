/*
 * Recolours PGSwitch for its on state and adds no behaviour.
 */
#include "user/tabs/serviceconfig/SFSwitch.h"

#include "kit/Theme.h"

SFSwitch::SFSwitch(bool on, std::function<void(bool)> set, QWidget* parent) : PGSwitch(on, false, std::move(set), parent)
{
    setOnColor(Theme::ok());
}
