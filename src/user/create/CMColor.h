#pragma once

#include <QColor>

// The create menu's own small palette (fixed sRGB colours, fully opaque).
namespace CMColor {
inline QColor zinc200() { return QColor(0xE4, 0xE4, 0xE7); }
inline QColor zinc300() { return QColor(0xD4, 0xD4, 0xD8); }
inline QColor zinc400() { return QColor(0xA1, 0xA1, 0xAA); }
inline QColor zinc500() { return QColor(0x71, 0x71, 0x7A); }
inline QColor zinc600() { return QColor(0x52, 0x52, 0x5B); }
inline QColor zinc700() { return QColor(0x3F, 0x3F, 0x46); }
inline QColor violet() { return QColor(0xA7, 0x8B, 0xFA); }
inline QColor emerald() { return QColor(0x34, 0xD3, 0x99); }
inline QColor sky() { return QColor(0x38, 0xBD, 0xF8); }
inline QColor blue() { return QColor(0x3B, 0x82, 0xF6); }
inline QColor amber() { return QColor(0xFB, 0xBF, 0x24); }
inline QColor github() { return QColor(0x24, 0x29, 0x2E); }
} // namespace CMColor
