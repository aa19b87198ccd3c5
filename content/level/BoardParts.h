#pragma once

#include "content/level/LevelBuilder.h"

class Bolt;

// The pieces of a level root, each with its physics and its look.
namespace content {

void addHoleLook(engine::GameObject& hole, bool locked);
engine::GameObject& buildPlank(engine::World& world, const LevelDesc& level, const PlankDesc& plank,
                               engine::GameObject& root, const BoardAssets& assets);
/// A screw seated in `hole`: a tap target in front of every plank, and a shaft child that
/// passes through every plank depth.
engine::GameObject& buildScrew(engine::World& world, const LevelDesc& level, Bolt& hole,
                               const std::string& id, engine::GameObject& root);
engine::GameObject& buildKey(engine::World& world, const KeyDesc& key, engine::GameObject& root);
engine::GameObject& buildLock(engine::World& world, const LockDesc& lock, engine::GameObject& root);
engine::GameObject& buildFakeHole(engine::World& world, const FakeHoleDesc& fake,
                                  engine::GameObject& parent, const BoardAssets& assets);
/// The hint object, inactive, with hint A (shown) and hint B (hidden) as its children.
engine::GameObject& buildHints(engine::World& world, const HintDesc& hints,
                               engine::GameObject& root);

} // namespace content
