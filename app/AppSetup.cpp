// Building the world of a run: clock, seed, config, facts, store and the engine's subsystems.

#include "app/App.h"
#include "app/DevServices.h"
#include "app/Presentation.h"
#include "content/Scenes.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"
#include "services/ServiceSetup.h"

#include <SDL.h>
#include <random>

namespace app {

namespace {

// Without the build's macro the path is relative, so it is found only when the process starts in a
// folder that holds config/.
std::filesystem::path defaultConfigFile() {
#ifdef TARVELO_DEFAULT_CONFIG
    return TARVELO_DEFAULT_CONFIG;
#else
    return "config/tarvelo.json";
#endif
}

} // namespace

// The order matters: the config supplies the facts for AppInfo, AppInfo's data folder locates the
// store, and addPresentation looks up Input to install its pixel mapping. m_windowed must be
// settled before the call, since it picks the clock, the URL opener and the presentation.
void App::buildWorld() {
    std::unique_ptr<engine::Clock> clock;
    if (m_windowed)
        clock = std::make_unique<engine::RealClock>();
    else
        clock = std::make_unique<engine::ManualClock>();
    m_world = std::make_unique<engine::World>(std::move(clock));
    engine::World& w = *m_world;

    // Tests whether a seed was given, not its value, so --seed 0 counts. The log line below lets a
    // run with a drawn seed be repeated.
    const uint64_t seed = m_options.seed ? *m_options.seed : std::random_device{}();
    w.random().seed(seed);
    w.log().info("Random seed: " + std::to_string(seed));

    auto& config = w.addSubsystem(engine::Config::fromFile(
        m_options.configFile.empty() ? defaultConfigFile() : m_options.configFile, w.log()));
    // Must come before the service subsystems are added, because it can change the config's hosts
    // they are set up from.
    if (m_options.devServices)
        startDevServices(w, config);
    if (!config.json().empty())
        w.log().info("Config: " + config.describe());

    engine::AppInfo::Facts facts;
    // The current value is passed as the fallback, so a missing key keeps the default from Facts.
    facts.packageId = config.getString("Package", facts.packageId);
    facts.productName = config.getString("AppName", facts.productName);
    facts.dataDir = dataFolder();
    std::unique_ptr<engine::UrlOpener> opener;
    if (m_windowed)
        opener = std::make_unique<engine::SdlUrlOpener>(w.log());
    else
        opener = std::make_unique<engine::RecordingUrlOpener>();
    auto& info = w.addSubsystem(
        std::make_unique<engine::AppInfo>(std::move(facts), std::move(opener), w.log()));
    if (m_windowed)
        info.onSleepTimeoutChanged = [](int seconds) {
            // Only -1 keeps the screen awake; any other number of seconds hands the timing back to
            // the system's screen saver.
            seconds == -1 ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        };
    w.log().info("Data folder: " + info.dataDir().string());

    w.addSubsystem(engine::Store::open(info.dataDir() / engine::Store::kFileName, w.log()));
    w.addSubsystem(std::make_unique<engine::Input>());
    w.addSubsystem(std::make_unique<engine::PhysicsWorld>(w));
    addServiceSubsystems(w, config, info.dataDir());
    m_presentation = addPresentation(w, m_windowed);
    // The window is null in a headless run, and then AppInfo keeps the screen size it started
    // with.
    if (m_presentation.window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_presentation.window, &ww, &wh);
        info.setScreenSize({ww, wh});
    }
}

std::optional<int> App::loadFirstScene() {
    engine::World& w = *m_world;
    // A supplied callback replaces the game's scenes, and the level file check goes with them. If
    // firstScene is left empty, the callback must itself register the scene content::firstScene()
    // names, or the check further down ends the run with status 1.
    if (m_scenes.registerScenes) {
        m_scenes.registerScenes(w);
    } else if (auto faults = content::registerScenes(w); !faults.empty()) {
        // A broken level file is a fault of the build: refuse to start rather than play it.
        // Each fault has had its log line; this one only says why nothing starts.
        m_err << "tarvelo: not starting: the level files have " << faults.size()
              << (faults.size() == 1 ? " fault" : " faults") << "\n";
        return 1;
    }
    const std::string first =
        m_scenes.firstScene.empty() ? content::firstScene() : m_scenes.firstScene;
    if (!w.hasScene(first)) {
        m_err << "tarvelo: the first scene \"" << first << "\" is not registered\n";
        return 1;
    }
    w.loadSceneNow(first);
    return std::nullopt;
}

} // namespace app
