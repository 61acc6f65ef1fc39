#pragma once

#include <QString>

// Names that come from the server (a listed file, a snapshot archive) and
// pre-fill a save dialog: reduced to one plain file name so they can never
// point the dialog into another folder or at a hidden file.
namespace SFFileName {

inline constexpr const char* Fallback = "download";

// The last "/" or "\" component without control characters, surrounding
// spaces or leading dots, at most 255 UTF-8 bytes (PG::fitFileName); `Fallback` when nothing
// usable is left.
QString safe(const QString& proposed);

} // namespace SFFileName
