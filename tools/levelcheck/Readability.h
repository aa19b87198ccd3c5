#pragma once

#include "content/level/LevelFile.h"

#include <vector>

// Whether a board reads at a glance at its start, as the level camera shows it: every plank
// shows enough of itself, planks that overlap differ clearly in colour, and a free hole seen
// through a plank's opening looks apart from one on the bare board. The banner styles only
// scale and move the picture, so one look holds under all three.
namespace levelcheck {

/// Every plank shows at least this share of its area (openings left out) at the start.
inline constexpr float kMinShownShare = 0.5f;
/// Two planks one of which hides part of the other differ by at least this ΔE*ab, in the
/// colours they are drawn in (the darker shade of the back depths included).
inline constexpr double kMinPlankContrast = 20;
/// An opening over a free hole is ringed by its plank: the rim and the face around it each
/// differ from the board behind the holes by at least this ΔE*ab, or the dark disc in it
/// reads as a free hole on the board.
inline constexpr double kMinOpeningContrast = 15;

/// The faults of one level's start, each naming the plank's field.
std::vector<content::LevelError> readabilityFaults(const content::LevelDesc& level);

} // namespace levelcheck
