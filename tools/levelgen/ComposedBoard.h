#pragma once

#include "tools/levelgen/BoardGenerator.h"
#include "tools/levelgen/Compositions.h"

#include <optional>
#include <random>

// A level from a family's sketch: the pieces that fit laid in order on depths where they stay
// apart and half in view, holes at their screw points, screws as the target asks, the free
// holes the figure names, then the lock and the drill's places, colours by depth.
namespace levelgen {

/// Least distance between two tap targets' centres, in board units: 44 CSS px on a phone
/// page with the board framed at its tallest.
inline constexpr float kTargetGap = 1.45f;

/// Each plank shows at least this share of itself at the start.
inline constexpr float kMinVisible = 0.5f;

/// The board, or nothing when too few pieces fit or the holes do not come together.
std::optional<content::LevelDesc> composedBoard(const Target& target, const Sketch& sketch,
                                                std::mt19937& random);

/// The share of the plank's area no plank in front of it covers.
float visibleShare(const content::LevelDesc& level, size_t plank);

} // namespace levelgen
