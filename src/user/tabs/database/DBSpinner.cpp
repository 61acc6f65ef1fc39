/*
 * Fixes the kit loading row's measures and colour for these tabs.
 */
#include "user/tabs/database/DBSpinner.h"

#include "kit/Theme.h"

DBSpinner::DBSpinner(const std::optional<QString>& text, QWidget* parent)
    : LoadingRow({QMargins(0, 24, 0, 24), 16, Theme::faint(), true, {}}, text, parent)
{
}
