/*
 * Hands LoadingRow fixed arguments and adds no behaviour of its own.
 */
#include "user/create/CMSpinnerRow.h"

CMSpinnerRow::CMSpinnerRow(QWidget* parent) : LoadingRow({QMargins(0, 22, 0, 22), 14, {}, false, {}}, std::nullopt, parent)
{
}
