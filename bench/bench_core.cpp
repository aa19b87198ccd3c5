// The engine core's running costs: the frame loop, routines and settings writes.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Three distinct types, so each hook is a real virtual call the loop cannot merge.
struct IdleA final : Component {
    using Component::Component;
    void Update() override {}
    void FixedUpdate() override {}
};
struct IdleB final : Component {
    using Component::Component;
    void Update() override {}
};
struct IdleC final : Component {
    using Component::Component;
    void Update() override {}
};

// A world on a clock that moves only in frame(), so each frame covers 1/60 s of game time however
// long it takes to run.
struct Bench {
    Bench() : world(std::make_unique<ManualClock>()) {
        // The world owns the clock; this pointer is the way back to advance() and is good only as
        // long as the world lives.
        clock = dynamic_cast<ManualClock*>(&world.clock());
        world.log().setEcho(false);
        world.frame();
    }
    void frame() {
        clock->advance(1.0 / 60);
        world.frame();
    }
    World world;
    ManualClock* clock;
};

void BM_FrameLoop(benchmark::State& state) {
    Bench b;
    const int objects = int(state.range(0));
    for (int i = 0; i < objects; ++i) {
        auto& g = b.world.createObject("obj" + std::to_string(i));
        g.add<IdleA>();
        g.add<IdleB>();
        g.add<IdleC>();
    }
    // One untimed frame first, so whatever the new objects need on their first frame stays out of
    // the figures.
    b.frame();
    for (auto _ : state)
        b.frame();
    state.SetLabel(std::to_string(objects) + " objects x 3 idle components");
}
// The run with 0 objects gives the cost of an empty frame, to set against the one with 1000.
BENCHMARK(BM_FrameLoop)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

Routine everyFrame() {
    for (;;)
        co_await NextFrame{};
}

// The wait is as long as the step Bench::frame() gives the clock. A longer one would leave frames
// in which nothing wakes.
Routine everySixtieth() {
    for (;;)
        co_await WaitForSeconds{1.0 / 60};
}

/// A frame in which every one of the routines wakes and waits again.
void BM_ResumeRoutines(benchmark::State& state) {
    Bench b;
    auto& owner = b.world.createObject("owner").add<IdleB>();
    // The second argument picks the kind of wait, the first the number of routines. Neither kind
    // of routine ever returns, so that number holds for the whole run.
    const bool timed = state.range(1) != 0;
    for (int i = 0; i < state.range(0); ++i)
        owner.startCoroutine(timed ? everySixtieth() : everyFrame());
    b.frame();
    for (auto _ : state)
        b.frame();
    state.SetLabel(std::to_string(state.range(0)) +
                   (timed ? " routines on 1/60 s game-time waits" : " routines on NextFrame"));
}
BENCHMARK(BM_ResumeRoutines)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

/// Where the store file goes: $TARVELO_BENCH_DIR, else the system temp folder.
std::filesystem::path benchDir() {
    const char* env = std::getenv("TARVELO_BENCH_DIR");
    // The folder is emptied before use, hence the subfolder of its own: other files in
    // TARVELO_BENCH_DIR are left alone. An empty variable counts as unset.
    auto dir = (env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path()) /
               "tarvelo-bench-store";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// One committed write; the median and the 99th percentile are reported beside the mean.
void BM_StoreWrite(benchmark::State& state) {
    const auto dir = benchDir();
    Log log;
    log.setEcho(false);
    std::vector<double> samples;
    {
        // The store lives only in this block, so it is gone before its folder is removed below.
        auto store = Store::open(dir / Store::kFileName, log);
        const std::string keys[] = {"LevelNumber", "Coins", "DestroiedObject", "AdCounter"};
        int i = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            // The value grows with each pass, so no write repeats what its key holds: "Coins" gets
            // 1, then 5, then 9.
            store->setInt(keys[i % 4], i);
            auto t1 = std::chrono::steady_clock::now();
            // Each sample covers the write alone, while the benchmark's own mean also includes the
            // clock reads and this push_back.
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            ++i;
        }
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        // Both figures are picked by index from the sorted samples: of 200, the median is number
        // 100 and the 99th percentile number 198, counted from 0. With one sample both are index
        // 0.
        state.counters["median_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
