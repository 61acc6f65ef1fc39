/*
 * Answers each change request with the signal first, then the current m_action, so setAction()
 * also affects later presses.
 */
#include "user/tabs/database/DBSwitch.h"

DBSwitch::DBSwitch(bool on, bool disabled, std::function<void()> action, QWidget* parent)
    : PGSwitch(Look::Database, on, disabled, {}, parent), m_action(std::move(action))
{
    connect(this, &PGSwitch::setRequested, this, [this] {
        emit pressedToChange();
        if (m_action)
            m_action();
    });
}
