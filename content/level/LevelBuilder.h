#pragma once

#include "content/level/LevelFile.h"

#include <cstdint>
#include <memory>

namespace engine {
struct AudioClip;
class GameObject;
class World;
struct Material;
struct Sprite;
} // namespace engine

// Turns level descriptions into scene objects: one level root per level, with its holes,
// planks, screws, key, lock, fake holes and hint object, each named from its id.
namespace content {

/// What the levels of one scene share.
struct BoardAssets {
    std::shared_ptr<engine::Material> fakeBoltMaterial; // pulses while the drill waits
    std::shared_ptr<engine::AudioClip> breakClip;
    std::shared_ptr<engine::Sprite> woodTexture;
};

/// Names the layers the board uses: "ForRay", "out", "Sensor" (sensing volumes) and "Wood"
/// (planks, floor, key, lock, screw shafts), none of which but the first two are in the
/// touch mask.
void defineBoardLayers(engine::World& world);
/// Layers the touch ray hits: screws and fake holes ("Default"), free holes ("ForRay")
/// and the hole of the lifted screw ("out").
std::uint32_t touchMask(engine::World& world);

/// The level root alone, inactive, under `parent`: its Levelinfo and hints, no board.
engine::GameObject& buildLevelRoot(engine::World& world, const LevelDesc& level,
                                   engine::GameObject& parent);
/// A level root, inactive, under `parent`, named for its number (1-based): a Levelinfo of
/// zeros and no child, until describeLevelRoot gives it its level.
engine::GameObject& buildBareLevelRoot(engine::World& world, int number,
                                       engine::GameObject& parent);
/// Sets a bare root's Levelinfo from the level and makes its hint object, the first child.
void describeLevelRoot(engine::World& world, const LevelDesc& level, engine::GameObject& root);
/// The board of a root made by buildLevelRoot: holes, planks, screws, key, lock, fake holes
/// (call inside World::build).
void fillLevel(engine::World& world, const LevelDesc& level, engine::GameObject& root,
               const BoardAssets& assets);
/// Builds the level root, inactive, under `parent`, with its board (call inside World::build).
engine::GameObject& buildLevel(engine::World& world, const LevelDesc& level,
                               engine::GameObject& parent, const BoardAssets& assets);
/// A hole on "ForRay" with its mesh collider and sensing volume; also the drill's template.
engine::GameObject& buildHole(engine::World& world, const HoleDesc& hole,
                              engine::GameObject* parent);

} // namespace content
