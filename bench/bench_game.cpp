// Whole-game figures: the heaviest level's frame with every subsystem the app has (render
// recording only, no rasterising), start-up of the tarvelo process to its first menu frame,
// peak memory of a play-through of every level, and the idle menu's share of a core.

#include "content/LevelScene.h"
#include "content/MainMenuScene.h"
#include "content/Scenes.h"
#include "content/SplashScene.h"
#include "content/level/LevelFile.h"
#include "content/level/LevelLimits.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/Tutorial.h"
#include "services/ServiceSetup.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevServices.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path scratch(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("tarvelo-bench-game-" + std::to_string(getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double processCpuUs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void percentiles(benchmark::State& state, std::vector<double> us) {
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

/// The world as the app builds it, with the renderer recording its draw list instead of
/// rasterising (offscreen: real software frames) and every web host on the service double.
struct Game {
    std::unique_ptr<engine::World> world;
    engine::ManualClock* clock = nullptr;
    engine::RenderSystem* render = nullptr;

    explicit Game(engine::RenderMode mode, bool realClock = false,
                  const std::string& data = "data") {
        std::unique_ptr<engine::Clock> c;
        if (realClock) {
            c = std::make_unique<engine::RealClock>();
        } else {
            auto manual = std::make_unique<engine::ManualClock>();
            clock = manual.get();
            c = std::move(manual);
        }
        world = std::make_unique<engine::World>(std::move(c));
        engine::World& w = *world;
        w.log().setEcho(false);
        w.random().seed(1);
        auto& config = w.addSubsystem(engine::Config::fromFile(
            fs::path(TARVELO_SOURCE_DIR) / "config" / "tarvelo.json", w.log()));
        devserver::startDevServices(w, config);
        engine::AppInfo::Facts facts;
        facts.dataDir = scratch(data);
        auto& info = w.addSubsystem(std::make_unique<engine::AppInfo>(
            facts, std::make_unique<engine::RecordingUrlOpener>(), w.log()));
        w.addSubsystem(engine::Store::open(info.dataDir() / engine::Store::kFileName, w.log()));
        w.addSubsystem(std::make_unique<engine::Input>());
        w.addSubsystem(std::make_unique<engine::PhysicsWorld>(w));
        addServiceSubsystems(w, config, info.dataDir());
        w.addSubsystem(std::make_unique<engine::UiSystem>(w));
        engine::RenderOptions options;
        options.mode = mode;
        // As the app: a window prefers the accelerated renderer, headless frames are software.
        options.software = mode != engine::RenderMode::Window;
        options.fontPath = config.getString("FontPath", "");
        options.frameCache = config.getBool("FrameCache", true);
        if (mode != engine::RenderMode::Recording)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        render = &w.addSubsystem(std::make_unique<engine::RenderSystem>(w, options));
        w.addSubsystem(std::make_unique<engine::AudioSystem>(w));
        content::registerScenes(w);
        w.loadSceneNow(content::kSplashScene);
        w.frame();
    }
    void frame(double dt = 1.0 / 60) {
        if (clock) // on the real clock the frame takes what it takes
            clock->advance(dt);
        world->frame();
    }
    /// Through the splash to the menu, on the manual clock.
    void toMenu() {
        for (int i = 0; i < 4 * 60; ++i)
            frame();
    }
};

/// Loads the level scene on the stored level `index` (0-based), lets the tutorial go and
/// runs half a second, so the board stands still with its timer running.
void startLevel(Game& game, int index) {
    engine::Store::of(*game.world).setInt("LevelNumber", index);
    game.world->loadSceneNow(content::kLevelScene);
    game.frame();
    if (auto* overlay = game.world->find("TutorialOverlay"))
        overlay->get<Tutorial>()->T_2();
    for (int i = 0; i < 30; ++i)
        game.frame();
}

// Index of the shipped level with the most planks, then the most screws, then the most
// holes (the later of equals): the worst board by a rule no load on the machine can move.
int heaviestLevel() {
    static const int heaviest = [] {
        const auto set = content::loadLevelDirectory(content::defaultLevelDirectory());
        if (!set.ok())
            throw std::runtime_error(set.errors.front().text());
        auto size = [](const content::LevelDesc& l) {
            return std::tuple(l.planks.size(), l.screws.size(), l.holes.size());
        };
        int best = 0;
        for (int i = 1; i < int(set.levels.size()); ++i)
            if (size(set.levels[size_t(i)]) >= size(set.levels[size_t(best)]))
                best = i;
        return best;
    }();
    return heaviest;
}

/// The ids of the process's threads now.
std::vector<pid_t> threadIds() {
    std::vector<pid_t> ids;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/task", ec))
        ids.push_back(pid_t(std::atoi(e.path().filename().c_str())));
    return ids;
}

/// Pins every thread of the process to the core the benchmark runs on (threads started
/// later inherit it), and lets them all go again after: each thread there before gets its own
/// cores back, any started meanwhile that still runs (a driver's pool lives on) the cores the
/// process had, so later benchmarks and their children run on every core.
class PinnedToOneCore {
public:
    PinnedToOneCore() {
        sched_getaffinity(0, sizeof m_process, &m_process);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        for (pid_t tid : threadIds()) {
            cpu_set_t before;
            if (sched_getaffinity(tid, sizeof before, &before) == 0)
                m_before.emplace_back(tid, before);
            sched_setaffinity(tid, sizeof one, &one);
        }
    }
    ~PinnedToOneCore() {
        for (pid_t tid : threadIds()) {
            const auto it = std::find_if(m_before.begin(), m_before.end(),
                                         [tid](const auto& b) { return b.first == tid; });
            const cpu_set_t& set = it == m_before.end() ? m_process : it->second;
            sched_setaffinity(tid, sizeof set, &set);
        }
    }
    PinnedToOneCore(const PinnedToOneCore&) = delete;
    PinnedToOneCore& operator=(const PinnedToOneCore&) = delete;

private:
    cpu_set_t m_process{};
    std::vector<std::pair<pid_t, cpu_set_t>> m_before;
};

/// Frames until every body sleeps or the rest promise has passed; the seconds it took.
double settle(Game& game) {
    auto* physics = game.world->subsystem<engine::PhysicsWorld>();
    const int most = int(content::limits::kRestSeconds * 60);
    for (int i = 0; i < most; ++i) {
        if (physics->awakeBodies() == 0)
            return i / 60.0;
        game.frame();
    }
    return physics->awakeBodies() == 0 ? content::limits::kRestSeconds : -1;
}

// One iteration is one frame of the 1.5 s after every screw of the heaviest level lets go,
// in the whole game (persistent ad object, level screen, services, sound, UI; argument 0:
// the recording renderer, 1: the software renderer at 540 x 960): the planks fall, reach the floor
// and break. The main thread's CPU time per frame gives the median and p99; the level is started
// again between falls, untimed.
void BM_HeaviestLevelFrameWhilePlanksFall(benchmark::State& state) {
    PinnedToOneCore pinned;
    const int level = heaviestLevel();
    Game game(state.range(0) ? engine::RenderMode::Offscreen : engine::RenderMode::Recording);
    game.toMenu();
    engine::Store::of(*game.world).setInt("LevelNumber", level);
    constexpr int kFallFrames = 90;
    int frames = kFallFrames;
    std::vector<double> us;
    for (auto _ : state) {
        if (frames == kFallFrames) {
            state.PauseTiming();
            game.world->loadSceneNow(content::kLevelScene);
            game.frame();
            if (auto* overlay = game.world->find("TutorialOverlay"))
                overlay->get<Tutorial>()->T_2();
            for (int i = 0; i < 30; ++i)
                game.frame();
            for (auto* screw : game.world->findAllWithTag("Nut"))
                if (auto* shaft = screw->findChild("Shaft"))
                    shaft->setActive(false);
            frames = 0;
            state.ResumeTiming();
        }
        const double t0 = threadCpuUs();
        game.frame();
        us.push_back(threadCpuUs() - t0);
        ++frames;
    }
    percentiles(state, us);
    state.counters["draw_commands"] = double(game.render->drawList().commands().size());
    state.counters["level"] = heaviestLevel() + 1;
}
BENCHMARK(BM_HeaviestLevelFrameWhilePlanksFall)
    ->Arg(0) // the draw list recorded, nothing rasterised
    ->Arg(1) // the software renderer at 540 x 960
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);

// The heaviest level standing still with its timer running down, headless on the software
// renderer at 540 x 960 (the back end of a machine without a GPU), 30 s from the moment
// its board came to rest (`rest_s` after it started): the main thread's CPU per frame, how many
// frames were drawn, how many of those only where they changed, and how many built a draw list at
// all.
void BM_LevelAtRestTimerRunning(benchmark::State& state) {
    PinnedToOneCore pinned;
    const int level = heaviestLevel();
    Game game(engine::RenderMode::Offscreen);
    game.toMenu();
    startLevel(game, level);
    state.counters["rest_s"] = settle(game); // -1: not at rest within the promise
    const int drawn = game.render->framesDrawn(), built = game.render->framesBuilt();
    const int partial = game.render->framesPartial();
    std::vector<double> us;
    for (auto _ : state) {
        const double t0 = threadCpuUs();
        game.frame();
        us.push_back(threadCpuUs() - t0);
    }
    double total = 0;
    for (double u : us)
        total += u;
    percentiles(state, us);
    state.counters["mean_us"] = us.empty() ? 0 : total / double(us.size());
    state.counters["frames_drawn"] = game.render->framesDrawn() - drawn;
    state.counters["frames_built"] = game.render->framesBuilt() - built;
    state.counters["frames_partial"] = game.render->framesPartial() - partial;
    state.counters["level"] = level + 1;
}
BENCHMARK(BM_LevelAtRestTimerRunning)->Iterations(1800)->Unit(benchmark::kMicrosecond);

// Every shipped level started in turn (the recording renderer: physics and the game, no
// rasterising): how many come to rest within the rest promise, and the longest any took,
// counted from the level's first frame.
void BM_LevelsAtRest(benchmark::State& state) {
    const auto set = content::loadLevelDirectory(content::defaultLevelDirectory());
    for (auto _ : state) {
        Game game(engine::RenderMode::Recording);
        game.toMenu();
        int resting = 0, slowest = 0;
        double longest = 0;
        for (int i = 0; i < int(set.levels.size()); ++i) {
            startLevel(game, i);
            const double rest = settle(game);
            if (rest < 0)
                continue;
            ++resting;
            const double since = rest + 31 / 60.0; // startLevel's frames first
            if (since > longest)
                longest = since, slowest = i + 1;
        }
        state.counters["levels"] = double(set.levels.size());
        state.counters["at_rest_percent"] = 100.0 * resting / double(set.levels.size());
        state.counters["longest_rest_s"] = longest;
        state.counters["longest_level"] = slowest;
    }
}
BENCHMARK(BM_LevelsAtRest)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// From the menu's PLAY on the heaviest level, software frames at 540 x 960: the main
// thread's CPU of the dearest frame of the 4 s after the tap (the loading overlay, the scene
// switch and the board's first frames), and which frame it was.
void BM_LevelStartFrame(benchmark::State& state) {
    PinnedToOneCore pinned;
    const int level = heaviestLevel();
    static int runs = 0; // across repetitions too: each run's data folder is new
    for (auto _ : state) {
        state.PauseTiming();
        // A first run each time: no ad comes before the level.
        Game game(engine::RenderMode::Offscreen, false, "start-" + std::to_string(runs++));
        engine::Store::of(*game.world).setInt("LevelNumber", level);
        game.toMenu();
        std::ostringstream out, err;
        engine::HeadlessDriver driver(*game.world, 60, out, err);
        state.ResumeTiming();
        if (driver.run("tap-object PlayBTN") != engine::HeadlessDriver::kOk) {
            state.SkipWithError(("PlayBTN does not take a tap: " + err.str()).c_str());
            return;
        }
        double worst = 0;
        int worstFrame = 0;
        for (int i = 0; i < 4 * 60; ++i) {
            const double t0 = threadCpuUs();
            game.frame();

            if (const double us = threadCpuUs() - t0; us > worst)
                worst = us, worstFrame = i + 1;
        }
        state.counters["max_ms"] = worst / 1000;
        state.counters["frame"] = worstFrame;
        if (game.world->activeScene().name() != content::kLevelScene) {
            state.SkipWithError("PLAY did not open the level within 4 s");
            return;
        }
    }
    state.counters["level"] = level + 1;
}
BENCHMARK(BM_LevelStartFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

// The menu on the real clock as the window's loop runs it (a frame, then a sleep to the next
// 60th of a second), rendering real software frames offscreen. Over 5 s once the menu has
// settled: the whole process's CPU time (every thread: audio, web, service double) over the
// wall time, and how many frames were drawn rather than found unchanged.
void BM_IdleMenuCpuShare(benchmark::State& state) {
    Game game(engine::RenderMode::Offscreen, true);
    auto loopFor = [&](double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const unsigned start = SDL_GetTicks();
            game.world->frame();
            const unsigned spent = SDL_GetTicks() - start;
            if (spent < 16)
                SDL_Delay(16 - spent);
        }
    };
    loopFor(content::kSplashTime + 2.0);
    for (auto _ : state) {
        const int drawn = game.render->framesDrawn(), skipped = game.render->framesSkipped();
        const double cpu0 = processCpuUs();
        const auto wall0 = std::chrono::steady_clock::now();
        loopFor(5.0);
        const double wall =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0)
                .count();
        state.counters["cpu_percent"] = 100.0 * (processCpuUs() - cpu0) / wall;
        state.counters["frames_drawn"] = double(game.render->framesDrawn() - drawn);
        state.counters["frames_skipped"] = double(game.render->framesSkipped() - skipped);
    }
}
BENCHMARK(BM_IdleMenuCpuShare)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The game in a real window as the app opens it (the accelerated renderer; under Xvfb that
// is Mesa's llvmpipe) on the real clock, a frame then a sleep to the next 16 ms as the
// app's loop runs: argument 0, the idle menu; 1, the heaviest level at rest with its timer
// running, once the rest promise's time has passed after it started. The whole process's CPU time
// over 5 s of wall time, every thread pinned to one core (the threads a renderer starts later
// inherit it). Needs a display (DISPLAY, SDL_VIDEODRIVER=x11); without one the run is skipped.
void BM_WindowCpuShare(benchmark::State& state) {
    PinnedToOneCore pinned; // the whole process, Mesa's threads too: its share of that core
    const bool level = state.range(0) == 1;
    const int index = level ? heaviestLevel() : 0;
    Game game(engine::RenderMode::Window, true);
    // SDL's offscreen driver makes windows too, but no display shows them: not the figure.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (game.render->mode() != engine::RenderMode::Window || !driver ||
        std::string_view(driver) == "offscreen") {
        state.SkipWithError("no display for a window");
        return;
    }
    auto loopFor = [&](double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const unsigned start = SDL_GetTicks();
            SDL_Event e;
            while (SDL_PollEvent(&e))
                game.render->handleEvent(e);
            game.world->frame();
            const unsigned spent = SDL_GetTicks() - start;
            if (spent < 16)
                SDL_Delay(16 - spent);
        }
    };
    loopFor(content::kSplashTime + 2.0);
    if (level) {
        startLevel(game, index);
        loopFor(content::limits::kRestSeconds); // the board comes to rest within it
    }
    for (auto _ : state) {
        const int drawn = game.render->framesDrawn(), skipped = game.render->framesSkipped();
        const double cpu0 = processCpuUs();
        const auto wall0 = std::chrono::steady_clock::now();
        loopFor(5.0);
        const double wall =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0)
                .count();
        state.counters["cpu_percent"] = 100.0 * (processCpuUs() - cpu0) / wall;
        state.counters["frames_drawn"] = double(game.render->framesDrawn() - drawn);
        state.counters["frames_skipped"] = double(game.render->framesSkipped() - skipped);
    }
    state.SetLabel(game.render->rendererName() + (level ? ", level at rest" : ", menu"));
}
BENCHMARK(BM_WindowCpuShare)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// ---- the tarvelo process ---------------------------------------------------------------

fs::path tarveloExecutable() {
    // bench/<program> and app/tarvelo of the same build folder.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "tarvelo";
}

struct Run {
    int status = -1;
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
};

/// The shipped config with `hosts` over it, in a file of the scratch folder.
std::string configWith(const nlohmann::json& hosts, const std::string& name) {
    nlohmann::json config;
    std::ifstream(fs::path(TARVELO_SOURCE_DIR) / "config" / "tarvelo.json") >> config;
    config.update(hosts);
    fs::path file = scratch("config") / name;
    std::ofstream(file) << config.dump();
    return file.string();
}

/// The shipped config with every web host on a port where nothing listens: requests fail at
/// once, and no service double (with its own start and stop) weighs on the timing.
std::string offlineConfig(const std::string& refused) {
    nlohmann::json hosts;
    for (const char* key :
         {"CrossPromoUrl", "AnalyticsCollector", "AddressEchoUrl", "GeolocationUrl", "StoreHost"})
        hosts[key] = refused;
    return configWith(hosts, "offline.json");
}

/// The process's peak resident memory so far ("VmHWM"), in KiB, once it runs `program`
/// (before its exec it is still a copy of this one); 0 before or when it cannot be read.
double highWaterKb(pid_t pid, const fs::path& program) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (fs::read_symlink(proc + "/exe", error).filename() != program.filename())
        return 0;
    std::ifstream status(proc + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6);
    return 0;
}

/// Runs the program with its standard output in `out` (or nowhere) and its errors nowhere.
Run runProcess(std::vector<std::string> args, const fs::path& out = "/dev/null") {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child's environment: this one's, with SDL's drivers set for a headless run.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("SDL_VIDEODRIVER=") &&
            !std::string_view(*e).starts_with("SDL_AUDIODRIVER="))
            env.emplace_back(*e);
    env.insert(env.end(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Spawned, not forked: a forked child of this large process would pay for copying its
    // page tables and for the pages it touched before its exec, CPU charged to the program.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return {};
    Run run;
    rusage usage{};
    // The peak is read from the process while it runs: wait4's ru_maxrss would also count
    // the pages of this (large) benchmark process the child had until its exec.
    double peakKb = 0;
    while (wait4(pid, &run.status, WNOHANG, &usage) == 0) {
        peakKb = std::max(peakKb, highWaterKb(pid, args.front()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMb = peakKb / 1024.0;
    return run;
}

/// Runs tarvelo headless on the script with the config file.
Run runTarvelo(const std::string& script, const std::string& dataDir, int fps,
               const std::string& config, const fs::path& out = "/dev/null") {
    const fs::path file = scratch("scripts") / "run.script";
    std::ofstream(file) << script;
    std::vector<std::string> args = {
        tarveloExecutable().string(), "--headless", "--seed", "1",        "--fps",
        std::to_string(fps),          "--data-dir", dataDir,  "--script", file.string()};
    args.insert(args.end(), {"--config", config});
    return runProcess(std::move(args), out);
}

/// Marks the run as failed unless the program exited with at most `worst`.
void check(benchmark::State& state, const Run& run, int worst = 0) {
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) > worst)
        state.SkipWithError(
            ("the program ended with status " + std::to_string(run.status)).c_str());
}

// Process start to exit. "first frame": the run's first frame (the splash) and out.
// "first menu frame": at 3 frames a second each frame takes the engine's largest step
// (1/3 s), so the splash's 3 s pass in nine frames and what is timed is the work rather
// than the splash's wait. The data folder is kept between runs: a returning player's start.
void BM_Startup(benchmark::State& state) {
    const bool toMenu = state.range(0) == 1;
    const std::string data = scratch("startup").string();
    const devserver::RefusedPort refused;
    const std::string config = offlineConfig(refused.url());
    const std::string script = toMenu ? "wait " + std::to_string(int(content::kSplashTime) + 1) +
                                            "\nexpect-scene " + content::kMainMenuScene + "\n"
                                      : "quit\n";
    runTarvelo(script, data, 3, config); // the first start makes the store and device id
    std::vector<double> cpu;
    for (auto _ : state) {
        Run run = runTarvelo(script, data, 3, config);
        check(state, run);
        state.SetIterationTime(run.wallMs / 1000);
        cpu.push_back(run.cpuMs);
    }
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_ms"] = cpu.empty() ? 0 : cpu[cpu.size() / 2];
    state.SetLabel(toMenu ? "to the first menu frame" : "to the first frame");
}
BENCHMARK(BM_Startup)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

fs::path startupFloor() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "startup_floor";
}

// The game's start-up against its floor, side by side: runs of tarvelo to its first menu frame
// (as BM_Startup/1) and of bench/startup_floor (SDL2 alone: the same window, one textured
// frame drawn and presented) alternate, so load on the shared machine weighs on both alike;
// the medians of each and their ratio (CPU time of the whole process, and wall time).
void BM_StartupMenuOverFloor(benchmark::State& state) {
    const std::string data = scratch("startup-floor").string();
    const devserver::RefusedPort refused;
    const std::string config = offlineConfig(refused.url());
    const std::string toMenu = "wait " + std::to_string(int(content::kSplashTime) + 1) +
                               "\nexpect-scene " + content::kMainMenuScene + "\n";
    runTarvelo(toMenu, data, 3, config);
    std::vector<double> floorWall, menuWall, floorCpu, menuCpu;
    for (auto _ : state) {
        Run floor = runProcess({startupFloor().string()});
        Run menu = runTarvelo(toMenu, data, 3, config);
        check(state, floor);
        check(state, menu);
        floorWall.push_back(floor.wallMs), floorCpu.push_back(floor.cpuMs);
        menuWall.push_back(menu.wallMs), menuCpu.push_back(menu.cpuMs);
        state.SetIterationTime((floor.wallMs + menu.wallMs) / 1000);
    }
    state.counters["floor_ms"] = median(floorWall);
    state.counters["menu_ms"] = median(menuWall);
    state.counters["ratio"] = median(menuWall) / std::max(1e-9, median(floorWall));
    state.counters["floor_cpu_ms"] = median(floorCpu);
    state.counters["menu_cpu_ms"] = median(menuCpu);
    state.counters["cpu_ratio"] = median(menuCpu) / std::max(1e-9, median(floorCpu));
}
BENCHMARK(BM_StartupMenuOverFloor)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

/// A folder of `count` level files, each a copy of a shipped level in turn (the start reads
/// none of them: the copies only make the folder as long).
fs::path generatedLevels(int count) {
    const fs::path dir = scratch("levels-" + std::to_string(count));
    const auto shipped = content::loadLevelDirectory(content::defaultLevelDirectory());
    for (int i = 0; i < count; ++i) {
        const content::LevelDesc& from = shipped.levels.at(size_t(i) % shipped.levels.size());
        fs::copy_file(content::defaultLevelDirectory() / from.file,
                      dir / ("level_" + std::to_string(i + 1) + ".json"),
                      fs::copy_options::overwrite_existing);
    }
    return dir;
}

// Start-up as the levels grow: tarvelo to its first frame (as BM_Startup/0) on the shipped
// level folder and on a folder of 2,000 levels, in turn; the medians of each run's CPU time
// and peak memory, and their ratio and difference. The first run on the new folder makes its
// index, as a first start does; the timed runs read it.
void BM_StartupWithManyLevels(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::string data = scratch("startup-levels").string();
    const devserver::RefusedPort refused;
    const std::string shipped = offlineConfig(refused.url());
    nlohmann::json many;
    std::ifstream(shipped) >> many;
    many["LevelsDir"] = generatedLevels(count).string();
    const std::string manyConfig = scratch("config") / "many-levels.json";
    std::ofstream(manyConfig) << many.dump();
    runTarvelo("quit\n", data, 3, shipped);
    runTarvelo("quit\n", data, 3, manyConfig);
    std::vector<double> shippedCpu, manyCpu, shippedMb, manyMb;
    for (auto _ : state) {
        Run a = runTarvelo("quit\n", data, 3, shipped);
        Run b = runTarvelo("quit\n", data, 3, manyConfig);
        check(state, a);
        check(state, b);
        shippedCpu.push_back(a.cpuMs), shippedMb.push_back(a.peakMb);
        manyCpu.push_back(b.cpuMs), manyMb.push_back(b.peakMb);
        state.SetIterationTime((a.wallMs + b.wallMs) / 1000);
    }
    state.counters["shipped_cpu_ms"] = median(shippedCpu);
    state.counters["many_cpu_ms"] = median(manyCpu);
    state.counters["cpu_ratio"] = median(manyCpu) / std::max(1e-9, median(shippedCpu));
    state.counters["shipped_peak_mb"] = median(shippedMb);
    state.counters["many_peak_mb"] = median(manyMb);
    state.counters["peak_mb_more"] = median(manyMb) - median(shippedMb);
    state.SetLabel(std::to_string(count) + " levels against the shipped folder");
}
BENCHMARK(BM_StartupWithManyLevels)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

fs::path levelChecker() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "levelcheck" /
           "levelcheck";
}

// A play-through from the splash of the first `levels` levels, each won by the taps the
// level checker found and replayed for it, through each win panel and the interstitial shown
// at every second win. The checker's replays start at the splash and open their level with
// PlayBTN; after the first level the win panel's NextBTN opens it instead. Empty when the
// checker wrote no scripts.
std::string playThroughScript(int levels) {
    const fs::path scripts = scratch("replays");
    // Only the levels it plays, at the reference timing whose scripts it keeps.
    runProcess({levelChecker().string(), "--jobs", "4", "--timings", "reference", "--only",
                "1-" + std::to_string(levels), "--scripts", scripts.string(),
                (fs::path(TARVELO_SOURCE_DIR) / "content" / "levels").string()});
    std::string s;
    for (int level = 1; level <= levels; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "level_%02d.script", level);
        std::ifstream in(scripts / name);
        if (!in)
            return {};
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
        const auto open = std::find(lines.begin(), lines.end(), "tap-object PlayBTN");
        if (open == lines.end() || open + 1 == lines.end())
            return {};
        // Level 1 as replayed, from the splash; later ones from the last one's win panel.
        if (level == 1)
            for (auto it = lines.begin(); it != open + 1; ++it)
                s += *it + "\n";
        else
            s += "click NextBTN\n";
        s += *(open + 1) + "\nexpect-scene Controller_Screw\n"; // the wait for the load
        // Each replay closes the in-house ad a start shows over the first level it opens; a
        // play-through sees it over its first level only.
        for (auto it = open + 2; it != lines.end(); ++it)
            if (level == 1 || *it != "click IH_Big Close")
                s += *it + "\n";
        s += "wait 11\n";
        if (level % 2 == 0)
            s += "wait 5.5\nclick SimulatedAd Close\nwait 1\n";
        s += "print-settings\n";
    }
    return s;
}

// Peak resident memory of the tarvelo process over a play-through of the first five levels,
// from a first start, with the service double (in the benchmark's process: the release
// tarvelo holds none) and software frames rendered offscreen at 60 a second, the cadence
// the replays were made at. Every level's root is built at each load of the level scene, so
// later levels weigh the same. The physics is not the same from run to run: a level the
// replayed taps do not win ends the run, and "levels_won" says how far it got.
void BM_PlayThroughPeakMemory(benchmark::State& state) {
    const int levels = int(state.range(0));
    const std::string script = playThroughScript(levels);
    if (script.empty()) {
        state.SkipWithError("the level checker wrote no replay scripts");
        return;
    }
    const auto server = devserver::startDevServer();
    const std::string config = configWith(server->hostSettings(), "services.json");
    for (auto _ : state) {
        fs::path data = scratch("playthrough");
        fs::remove_all(data);
        const fs::path out = scratch("output") / "playthrough.txt";
        Run run = runTarvelo(script, data.string(), 60, config, out);
        int won = 0;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("LevelNumber=", 0) == 0)
                won = std::max(won, std::atoi(line.c_str() + 12));
        state.counters["peak_rss_mb"] = run.peakMb;
        state.counters["levels_won"] = won;
        state.counters["wall_s"] = run.wallMs / 1000;
    }
}
BENCHMARK(BM_PlayThroughPeakMemory)
    ->Arg(5)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

// The level checker over the shipped levels, whole process: 0 = load, check and solve
// only; 1 = the same and every solution replayed in the game, one replay at a time. Its
// status 1 (a level has a fault) is a finished run too.
void BM_LevelChecker(benchmark::State& state) {
    std::vector<std::string> args = {levelChecker().string(), "--jobs", "1"};
    if (state.range(0) == 0)
        args.push_back("--no-replay");
    args.push_back((fs::path(TARVELO_SOURCE_DIR) / "content" / "levels").string());
    for (auto _ : state) {
        Run run = runProcess(args);
        check(state, run, 1);
        state.SetIterationTime(run.wallMs / 1000);
        state.counters["cpu_ms"] = run.cpuMs;
    }
    state.SetLabel(state.range(0) ? "check, solve and replay" : "check and solve");
}
BENCHMARK(BM_LevelChecker)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("tarvelo-bench-game-" + std::to_string(getpid())),
                   ec);
    return 0;
}
