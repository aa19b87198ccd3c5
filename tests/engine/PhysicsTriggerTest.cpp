/*
 * Checks the stay and exit reports that overlapping colliders cause, read back through
 * PhysicsRecorder components on either side. sensor() puts a small trigger box on a child object,
 * a plank held by screws lies across it, and the tests step the world and count what the recorders
 * noted. Stays are compared with the number of steps taken, so a missing report and a doubled one
 * both show.
 */
#include "tests/engine/PhysicsFixture.h"

#include <functional>

using namespace engine;
using enginetest::PhysicsRecorder;

namespace {

class PhysicsTrigger : public enginetest::PhysicsFixture {
protected:
    /// A hole's sensing volume: a small trigger on a child of the hole object.
    GameObject& sensor(Vec3 at, std::string name) {
        auto& hole = make(name, at, [](GameObject&) {});
        GameObject* child = nullptr;
        // The box sits on the child and not on the named object, so a plank's recorder knows the
        // sensor by the name ending in "-sense".
        world->build([&] {
            child = &world->createObject(name + "-sense", &hole);
            auto& box = child->add<BoxCollider>();
            box.isTrigger = true;
            // In the plane its corners lie about 0.113 from its centre, so it fits within any
            // round opening of a larger radius without touching the rim.
            box.size = {0.16f, 0.16f, 0.6f};
        });
        return *child;
    }
};

TEST_F(PhysicsTrigger, SolidPartReportsStayEveryStepAndAnOpeningDoesNot) {
    auto& p = plank({0, 0, 0});
    screw({-1.1f, 0, 0});
    screw({1.1f, 0, 0}, "RightScrew");
    auto& solid = sensor({0, 0, 0}, "Middle").add<PhysicsRecorder>();
    // Under the right opening, around the screw that holds the plank there.
    auto& open = sensor({1.1f, 0, 0}, "UnderOpening").add<PhysicsRecorder>();
    auto& plankLog = p.add<PhysicsRecorder>();
    steps(30);
    // Thirty steps give thirty reports: the first step already counts and no step reports twice.
    EXPECT_EQ(solid.count("stay", "Plank"), 30);
    EXPECT_EQ(plankLog.count("stay", "Middle-sense"), 30);
    // The sensor lies within the plank's outline, but the opening there is a real gap in the
    // collider and so no overlap.
    EXPECT_EQ(open.count("stay", "Plank"), 0);
    // The screw passes through it too, but two static colliders report nothing.
    EXPECT_EQ(open.count("stay", "RightScrew"), 0);
    EXPECT_EQ(solid.count("exit") + open.count("exit"), 0);
}

TEST_F(PhysicsTrigger, ExitOnceWhenTheOverlapEndsForAnyReason) {
    struct Case {
        const char* name;
        std::function<void(GameObject& plank, GameObject& leftScrew, World&)> end;
        // Steps until the exit must have come: swinging away takes time, while the other cases end
        // the overlap at once.
        int steps;
    };
    const Case cases[] = {
        {"swings off", [](GameObject&, GameObject& s, World& w) { w.destroy(s); }, 60},
        {"collider turned off",
         [](GameObject& p, GameObject&, World&) { p.get<ConcaveCollider>()->setEnabled(false); },
         1},
        {"object deactivated", [](GameObject& p, GameObject&, World&) { p.setActive(false); }, 1},
        {"destroyed", [](GameObject& p, GameObject&, World& w) { w.destroy(p); }, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = plank({0, 0, 0});
        auto& left = screw({-1.1f, 0, 0});
        auto& right = screw({1.1f, 0, 0});
        // Under the plank's solid part near its right end, which swings away first.
        auto& s = sensor({0.7f, 0, 0}, "Hole");
        // Taken now: the case may destroy some of them.
        std::vector<Ref<GameObject>> made{p, left, right, s.transform().parent()->gameObject()};
        auto& log = s.add<PhysicsRecorder>();
        steps(5);
        ASSERT_EQ(log.count("stay", "Plank"), 5);
        // The second argument is the right screw. Once it is gone the plank hangs from the left
        // one, and its right end swings down off the sensor.
        c.end(p, right, *world);
        steps(c.steps);
        // The swinging plank may have stayed over the sensor for some of these steps, so the total
        // is not fixed; it only must not grow during the next ten.
        int stays = log.count("stay", "Plank");
        EXPECT_EQ(log.count("exit", "Plank"), 1);
        steps(10);
        EXPECT_EQ(log.count("stay", "Plank"), stays) << "reported after the exit";
        EXPECT_EQ(log.count("exit", "Plank"), 1);
        // The next case builds objects of the same names in the same places, so these have to go
        // first. A Ref whose object the case already destroyed tests false and is skipped.
        for (auto& g : made)
            if (g)
                world->destroy(*g);
        steps(1);
    }
}

TEST_F(PhysicsTrigger, ExceptionInOneReceiverDoesNotStopTheOthers) {
    struct Throwing final : Component {
        using Component::Component;
        void OnTriggerStay(Collider&) override { throw std::runtime_error("bad hook"); }
    };
    auto& p = plank({0, 0, 0});
    screw({-1.1f, 0, 0});
    screw({1.1f, 0, 0});
    auto& s = sensor({0, 0, 0}, "Hole");
    // Added ahead of the recorder on the same object, so the throw must not keep the reports from
    // that recorder or from the one on the plank.
    s.add<Throwing>();
    auto& log = s.add<PhysicsRecorder>();
    auto& plankLog = p.add<PhysicsRecorder>();
    steps(3);
    EXPECT_EQ(log.count("stay"), 3);
    EXPECT_EQ(plankLog.count("stay"), 3);
    EXPECT_TRUE(world->log().contains("bad hook", LogLevel::Error));
}

} // namespace
