/*
 * Fixes the loading row's margins and look, passing the caption through.
 */
#include "user/tabs/servicecore/SCSpinner.h"

SCSpinner::SCSpinner(const std::optional<QString>& text, QWidget* parent)
    : LoadingRow({QMargins(30, 30, 30, 30), 16, {}, false, Qt::AlignVCenter}, text, parent)
{
}
