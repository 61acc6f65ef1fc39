#pragma once

#include "kit/ThemeGreys.h"

#include <QColor>
#include <QFont>
#include "kit/controls/Label.h"
#include <QString>

// The greys the people panels and the inbox draw names and secondary text
// in, besides the palette: steps of Theme's grey scale. Their labels are
// Label::plain.
namespace PeopleStyle {
inline QColor nameColor() { return Theme::grey(Theme::Grey::zinc200); }
inline QColor dimColor() { return Theme::grey(Theme::Grey::zinc600); }
inline QColor lightColor() { return Theme::grey(Theme::Grey::zinc300); }
} // namespace PeopleStyle
