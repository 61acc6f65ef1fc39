/*
 * Passes fixed 30 px margins and a 14 px spinner to LoadingRow.
 */
#include "user/tabs/serviceops/SOSpinner.h"

SOSpinner::SOSpinner(const QString& text, QWidget* parent)
    : LoadingRow({QMargins(0, 30, 0, 30), 14, {}, false, {}}, text, parent)
{
}
