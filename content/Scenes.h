#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace content {

/// Registers every scene of the game with the world, by name. Returns the faults found in
/// the content (one line each, also written to the log as errors); the level scene is then
/// left unregistered, so the game cannot start a broken level.
std::vector<std::string> registerScenes(engine::World& world);
/// The scene the app opens on.
std::string firstScene();

} // namespace content
