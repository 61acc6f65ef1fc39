#pragma once

// A colour named by what it means. Core has no widgets: models and rules
// name a tone, and the kit's Theme::color maps it to the palette (the one
// map from a tone to a colour).
enum class Tone {
    Text,
    Muted,
    Faint,
    Ok,
    Warn,
    Bad,
    Brand,
    Info,
    // The colour follows the status word shown with it (the kit's status
    // tones: running, failed, pending...).
    Status,
    // The accents of a service's tabs.
    Violet,
    Cyan,
    Sky,
    Blue,
    Orange,
    Fuchsia,
    Indigo,
    Emerald, // the usage dashboard's vCPU figures
};
