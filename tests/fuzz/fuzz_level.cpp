// Level files come from the package, but a damaged or hand-edited one must be reported,
// never crash the loader; and a level the loader accepts must be one the game can run:
// each is built into the level scene, stepped once by the physics and drawn once.
#include "content/LevelScene.h"
#include "content/level/LevelFile.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game_Manager.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void play(const content::LevelDesc& level) {
    auto clock = std::make_unique<engine::ManualClock>();
    engine::ManualClock& time = *clock;
    engine::World world(std::move(clock));
    world.log().setEcho(false);
    world.addSubsystem(std::make_unique<engine::Input>());
    world.addSubsystem(std::make_unique<engine::PhysicsWorld>(world));
    world.addSubsystem(engine::Store::openMemory(world.log()));
    auto& render = world.addSubsystem(std::make_unique<engine::RenderSystem>(world));
    world.registerScene(content::kLevelScene,
                        [level](engine::World& w) { content::buildLevelScene(w, {level}); });
    world.loadSceneNow(content::kLevelScene);
    world.frame();
    // One frame long enough for a fixed step, then the frame's draw list built once more.
    const int64_t steps = world.time().fixedStepCount;
    time.advance(0.03);
    world.frame();
    if (world.time().fixedStepCount == steps)
        std::abort();
    render.buildDrawList();
    Game_Manager::instance.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    content::LevelParse parsed = content::parseLevel(text, "fuzz.json", 1);
    // A level comes back exactly when nothing was reported, and every fault says what it is.
    if (parsed.level.has_value() == !parsed.errors.empty())
        std::abort();
    for (const auto& e : parsed.errors)
        if (e.message.empty() || e.text().empty())
            std::abort();
    if (parsed.level && parsed.level->WoondenPieces > int(parsed.level->planks.size()))
        std::abort();
    if (parsed.level)
        play(*parsed.level);
    return 0;
}
