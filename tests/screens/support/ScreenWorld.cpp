/*
 * Builds a complete game world without a window and moves it by hand, frame by frame, for the
 * screen tests. The world runs on a manual clock, so time passes only when step() advances it, and
 * the other helpers that wait all go through step(). The store's file lies in the fixture's
 * directory, which outlives each world, so restart() acts like closing and reopening the app. A
 * test picks its levels with useLevels(), enters one with startLevel(), and only then may use gm()
 * and ui(). win() returns the moment from which runUntil() measures the win sequence.
 */
#include "tests/screens/support/ScreenWorld.h"

#include "ads/AddsCalling.h"
#include "content/LevelScene.h"
#include "content/Scenes.h"
#include "content/level/LevelFile.h"
#include "engine/app/AppInfo.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "screens/Bgmusic.h"
#include "screens/UI_Manager.h"

#include <stdexcept>

namespace screentest {

// One plank held by two screws, with h3 free below it. WoondenPieces is 1, so a single destroyed
// piece wins.
const char* ScreenWorld::kLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 100},
  "holes": [{"id": "h1", "position": [-2, 1.5]}, {"id": "h2", "position": [2, 1.5]},
            {"id": "h3", "position": [0, -4]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
  "planks": [{"id": "p1", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 1.5]}]
})";

ScreenWorld::ScreenWorld() {
    m_levels = {kLevel};
    build();
}

ScreenWorld::~ScreenWorld() {
    // The world goes first, while the directory with its store file still exists.
    world.reset();
}

void ScreenWorld::build() {
    auto clock = std::make_unique<engine::ManualClock>();
    // The world takes ownership of the clock on the next line, so this pointer is good only as
    // long as that world; each build() sets it anew.
    m_clock = clock.get();
    world = std::make_unique<engine::World>(std::move(clock));
    world->log().setEcho(false);
    engine::AppInfo::Facts facts;
    facts.dataDir = dir.path();
    world->addSubsystem(std::make_unique<engine::AppInfo>(
        facts, std::make_unique<engine::RecordingUrlOpener>(), world->log()));
    world->addSubsystem(engine::Store::open(dir / engine::Store::kFileName, world->log()));
    world->addSubsystem(std::make_unique<engine::Input>());
    world->addSubsystem(std::make_unique<engine::PhysicsWorld>(*world));
    world->addSubsystem(std::make_unique<engine::UiSystem>(*world));
    world->addSubsystem(std::make_unique<engine::AudioSystem>(*world));
    content::registerScenes(*world);
    // Comes after registerScenes(), so that the inline levels are the last ones registered for the
    // level scene.
    useLevels(m_levels);
    world->frame();
}

void ScreenWorld::restart() {
    // The old world must be gone before the new one opens the same store file.
    world.reset();
    build();
}

void ScreenWorld::useLevels(const std::vector<std::string>& texts) {
    // build() passes m_levels itself, and then this assignment changes nothing. Keeping the texts
    // lets restart() offer the same levels again.
    m_levels = texts;
    std::vector<content::LevelDesc> levels;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto parsed = content::parseLevel(texts[i], "inline.json", int(i) + 1);
        for (auto& e : parsed.errors)
            ADD_FAILURE() << e.text();
        // A level that does not parse is left out, so those after it move down one index; the
        // errors above have already failed the test.
        if (parsed.level)
            levels.push_back(*parsed.level);
    }
    world->registerScene(content::kLevelScene,
                         [levels](engine::World& w) { content::buildLevelScene(w, levels); });
}

void ScreenWorld::boot() {
    if (world->find("-BG_Music-"))
        return;
    world->build([&] {
        engine::GameObject& music = world->createObject("-BG_Music-");
        music.tag = "BG_Music";
        music.add<engine::AudioSource>().playOnAwake = false;
        music.add<Bgmusic>();
        engine::GameObject& ads = world->createObject("Ads");
        ads.add<AddsCalling>();
        // Without this, the scene load in startLevel() would destroy the ads object.
        world->dontDestroyOnLoad(ads);
    });
}

void ScreenWorld::startLevel(int level) {
    boot();
    // Stored before the load, because the scene picks its level from this number.
    store().setInt("LevelNumber", level);
    world->loadSceneNow(content::kLevelScene);
    step();
}

double ScreenWorld::win() {
    // No plank is really dropped: the stored count is set to the level's target and the game's own
    // check gets up to 60 frames to notice it.
    store().setInt("DestroiedObject", gm().levelinfo->WoondenPieces);
    for (int i = 0; i < 60 && !gm().isComplete; ++i)
        step();
    EXPECT_TRUE(gm().isComplete) << "the win check did not see the win";
    return now();
}

void ScreenWorld::step(double dt) {
    m_clock->advance(dt);
    world->frame();
}

void ScreenWorld::run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none:
    // 0.3 s gives 18.5, cut to 18.
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i)
        step();
}

void ScreenWorld::runUntil(double since, double seconds) {
    // Waits on game time, so it would never return while timeScale is 0; use run() there. The
    // tolerance keeps rounding in the summed steps from adding a frame.
    while (now() + engine::Time::kTolerance < since + seconds)
        step();
}

double ScreenWorld::now() const {
    return world->time().time;
}

bool ScreenWorld::click(const std::string& name) {
    bool pressed = world->subsystem<engine::UiSystem>()->click(name);
    // The frame runs even when nothing was pressed, so each click costs one step of time.
    step();
    return pressed;
}

engine::AppInfo& ScreenWorld::app() {
    return engine::AppInfo::of(*world);
}

engine::AudioSystem& ScreenWorld::audio() {
    return *world->subsystem<engine::AudioSystem>();
}

engine::AudioSource& ScreenWorld::music() {
    return *object("-BG_Music-").get<engine::AudioSource>();
}

std::string ScreenWorld::scene() const {
    return world->activeScene().name();
}

engine::GameObject& ScreenWorld::object(const std::string& name) {
    engine::GameObject* g = world->find(name);
    if (!g)
        throw std::runtime_error("no active object \"" + name + "\"");
    return *g;
}

Game_Manager& ScreenWorld::gm() {
    // Needs a loaded level, as does ui(), which goes through it.
    return *Game_Manager::instance;
}

UI_Manager& ScreenWorld::ui() {
    return *gm().ui;
}

} // namespace screentest
