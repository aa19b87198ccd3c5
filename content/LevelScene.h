#pragma once

#include "content/level/LevelFile.h"

#include <memory>
#include <vector>

namespace engine {
class World;
}

namespace content {

class LevelCatalog;

inline constexpr const char* kLevelScene = "Controller_Screw";

/// Builds the level scene: camera, backgrounds, the controller "*****GameManager*****" with
/// one level root per level under "LevelManager" (in level order), the floor and the level
/// screen. Call it as the scene's builder. Each level is read when it is reached (the first
/// with the scene: its tutorial is built with the screen); one whose file has a fault is
/// logged and skipped, and the next level plays.
void buildLevelScene(engine::World& world, std::shared_ptr<const LevelCatalog> levels);
/// The same over levels that have passed loadLevelDirectory.
void buildLevelScene(engine::World& world, const std::vector<LevelDesc>& levels);

} // namespace content
