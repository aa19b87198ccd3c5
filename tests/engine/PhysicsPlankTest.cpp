#include "tests/engine/PhysicsFixture.h"

#include "engine/core/Math.h"
#include "engine/physics/PhysicsInternal.h"

#include <cmath>
#include <functional>

using namespace engine;
using enginetest::PhysicsRecorder;

namespace {

class PhysicsPlank : public enginetest::PhysicsFixture {
protected:
    // How far the screw's axis sits from the centre of the plank's opening, in the plane.
    float offCentre(GameObject& plank, Vec2 opening, GameObject& screw) {
        Vec3 o = plank.transform().transformPoint({opening.x, opening.y, 0});
        Vec3 s = screw.transform().position();
        return Vec2{o.x - s.x, o.y - s.y}.length();
    }
    float angleZ(GameObject& g) {
        Vec3 right = g.transform().rotation().rotate({1, 0, 0});
        return std::atan2(right.y, right.x) * kRad2Deg;
    }
};

TEST_F(PhysicsPlank, SwingsOnOneScrewForAMinuteAndStaysOnIt) {
    auto& p = plank({0, 0, 0});
    auto& s = screw({-1.1f, 0, 0});
    float lowest = 0;
    for (int i = 0; i < 3000; ++i) { // 60 s of fixed steps
        steps(1);
        lowest = std::min(lowest, angleZ(p));
        // Off the screw, or tunnelled through it, the axis would leave the opening.
        ASSERT_LT(offCentre(p, {-1.1f, 0}, s), kOpeningRadius) << "at step " << i;
        ASSERT_NEAR(p.transform().position().z, 0, 1e-4);
    }
    EXPECT_LT(lowest, -80.f) << "never swung down";
    // Damping and friction bring it to rest hanging straight down from the screw.
    EXPECT_NEAR(angleZ(p), -90.f, 5.f);
}

TEST_F(PhysicsPlank, TwoScrewsHoldItStill) {
    auto& p = plank({0, 0, 0});
    screw({-1.1f, 0, 0});
    screw({1.1f, 0, 0});
    steps(25); // settles onto both screws through the play of the openings
    Vec3 settled = p.transform().position();
    EXPECT_LT(settled.length(), kOpeningRadius - kScrewRadius + 0.01f);
    steps(200);
    EXPECT_LT((p.transform().position() - settled).length(), 1e-3f);
    EXPECT_NEAR(angleZ(p), 0, 0.5f);
}

TEST_F(PhysicsPlank, AScrewArrivingInAnOpeningHoldsAStillPlankAndLetsAFallingOneBy) {
    // A screw driven into its hole as a plank falls past, the plank's opening right around
    // it at that moment: the plank goes by (the level model has it fall before the screw
    // lands); the same screw arriving in the opening of a plank at rest holds it.
    auto arrive = [&](Vec3 at, bool letsPass) -> GameObject& {
        return make("Arriving", at, [&](GameObject& g) {
            auto& c = g.add<CylinderCollider>();
            c.radius = kScrewRadius;
            c.height = 0.8f;
            c.letsMoversPass = letsPass;
        });
    };
    for (bool letsPass : {true, false}) {
        SCOPED_TRACE(letsPass ? "passing" : "catching");
        auto& falling = plank({0, 3, 0}, "Falling");
        while (falling.transform().position().y > 0.02f)
            steps(1);
        auto& s = arrive({1.1f, 0, 0}, letsPass);
        steps(50);
        const float y = falling.transform().position().y;
        if (letsPass)
            EXPECT_LT(y, -3.f) << "caught by the screw it was passing";
        else
            EXPECT_GT(y, -1.f) << "the screw without the rule catches it: the fault shown";
        world->destroy(falling);
        world->destroy(s);
        steps(1);
    }
    auto& still = plank({0, 0, 0}, "Still");
    screw({-1.1f, 0, 0}, "Left");
    auto& right = screw({1.1f, 0, 0}, "Right");
    steps(100);
    arrive(still.transform().transformPoint({1.1f, 0, 0}) + Vec3{0, 0.1f, 0}, true);
    right.get<CylinderCollider>()->setEnabled(false);
    steps(150);
    EXPECT_NEAR(angleZ(still), 0, 2) << "the arriving screw let it swing down";
}

TEST_F(PhysicsPlank, ASleepingPlankWakesWhenAScrewLetsGo) {
    struct Case {
        const char* name;
        std::function<void(GameObject& screw, World&)> letGo;
    };
    const Case cases[] = {
        {"destroyed", [](GameObject& s, World& w) { w.destroy(s); }},
        {"turned off", [](GameObject& s, World&) { s.get<Collider>()->setEnabled(false); }},
        {"deactivated", [](GameObject& s, World&) { s.setActive(false); }},
        {"moved out by code",
         [](GameObject& s, World&) {
             s.transform().setPosition({9, 9, 0});
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = plank({0, 0, 0});
        auto& left = screw({-1.1f, 0, 0});
        auto& right = screw({1.1f, 0, 0});
        std::vector<Ref<GameObject>> made{p, left, right}; // a case may destroy one
        steps(250); // long enough for Bullet to put the resting plank to sleep
        ASSERT_FALSE(p.get<Rigidbody>()->state()->body->isActive());
        c.letGo(right, *world);
        steps(50);
        EXPECT_LT(angleZ(p), -20.f);
        for (auto& g : made)
            if (g)
                world->destroy(*g);
        steps(1);
    }
}

TEST_F(PhysicsPlank, FloorContactReportedOnceThenAgainAfterABounce) {
    auto& floor = floorBox(-3);
    auto& floorLog = floor.add<PhysicsRecorder>();
    auto& p = plank({0, 0, 0}, "Plank", 60); // lands on a corner, hops and rocks flat
    auto& plankLog = p.add<PhysicsRecorder>();
    float yAtReport = 0;
    for (int i = 0; i < 150 && plankLog.count("enter") == 0; ++i) {
        steps(1);
        yAtReport = p.transform().position().y;
    }
    ASSERT_EQ(plankLog.count("enter", "Floor"), 1);
    EXPECT_EQ(floorLog.count("enter", "Plank"), 1);
    EXPECT_LT(yAtReport, -3 + 1.4f) << "reported before it reached the floor";

    steps(150); // rocking and coming to rest
    p.get<Rigidbody>()->setVelocity({4, 0, 0});
    steps(100); // sliding along the floor
    EXPECT_EQ(plankLog.count("enter"), 1);
    EXPECT_EQ(floorLog.count("enter"), 1);

    p.get<Rigidbody>()->setVelocity({0, 4, 0});
    steps(150);
    EXPECT_EQ(plankLog.count("enter", "Floor"), 2);
    EXPECT_EQ(floorLog.count("enter", "Plank"), 2);
}

TEST_F(PhysicsPlank, PlainColliderTurnedOffFallsThroughTheFloor) {
    floorBox(-3);
    auto& p = make("Plain", {0, -2, 0}, [](GameObject& g) {
        g.add<BoxCollider>().size = {3, 0.6f, 0.2f};
        g.add<Rigidbody>().linearFactor = {1, 1, 0};
    });
    steps(200); // at rest on the floor, asleep
    ASSERT_NEAR(p.transform().position().y, -2.7f, 0.05f);
    p.get<BoxCollider>()->setEnabled(false);
    steps(50);
    EXPECT_LT(p.transform().position().y, -5.f);
}

TEST_F(PhysicsPlank, RigidbodyAddedToAScrewMakesItFallAndRemovingItLeavesItStatic) {
    // As the level builds it: a turned screw with a tap trigger, its shaft on a child turned
    // back to run along Z.
    auto& s = make("Screw", {0, 0, 0}, [](GameObject& g) {
        g.transform().setLocalEulerAngles({-90, 0, 0});
        g.add<BoxCollider>().isTrigger = true;
        auto& shaft = g.world().createObject("Shaft", &g);
        shaft.transform().setLocalRotation(Quat::euler({-90, 0, 0}).inverse());
        auto& c = shaft.add<CylinderCollider>();
        c.radius = kScrewRadius;
        c.center = {0, 0, -0.4f};
    });
    auto& shaft = *s.get<BoxCollider>()->transform().child(0).gameObject().get<CylinderCollider>();
    auto& rb = s.add<Rigidbody>();
    EXPECT_EQ(shaft.attachedRigidbody(), &rb);
    EXPECT_EQ(s.get<BoxCollider>()->attachedRigidbody(), nullptr) << "triggers stay apart";
    steps(25);
    EXPECT_LT(s.transform().position().y, -0.5f);

    world->destroy(rb); // removed at the end of the next frame
    steps(1);
    float y = s.transform().position().y;
    steps(25);
    EXPECT_EQ(shaft.attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(s.transform().position().y, y);
    // Static again where it stopped: a plank dropped on the shaft comes to rest on it.
    auto& p = plank({0, y + 2, -0.4f}, "Dropped");
    steps(100);
    EXPECT_GT(p.transform().position().y, y);
    EXPECT_LT(p.transform().position().y, y + 0.5f);
}

TEST_F(PhysicsPlank, ChildOfAMovedParentWritesBackInItsParentsFrame) {
    auto& parent = make("Board", {5, 1, 0}, [](GameObject& g) {
        g.transform().setLocalEulerAngles({0, 0, 90});
        g.transform().setLocalScale({2, 2, 2});
    });
    auto& p = plank({0, 0, 0}, "Child");
    p.transform().setParent(&parent.transform());
    p.transform().setPosition({5, 1, 0});
    steps(10);
    // Free fall in world space, whatever the parent's rotation and scale.
    Vec3 w = p.transform().position();
    EXPECT_NEAR(w.x, 5, 1e-3);
    EXPECT_NEAR(w.y, 1 - 0.5f * 9.81f * 0.2f * 0.2f, 0.02f);
}

} // namespace
