/*
 * Passes a button's text through ShownText::held before the base class stores it.
 */
#include "kit/controls/HeldButton.h"

#include "kit/ShownText.h"

void HeldButton::setText(const QString& text) { QAbstractButton::setText(ShownText::held(text)); }
