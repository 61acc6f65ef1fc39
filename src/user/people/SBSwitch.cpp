#include "user/people/SBSwitch.h"

SBSwitch::SBSwitch(bool on, QWidget* parent) : PGSwitch(Look::Panel, on, false, {}, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}
