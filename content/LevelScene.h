#pragma once

#include "content/level/LevelFile.h"

#include <vector>

namespace engine {
class World;
}

namespace content {

inline constexpr const char* kLevelScene = "Controller_Screw";

/// Builds the level scene: camera, backgrounds, the controller "*****GameManager*****" with
/// one level root per level under "LevelManager" (in level order), the floor and the level
/// screen. Call it as the scene's builder; `levels` must have passed loadLevelDirectory.
void buildLevelScene(engine::World& world, const std::vector<LevelDesc>& levels);

} // namespace content
