#pragma once

#include <string>

namespace engine {
class World;
}

namespace content {

/// Registers every scene of the game with the world, by name.
void registerScenes(engine::World& world);
/// The scene the app opens on.
std::string firstScene();

} // namespace content
