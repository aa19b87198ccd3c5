/*
 * Ties each scene name to the function that builds it and names the scene to open first.
 * Registration also opens the level files, and the level scene is registered only when that yields
 * a catalog. Level faults go both to the log and back to the caller.
 */
#include "content/Scenes.h"

#include "content/LevelScene.h"
#include "content/MainMenuScene.h"
#include "content/SplashScene.h"
#include "content/level/LevelCatalog.h"
#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"

namespace content {

namespace {

// A stand-in until the game's scenes arrive: it proves the app, the driver and the store
// by counting taps into the setting "DemoTaps".
class DemoTapCounter final : public engine::Component {
public:
    using Component::Component;
    void Update() override {
        auto* input = world().subsystem<engine::Input>();
        if (!input)
            return;
        // Only the Began phase counts, so a held or dragged finger adds one tap, while two fingers
        // landing in the same frame add two.
        for (const auto& t : input->touches())
            if (t.phase == engine::TouchPhase::Began) {
                auto& store = engine::Store::of(world());
                store.setInt("DemoTaps", store.getInt("DemoTaps") + 1);
            }
    }
};

void buildDemo(engine::World& world) {
    auto& camera = world.createObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().setPosition({0, 0, -10});
    camera.add<engine::Camera>();
    world.createObject("Demo").add<DemoTapCounter>();
}

} // namespace

std::vector<std::string> registerScenes(engine::World& world) {
    world.registerScene("Demo", buildDemo);
    world.registerScene(kSplashScene, buildSplashScene);
    world.registerScene(kMainMenuScene, buildMainMenuScene);

    std::vector<std::string> faults;
    // "LevelsDir" points a packaged build at its level files.
    std::string dir = engine::Config::of(world).getString("LevelsDir");
    // An empty setting falls back to the default level directory.
    OpenedLevels levels =
        openLevelDirectory(dir.empty() ? defaultLevelDirectory() : std::filesystem::path(dir));
    for (const LevelError& e : levels.errors) {
        faults.push_back(e.text());
        world.log().error("Level file fault: " + e.text());
    }
    // This stays out of the returned faults, since it costs only a slower next start.
    if (!levels.indexProblem.empty())
        world.log().warning("Level files: the index cannot be written, so the next start "
                            "reads every level again: " +
                            std::string(kLevelIndexFile) + " " + levels.indexProblem);
    // The lambda takes the catalog over, so levels.catalog must not be used afterwards. Each build
    // gets a copy of the shared pointer, which lets the scene load repeatedly over one catalog.
    if (levels.catalog)
        world.registerScene(kLevelScene, [catalog = std::move(levels.catalog)](engine::World& w) {
            buildLevelScene(w, catalog);
        });
    return faults;
}

std::string firstScene() {
    return kSplashScene;
}

} // namespace content
