#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace enginetest {

/// A world on the manual clock, stepped at a fixed frame rate.
class TestWorld : public ::testing::Test {
protected:
    TestWorld() {
        auto clock = std::make_unique<engine::ManualClock>();
        m_clock = clock.get();
        world = std::make_unique<engine::World>(std::move(clock));
        world->log().setEcho(false);
    }
    /// Runs frames at `fps` until `seconds` of real time have passed.
    void run(double seconds, int fps = 60) {
        int frames = int(seconds * fps + 0.5);
        for (int i = 0; i < frames; ++i)
            step(1.0 / fps);
    }
    void step(double dt = 1.0 / 60) {
        if (!m_started) {
            m_started = true;
            world->frame();
        }
        m_clock->advance(dt);
        world->frame();
    }
    engine::ManualClock* m_clock = nullptr;
    std::unique_ptr<engine::World> world;
    bool m_started = false;
};

} // namespace enginetest
