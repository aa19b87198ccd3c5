#pragma once

#include "content/level/BoardGeometry.h"

#include <cstddef>

// What a level file may hold, shared by the game's loader and the level checker. The counts
// are the checker's model limits (a bit per hole, a byte per plank, an opening index in five
// bits); a level at every limit keeps 60 frames a second, also while all its planks fall.
// Places and sizes keep every number where the physics and the shape rasteriser work with
// ordinary floats.
namespace content::limits {

/// Every body of a level asleep within this many seconds of its start and of each move (its
/// planks' fall and swing included): a board the player thinks over costs nothing but its
/// timer. The level checker holds every level to it; the benchmarks measure against it.
inline constexpr double kRestSeconds = 15;

/// A level file is a few kilobytes; anything near this is not a level.
inline constexpr size_t kMaxLevelBytes = 1u << 20;

inline constexpr int kMaxPlanks = 24;
inline constexpr int kMaxHoles = 64;
inline constexpr int kMaxScrews = kMaxHoles; // one screw a hole
inline constexpr int kMaxOpeningsPerPlank = 31;
inline constexpr int kMaxFakeHoles = 32;
inline constexpr int kMaxPolygonPoints = 32;

/// Positions (holes, planks, key, lock, fake holes) lie within this many units of the
/// board's centre on either axis: the board and as much again around it, down to the floor.
inline constexpr float kMaxPositionX = 2 * board::kBoardHalfWidth;
inline constexpr float kMaxPositionY = -board::kFloorY;
/// No side of a plank or the key is longer than the board is tall.
inline constexpr float kMaxSide = board::kBoardTop - board::kBoardBottom;
/// Rotations in degrees, either way.
inline constexpr float kMaxRotation = 360;
/// A screw's scale on any axis.
inline constexpr float kMaxScrewScale = 4;
/// A level's time in seconds: the timer shows minutes and seconds up to 99:59.
inline constexpr float kMaxRewardTime = 99 * 60 + 59;

} // namespace content::limits
