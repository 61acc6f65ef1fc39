/*
 * Gives a tone its colour from the theme, so lists share one palette; a value outside the tones
 * named in the switch comes out muted.
 */
#pragma once

#include "core/mesh/PGMesh.h"
#include "kit/Theme.h"

#include <QColor>

// The palette colour of a Mesh tone.
inline QColor meshColor(PGMesh::Tone tone)
{
    switch (tone) {
    case PGMesh::Tone::Ok: return Theme::ok();
    case PGMesh::Tone::Warn: return Theme::warn();
    case PGMesh::Tone::Bad: return Theme::bad();
    case PGMesh::Tone::Text: return Theme::text();
    case PGMesh::Tone::Muted: return Theme::muted();
    case PGMesh::Tone::Info: return Theme::info();
    }
    return Theme::muted();
}
