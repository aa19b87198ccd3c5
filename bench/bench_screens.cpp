// The screens: synthesising the game's sounds (done once per run and kept), loading each of
// the three scenes to the end of its first frame, and a frame of the level scene with its
// screen while the timer runs. Headless, without the renderer.

#include "content/Scenes.h"
#include "content/ScreenKit.h"
#include "content/art/Clips.h"
#include "engine/app/AppInfo.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

struct Game {
    engine::ManualClock* clock = nullptr;
    std::unique_ptr<engine::World> world;

    Game() {
        auto c = std::make_unique<engine::ManualClock>();
        clock = c.get();
        world = std::make_unique<engine::World>(std::move(c));
        world->log().setEcho(false);
        engine::AppInfo::Facts facts;
        facts.dataDir = std::filesystem::temp_directory_path() / "tarvelo-bench-screens";
        world->addSubsystem(std::make_unique<engine::AppInfo>(
            facts, std::make_unique<engine::RecordingUrlOpener>(), world->log()));
        world->addSubsystem(engine::Store::openMemory(world->log()));
        world->addSubsystem(std::make_unique<engine::Input>());
        world->addSubsystem(std::make_unique<engine::PhysicsWorld>(*world));
        world->addSubsystem(std::make_unique<engine::UiSystem>(*world));
        world->addSubsystem(std::make_unique<engine::AudioSystem>(*world));
        content::registerScenes(*world);
        content::kit::clips(*world); // made once per run, before any scene needs them
        // The splash leaves the music object and the ad facade the other scenes rely on.
        load("Splash");
    }
    void load(const char* scene) {
        world->loadSceneNow(scene);
        frame();
    }
    void frame() {
        clock->advance(1.0 / 60);
        world->frame();
    }
};

void BM_ClipSynthesis(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(content::art::makeClips());
}
BENCHMARK(BM_ClipSynthesis)->Unit(benchmark::kMillisecond);

void BM_SceneLoad(benchmark::State& state) {
    static const char* scenes[] = {"Splash", "MainMenu", "Controller_Screw"};
    const char* scene = scenes[state.range(0)];
    state.SetLabel(scene);
    Game game;
    for (auto _ : state)
        game.load(scene);
}
BENCHMARK(BM_SceneLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LevelScreenFrame(benchmark::State& state) {
    Game game;
    // The second level: the first one holds its timer behind the how-to-play overlay.
    engine::Store::of(*game.world).setInt("LevelNumber", 1);
    game.load("Controller_Screw");
    for (int i = 0; i < 120; ++i)
        game.frame();
    for (auto _ : state)
        game.frame();
}
BENCHMARK(BM_LevelScreenFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
