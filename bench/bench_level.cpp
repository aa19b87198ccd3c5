// Level start of the level scene (scene load to the end of the first frame) for the largest
// shipped level, and the frame cost (physics and game logic, headless) of that level at rest
// and while its planks fall.

#include "content/LevelScene.h"
#include "content/level/LevelCatalog.h"
#include "content/level/LevelFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

const std::vector<content::LevelDesc>& levels() {
    static const std::vector<content::LevelDesc> loaded = [] {
        auto set = content::loadLevelDirectory(content::defaultLevelDirectory());
        if (!set.ok())
            throw std::runtime_error(set.errors.front().text());
        return set.levels;
    }();
    return loaded;
}

// Index of the level with the most planks, then screws.
int largestLevel() {
    const auto& all = levels();
    auto it = std::max_element(all.begin(), all.end(), [](auto& a, auto& b) {
        return std::pair(a.planks.size(), a.screws.size()) <
               std::pair(b.planks.size(), b.screws.size());
    });
    return int(it - all.begin());
}

struct Board {
    engine::ManualClock* clock = nullptr;
    std::unique_ptr<engine::World> world;

    Board() {
        auto c = std::make_unique<engine::ManualClock>();
        clock = c.get();
        world = std::make_unique<engine::World>(std::move(c));
        world->log().setEcho(false);
        world->addSubsystem(std::make_unique<engine::Input>());
        world->addSubsystem(std::make_unique<engine::PhysicsWorld>(*world));
        auto& store = world->addSubsystem(engine::Store::openMemory(world->log()));
        store.setInt("LevelNumber", largestLevel());
        world->registerScene(content::kLevelScene,
                             [](engine::World& w) { content::buildLevelScene(w, levels()); });
    }
    void start() {
        world->loadSceneNow(content::kLevelScene);
        world->frame();
    }
    void frame() {
        clock->advance(1.0 / 60);
        world->frame();
    }
    // Takes every screw's shaft out, so every plank falls at once.
    void freeAllPlanks() {
        for (auto* screw : world->findAllWithTag("Nut"))
            if (auto* shaft = screw->findChild("Shaft"))
                shaft->setActive(false);
    }
};

// One iteration: the level scene loads (the previous one is torn down, as on restart or
// next) and runs its first frame. The world's start-up work (sound synthesis) is done once,
// before, as the app does it once per run.
void BM_LevelStart(benchmark::State& state) {
    Board board;
    board.start();
    for (auto _ : state)
        board.start();
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond);

void BM_LoadLevelFiles(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(content::loadLevelDirectory(content::defaultLevelDirectory()));
}
BENCHMARK(BM_LoadLevelFiles)->Unit(benchmark::kMillisecond);

// What start-up does with a level folder: its names listed and numbered, its index read.
// Argument 0: the shipped folder; N: a folder of N copies of shipped levels in turn, indexed
// before the timing.
void BM_OpenLevelFolder(benchmark::State& state) {
    std::filesystem::path dir = content::defaultLevelDirectory();
    const std::filesystem::path made = std::filesystem::temp_directory_path() /
                                       ("tarvelo-bench-levels-" + std::to_string(getpid()));
    if (const int count = int(state.range(0))) {
        dir = made;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (int i = 0; i < count; ++i)
            std::filesystem::copy_file(content::defaultLevelDirectory() /
                                           levels()[size_t(i) % levels().size()].file,
                                       dir / ("level_" + std::to_string(i + 1) + ".json"));
    }
    if (!content::openLevelDirectory(dir).catalog)
        throw std::runtime_error("the folder does not open");
    for (auto _ : state) {
        content::OpenedLevels opened = content::openLevelDirectory(dir);
        if (opened.checkedEveryFile)
            state.SkipWithError("the index was not used");
        benchmark::DoNotOptimize(opened);
    }
    state.counters["levels"] = double(content::openLevelDirectory(dir).catalog->size());
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
}
BENCHMARK(BM_OpenLevelFolder)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_FrameAtRest(benchmark::State& state) {
    Board board;
    board.start();
    for (int i = 0; i < 120; ++i)
        board.frame();
    for (auto _ : state)
        board.frame();
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

// One iteration is one frame of the 1.5 s after every plank of the level is let go: the
// planks fall, reach the floor and break; then the level is started again, untimed.
void BM_FrameWhilePlanksFall(benchmark::State& state) {
    constexpr int kFallFrames = 90;
    std::unique_ptr<Board> board;
    int frames = kFallFrames;
    for (auto _ : state) {
        if (frames == kFallFrames) {
            state.PauseTiming();
            board = std::make_unique<Board>();
            board->start();
            for (int i = 0; i < 30; ++i)
                board->frame();
            board->freeAllPlanks();
            frames = 0;
            state.ResumeTiming();
        }
        board->frame();
        ++frames;
    }
}
BENCHMARK(BM_FrameWhilePlanksFall)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
