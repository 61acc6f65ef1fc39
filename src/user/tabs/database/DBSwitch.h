#pragma once

#include "kit/controls/PGSwitch.h"

#include <functional>

// The database tabs' switch: the kit's switch in its Database look (a 36 × 20
// capsule, ok colour when on). It shows the state its owner gives (setOn) and
// never changes it itself: a click, the keyboard or the accessibility Toggle
// action calls `action` once. Disabled, it ignores presses and draws at half
// opacity. It has no text: its owner names it for screen readers
// (setAccessibleName) after the label beside it.
class DBSwitch : public PGSwitch {
    Q_OBJECT
public:
    static constexpr int trackWidth = 36;
    static constexpr int trackHeight = 20;

    explicit DBSwitch(bool on = false, bool disabled = false, std::function<void()> action = {},
                      QWidget* parent = nullptr);

    void setDisabled(bool disabled) { setEnabled(!disabled); }
    void setAction(std::function<void()> action) { m_action = std::move(action); }

signals:
    void pressedToChange();

private:
    std::function<void()> m_action;
};
