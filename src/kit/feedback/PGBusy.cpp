/*
 * Sets up the base spinner with a fixed look and size.
 */
#include "kit/feedback/PGBusy.h"

PGBusy::PGBusy(QWidget* parent) : Spinner(Look::Spokes, side, parent) {}
