/*
 * A Divider with a fixed colour, left at the default horizontal orientation.
 */
#include "kit/frames/PGRule.h"

#include "kit/Theme.h"

PGRule::PGRule(QWidget* parent) : Divider(Theme::alpha(Theme::border(), 0.7), parent) {}
