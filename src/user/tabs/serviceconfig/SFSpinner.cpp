/*
 * Passes no text to LoadingRow, which does all the work.
 */
#include "user/tabs/serviceconfig/SFSpinner.h"

SFSpinner::SFSpinner(QWidget* parent) : LoadingRow(std::nullopt, parent) {}
