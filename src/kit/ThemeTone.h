#pragma once

#include "core/Tone.h"

#include <QColor>
#include <QString>

// The one map from a tone (what a colour means, as core names it) to the
// palette. Part of Theme; apart from kit/Theme.h so the palette's many users
// do not all read core's tones.
namespace Theme {

// The palette colour of a tone. Tone::Status follows `statusWord` (running,
// failed, pending...; see Pill::tone); the other tones ignore it.
QColor color(Tone tone, const QString& statusWord = {});

} // namespace Theme
