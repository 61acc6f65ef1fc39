#pragma once

#include <QColor>

// Theme's grey tone scale (kept beside kit/Theme.h so that adding a step does
// not rebuild every widget). Code outside Theme names a grey through this
// scale, never by value: Theme::grey(Theme::Grey::zinc600), Theme::white().
namespace Theme {
// The neutral greys named by their level (0 black … 255 white) and the cool
// zinc greys (a touch of blue) by their step, darkest first. The palette's
// canvas (g10), surface (g17) and raised (g23) are steps of it.
enum class Grey { black, g5, g10, g11, g13, g15, g17, g23, g26, white,
                  zinc900, zinc800, zinc700, zinc600, zinc500, zinc400, zinc300, zinc200 };

inline QColor grey(Grey g)
{
    switch (g) {
    case Grey::black: return QColor(0, 0, 0);
    case Grey::g5: return QColor(5, 5, 5);
    case Grey::g10: return QColor(10, 10, 10);
    case Grey::g11: return QColor(11, 11, 11);
    case Grey::g13: return QColor(13, 13, 13);
    case Grey::g15: return QColor(15, 15, 15);
    case Grey::g17: return QColor(17, 17, 17);
    case Grey::g23: return QColor(23, 23, 23);
    case Grey::g26: return QColor(26, 26, 26);
    case Grey::zinc900: return QColor(24, 24, 27);
    case Grey::zinc800: return QColor(39, 39, 42);
    case Grey::zinc700: return QColor(63, 63, 70);
    case Grey::zinc600: return QColor(82, 82, 91);
    case Grey::zinc500: return QColor(113, 113, 122);
    case Grey::zinc400: return QColor(161, 161, 170);
    case Grey::zinc300: return QColor(212, 212, 216);
    case Grey::zinc200: return QColor(228, 228, 231);
    case Grey::white: return QColor(255, 255, 255);
    }
    return {};
}
inline QColor white() { return grey(Grey::white); }
inline QColor black() { return grey(Grey::black); }
} // namespace Theme
