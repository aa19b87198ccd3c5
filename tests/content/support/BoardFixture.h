#pragma once

#include "content/LevelScene.h"
#include "content/level/LevelFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "game/Game_Manager.h"
#include "game/Tutorial.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace boardtest {

/// A headless level scene on the manual clock at 60 frames a second: physics, input and a
/// settings store in memory, with taps made at the screen points of scene objects.
class BoardFixture : public ::testing::Test {
public:
    BoardFixture() {
        auto clock = std::make_unique<engine::ManualClock>();
        m_clock = clock.get();
        world = std::make_unique<engine::World>(std::move(clock));
        world->log().setEcho(false);
        world->addSubsystem(std::make_unique<engine::Input>());
        world->addSubsystem(std::make_unique<engine::PhysicsWorld>(*world));
        world->addSubsystem(engine::Store::openMemory(world->log()));
    }
    ~BoardFixture() override { Game_Manager::instance.reset(); }

    engine::Store& store() { return engine::Store::of(*world); }
    engine::Input& input() { return *world->subsystem<engine::Input>(); }

    /// Levels from inline JSON texts, in order; a fault fails the test.
    static std::vector<content::LevelDesc> levelsFrom(const std::vector<std::string>& texts) {
        std::vector<content::LevelDesc> out;
        for (size_t i = 0; i < texts.size(); ++i) {
            auto parsed = content::parseLevel(texts[i], "inline.json", int(i) + 1);
            for (auto& e : parsed.errors)
                ADD_FAILURE() << e.text();
            if (parsed.level)
                out.push_back(*parsed.level);
        }
        return out;
    }
    static std::vector<content::LevelDesc> shippedLevels() {
        auto set = content::loadLevelDirectory(content::defaultLevelDirectory());
        for (auto& e : set.errors)
            ADD_FAILURE() << e.text();
        return set.levels;
    }

    /// Loads the level scene with these levels and runs its first frame.
    void start(std::vector<content::LevelDesc> levels) {
        world->registerScene(content::kLevelScene,
                             [levels](engine::World& w) { content::buildLevelScene(w, levels); });
        world->loadSceneNow(content::kLevelScene);
        world->frame();
        // The first level opens behind its how-to-play overlay, and a level that names a
        // mechanic on its card; board tests play past them.
        for (const char* held : {"TutorialOverlay", "IntroCard"})
            if (auto* overlay = world->find(held))
                overlay->get<Tutorial>()->T_2();
    }
    void step(double dt = 1.0 / 60) {
        m_clock->advance(dt);
        world->frame();
    }
    void run(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i)
            step();
    }
    /// Runs frames until the condition holds; false if it does not within `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds = 4) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done())
                return true;
            step();
        }
        return done();
    }

    Game_Manager& gm() { return *Game_Manager::instance; }
    engine::GameObject& object(const std::string& name) {
        engine::GameObject* g = world->find(name);
        if (!g)
            throw std::runtime_error("no active object \"" + name + "\"");
        return *g;
    }
    template <class T> T& component(const std::string& name) {
        T* c = object(name).get<T>();
        if (!c)
            throw std::runtime_error("no such component on \"" + name + "\"");
        return *c;
    }
    engine::Vec2 screenPoint(engine::Vec3 worldPoint) {
        engine::Vec3 p = engine::Camera::main(*world)->worldToScreenPoint(worldPoint);
        return {p.x, p.y};
    }
    /// A tap at the object's screen point: the frame it begins in and the frame it ends in.
    void tap(const std::string& name) { tapAt(object(name).transform().position()); }
    void tapAt(engine::Vec3 worldPoint) {
        input().injectTap(screenPoint(worldPoint));
        step();
        step();
    }
    /// Runs one frame that holds a fixed step.
    void physicsStep() {
        int64_t before = world->time().fixedStepCount;
        while (world->time().fixedStepCount == before)
            step();
    }
    /// Lifts a screw and drives it into a hole, then lets the board settle.
    void move(const std::string& screw, const std::string& hole, double settle = 2.5) {
        tap(screw);
        run(0.2);
        tap(hole);
        run(settle);
    }
    int broken() { return store().getInt("DestroiedObject"); }

    std::unique_ptr<engine::World> world;
    engine::ManualClock* m_clock = nullptr;
};

} // namespace boardtest
