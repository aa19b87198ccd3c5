#pragma once

#include "tests/engine/support/TestWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace enginetest {

/// Writes down every physics report its object receives.
struct PhysicsRecorder final : engine::Component {
    using Component::Component;
    struct Event {
        std::string kind; // "enter", "stay", "exit"
        std::string other;
        int64_t step;
    };
    std::vector<Event> events;

    int count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (auto& e : events)
            n += e.kind == kind && (other.empty() || e.other == other);
        return n;
    }
    void OnCollisionEnter(const engine::Collision& c) override { add("enter", c.gameObject->name); }
    void OnTriggerStay(engine::Collider& c) override { add("stay", c.gameObject().name); }
    void OnTriggerExit(engine::Collider& c) override { add("exit", c.gameObject().name); }

private:
    void add(const char* kind, std::string other) {
        events.push_back({kind, std::move(other), time().fixedStepCount});
    }
};

/// A world with physics, stepped one fixed step (0.02 s) per frame.
class PhysicsFixture : public TestWorld {
protected:
    static constexpr float kOpeningRadius = 0.15f;
    static constexpr float kScrewRadius = 0.12f;

    PhysicsFixture()
        : physics(world->addSubsystem(std::make_unique<engine::PhysicsWorld>(*world))) {}

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            step(engine::Time::kFixedDeltaTime);
    }

    /// Creates an object with its fields set before its hooks run, as a scene load does.
    template <class F> engine::GameObject& make(std::string name, engine::Vec3 at, F&& fill) {
        engine::GameObject* made = nullptr;
        world->build([&] {
            made = &world->createObject(std::move(name));
            made->transform().setPosition(at);
            fill(*made);
        });
        return *made;
    }

    engine::GameObject& floorBox(float topY = -3.f) {
        return make("Floor", {0, topY - 0.5f, 0}, [](engine::GameObject& g) {
            g.tag = "Floor";
            g.add<engine::BoxCollider>().size = {40, 1, 4};
        });
    }

    /// A 3 x 0.6 plank moving in the board's plane, with openings 1.1 left and right of
    /// its centre.
    engine::GameObject& plank(engine::Vec3 at, std::string name = "Plank", float tilt = 0) {
        return make(std::move(name), at, [&](engine::GameObject& g) {
            g.tag = "WoodenPiece";
            g.transform().setLocalEulerAngles({0, 0, tilt});
            auto& c = g.add<engine::ConcaveCollider>();
            c.size = {3, 0.6f};
            c.cornerRadius = 0.2f;
            c.thickness = 0.2f;
            c.openings = {{{-1.1f, 0}, kOpeningRadius}, {{1.1f, 0}, kOpeningRadius}};
            auto& rb = g.add<engine::Rigidbody>();
            rb.linearFactor = {1, 1, 0};
            rb.angularFactor = {0, 0, 1};
        });
    }

    /// A static screw along Z through the board plane.
    engine::GameObject& screw(engine::Vec3 at, std::string name = "Screw") {
        return make(std::move(name), at, [](engine::GameObject& g) {
            g.tag = "Nut";
            auto& c = g.add<engine::CylinderCollider>();
            c.radius = kScrewRadius;
            c.height = 0.8f;
        });
    }

    engine::PhysicsWorld& physics;
};

} // namespace enginetest
