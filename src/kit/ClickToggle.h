#pragma once

// Assistive technology toggles a checkable button (a switch, a segment, a
// pill, a check box) through the button's own click: the Toggle action runs
// the code the mouse and the keyboard run (nextCheckState(), then clicked()),
// so a control that asks its owner, or that picks a value, behaves the same
// whichever way it was flipped. Qt's own button interface calls toggle(),
// which only ticks the box and tells nobody.
//
// install() is idempotent; Theme::apply() and the kit's checkable controls
// call it (after the application exists, so it takes precedence over Qt's
// own factory).
namespace ClickToggle {
void install();
}
