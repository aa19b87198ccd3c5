#pragma once

#include "content/level/LevelFile.h"

#include <array>
#include <string>
#include <vector>

// What the run of levels does as a whole, by the player model's scores: ramps that end in a
// breather, no jump, tops that rise, mechanics brought in one at a time and back in growing
// numbers, the drill's places only where the drill is, and no board twice.
namespace levelcheck {

/// A ramp climbs over this many levels, its breather included.
inline constexpr int kMinRamp = 4, kMaxRamp = 8;
/// No level scores more than this many times the one before it.
inline constexpr double kMaxStep = 1.5;
/// Once it has come, a mechanic is back within this many levels, and is never away longer.
inline constexpr int kMechanicReturn = 10, kMechanicGap = 20;
/// Each level that uses a mechanic uses it at most this many times more than any before.
inline constexpr int kMechanicGrowth = 2;
/// A mechanic comes alone: no other first came less than this many levels before it.
inline constexpr int kMechanicSettle = 3;

/// The mechanics a board may use, and how many times a board uses each.
enum Mechanic { Lock, Depth, Swing, Fake, Polygon, kMechanics };
const char* mechanicName(int m);
/// Locked holes; depths beyond the first; planks on a single screw; fake holes; polygons.
std::array<int, kMechanics> mechanicUses(const content::LevelDesc& level);

/// The faults of the run: `scores[i]` is the model's score of `levels[i]`, which are in
/// level order. The curve is held from level `from` on (1: the whole run).
std::vector<content::LevelError> curveFaults(const std::vector<content::LevelDesc>& levels,
                                             const std::vector<double>& scores, int from = 1);
/// Faults of the levels themselves in their places: mechanics, fake holes before the drill,
/// and boards that match another after a mirror or a shift.
std::vector<content::LevelError> runFaults(const std::vector<content::LevelDesc>& levels);

} // namespace levelcheck
