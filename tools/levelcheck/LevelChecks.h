#pragma once

#include "content/level/LevelFile.h"

#include <vector>

// What the loader leaves to the checker: the level's geometry and the rules that tie a
// level to its place in the game (tutorials first, the drill's places from its unlock level on).
namespace levelcheck {

/// Faults of one loaded level, each naming the file, the level and the field.
std::vector<content::LevelError> checkLevel(const content::LevelDesc& level);
/// Faults between levels: two levels with the same board.
std::vector<content::LevelError> checkLevelSet(const std::vector<content::LevelDesc>& levels);

} // namespace levelcheck
