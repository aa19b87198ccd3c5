#pragma once

#include "tests/engine/support/TempDir.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AppInfo;
class AudioSource;
class AudioSystem;
} // namespace engine
class Game_Manager;
class UI_Manager;

namespace screentest {

/// A headless game on the manual clock at 60 frames a second, with what the screens use:
/// input, physics, a settings store in a scratch data folder (it survives restart()), the
/// application facts with a recording URL opener, audio and the UI. The game's scenes are
/// registered; the level scene plays the one inline level below unless a test gives others.
class ScreenWorld : public ::testing::Test {
protected:
    ScreenWorld();
    ~ScreenWorld() override;

    /// One plank on two screws, won when it breaks; 100 s on the timer.
    static const char* kLevel;

    /// Tears the world down and builds a fresh one over the same data folder, as a new run
    /// of the app does.
    void restart();
    /// The level scene plays these level files (JSON texts), in order.
    void useLevels(const std::vector<std::string>& texts);

    /// The music object "-BG_Music-" and the ad facade, as the splash scene leaves them.
    void boot();
    /// boot(), stored "LevelNumber" = level, then the level scene and its first frame.
    void startLevel(int level = 0);
    /// Counts the level as won at the next check and runs until the screen has seen it;
    /// returns the game time of the win.
    double win();

    void step(double dt = 1.0 / 60);
    void run(double seconds);
    /// Runs until `seconds` of game time have passed since `since`.
    void runUntil(double since, double seconds);
    double now() const;
    /// Presses the button on the active object of this name; false when it cannot be pressed.
    bool click(const std::string& name);

    engine::Store& store() { return engine::Store::of(*world); }
    engine::AppInfo& app();
    engine::AudioSystem& audio();
    engine::AudioSource& music();
    std::string scene() const;
    /// The active object of this name; fails the test when there is none.
    engine::GameObject& object(const std::string& name);
    bool shown(const std::string& name) const { return world->find(name) != nullptr; }
    Game_Manager& gm();
    UI_Manager& ui();

    enginetest::TempDir dir;
    std::unique_ptr<engine::World> world;

private:
    void build();
    engine::ManualClock* m_clock = nullptr;
    std::vector<std::string> m_levels;
};

} // namespace screentest
