/*
 * Gives the create menu's widgets their colours by name. The zinc shades come from the theme's
 * grey table, so a change there shows here too, while the accents are spelled out as RGB values.
 * The functions are inline so that several sources can include them.
 */
#pragma once

#include "kit/ThemeGreys.h"

#include <QColor>

// The create menu's own small palette (fixed sRGB colours, fully opaque).
namespace CMColor {
inline QColor zinc200() { return Theme::grey(Theme::Grey::zinc200); }
inline QColor zinc300() { return Theme::grey(Theme::Grey::zinc300); }
inline QColor zinc400() { return Theme::grey(Theme::Grey::zinc400); }
inline QColor zinc500() { return Theme::grey(Theme::Grey::zinc500); }
inline QColor zinc600() { return Theme::grey(Theme::Grey::zinc600); }
inline QColor zinc700() { return Theme::grey(Theme::Grey::zinc700); }
inline QColor violet() { return QColor(0xA7, 0x8B, 0xFA); }
inline QColor emerald() { return QColor(0x34, 0xD3, 0x99); }
inline QColor sky() { return QColor(0x38, 0xBD, 0xF8); }
inline QColor blue() { return QColor(0x3B, 0x82, 0xF6); }
inline QColor amber() { return QColor(0xFB, 0xBF, 0x24); }
inline QColor github() { return QColor(0x24, 0x29, 0x2E); }
} // namespace CMColor
