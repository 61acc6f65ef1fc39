/*
 * Turns the `vertical` flag into the kit divider's orientation.
 */
#include "user/tabs/database/DBRule.h"

#include "kit/Theme.h"

DBRule::DBRule(bool vertical, QWidget* parent)
    : Divider(Theme::border(), parent, vertical ? Qt::Vertical : Qt::Horizontal)
{
}
