#pragma once

#include "content/level/LevelFile.h"
#include "engine/core/Math.h"

// The colours the board is drawn in, shared by the level builder and the level checker's
// readability checks.
namespace content::palette {

/// The board behind the holes.
inline constexpr engine::Color kBackboard{0.33f, 0.22f, 0.15f, 1};
inline constexpr engine::Color kHole{0.16f, 0.12f, 0.1f, 1};
inline constexpr engine::Color kLockedHole{0.45f, 0.12f, 0.1f, 1};

/// Back planks a little darker, so depths read apart by lightness as well as by order.
constexpr float plankLight(int depth) {
    return 0.82f + 0.06f * float(depth);
}
/// The share of a plank's colour its outline (and the rim of its openings) is drawn in.
inline constexpr float kPlankOutline = 0.45f;

constexpr engine::Color shaded(engine::Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
/// The colour a plank's face is drawn in.
constexpr engine::Color plankFace(const PlankDesc& p) {
    return shaded(p.colour, plankLight(p.depth));
}

} // namespace content::palette
