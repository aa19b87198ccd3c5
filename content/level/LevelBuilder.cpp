/*
 * Builds a level's object tree from its description in two stages. buildLevelRoot makes an
 * inactive root with its Levelinfo and hints; fillLevel then adds holes, planks, screws and the
 * optional parts, and records the locked holes, screws and fake holes in that Levelinfo.
 * buildLevel runs both in order and returns the root still inactive, so showing it is left to the
 * caller.
 */
#include "content/level/LevelBuilder.h"

#include "content/level/BoardGeometry.h"
#include "content/level/BoardParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/Bolt.h"
#include "game/BoltChild.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"

#include <cstdio>
#include <map>

namespace content {

// Defines the layer names that the builders and touchMask refer to, so call it on a world before
// them. "Default" is used by touchMask but not defined here.
void defineBoardLayers(engine::World& world) {
    for (const char* name : {"ForRay", "out", "Sensor", "Wood"})
        world.layers().define(name);
}

// Leaves out "Wood" and "Sensor", so planks, shafts, keys, locks and sensing boxes do not stop a
// touch on its way to a hole.
std::uint32_t touchMask(engine::World& world) {
    return world.layers().mask({"Default", "ForRay", "out"});
}

engine::GameObject& buildHole(engine::World& world, const HoleDesc& desc,
                              engine::GameObject* parent) {
    engine::GameObject& hole = world.createObject(desc.id, parent);
    hole.tag = "Bolt";
    hole.setLayer("ForRay");
    hole.transform().setLocalPosition({desc.position.x, desc.position.y, 0});
    hole.add<engine::MeshCollider>().makeDisc(board::kHoleRadius, 20);
    // Must come before addHoleLook, which fetches the Bolt for a locked hole.
    hole.add<Bolt>().isLock = desc.locked;
    addHoleLook(hole, desc.locked);

    // The sensing volume spans every plank depth, so any plank over the hole covers it.
    engine::GameObject& sense = world.createObject("Sense", &hole);
    sense.setLayer("Sensor");
    auto& box = sense.add<engine::BoxCollider>();
    box.isTrigger = true;
    // From z -0.2 to -1.2: both ends lie inside the outermost slabs, so the box reaches into the
    // back and front planks alike.
    float zBack = board::plankZ(0) + 0.05f, zFront = board::kFrontZ + 0.05f;
    box.size = {desc.sensor, desc.sensor, zBack - zFront};
    box.center = {0, 0, (zBack + zFront) / 2};
    sense.add<BoltChild>();
    return hole;
}

engine::GameObject& buildBareLevelRoot(engine::World& world, int number,
                                       engine::GameObject& parent) {
    char name[32];
    // At least two digits: 7 gives Level_07 and 123 gives Level_123. The buffer holds any int.
    std::snprintf(name, sizeof name, "Level_%02d", number);
    engine::GameObject& root = world.createObject(name, &parent);
    // Switched off before anything is added, so the level is put together while inactive.
    root.setActive(false);
    root.add<Levelinfo>();
    return root;
}

// The root must already carry a Levelinfo. Call this before fillLevel, or a hole would take the
// first place among the children.
void describeLevelRoot(engine::World& world, const LevelDesc& level, engine::GameObject& root) {
    auto& info = *root.get<Levelinfo>();
    info.WoondenPieces = level.WoondenPieces;
    info.ScrewSize = level.ScrewSize;
    info.Tutorial = level.Tutorial;
    info.RewardTime = level.RewardTime;
    // A tutorial level's hint object must be the root's first child.
    if (level.hints)
        buildHints(world, *level.hints, root);
}

engine::GameObject& buildLevelRoot(engine::World& world, const LevelDesc& level,
                                   engine::GameObject& parent) {
    engine::GameObject& root = buildBareLevelRoot(world, level.number, parent);
    describeLevelRoot(world, level, root);
    return root;
}

void fillLevel(engine::World& world, const LevelDesc& level, engine::GameObject& root,
               const BoardAssets& assets) {
    auto& info = *root.get<Levelinfo>();
    // Finds each screw's Bolt by hole id. Holes are built first, since buildScrew needs the Bolt
    // and reads its position.
    std::map<std::string, Bolt*> holes;
    for (const HoleDesc& h : level.holes) {
        Bolt& bolt = *buildHole(world, h, &root).get<Bolt>();
        holes[h.id] = &bolt;
        if (h.locked)
            info.Lockbolt.emplace_back(bolt);
    }
    for (const PlankDesc& p : level.planks)
        buildPlank(world, level, p, root, assets);
    for (const ScrewDesc& s : level.screws) {
        // at() throws if a screw names a hole that the level does not have.
        engine::GameObject& screw = buildScrew(world, level, *holes.at(s.hole), s.id, root);
        info.screws.emplace_back(*screw.get<Screw>());
    }
    if (level.key)
        buildKey(world, *level.key, root);
    if (level.lock)
        buildLock(world, *level.lock, root);
    if (!level.fakeHoles.empty()) {
        // The group object is made, and fakeBoltPArent set, only when the level has fake holes.
        engine::GameObject& fakes = world.createObject("FakeBolts", &root);
        for (const FakeHoleDesc& f : level.fakeHoles)
            buildFakeHole(world, f, fakes, assets);
        info.fakeBoltPArent = fakes;
    }
}

engine::GameObject& buildLevel(engine::World& world, const LevelDesc& level,
                               engine::GameObject& parent, const BoardAssets& assets) {
    engine::GameObject& root = buildLevelRoot(world, level, parent);
    fillLevel(world, level, root, assets);
    return root;
}

} // namespace content
