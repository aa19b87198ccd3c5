/*
 * Casts rays through a small physics world and checks which collider comes back, how far away it
 * is and where it was hit. The fixture stands two boxes one behind the other on a layer of their
 * own; the tests change a box, the mask, the range or the accept callback and cast along +z from z
 * = -10. The table test resets the front box before each case and casts once as a baseline, so the
 * cases do not lean on each other. The last test uses a world of its own instead of the fixture
 * and counts the errors in its log.
 */
#include "tests/engine/PhysicsFixture.h"

using namespace engine;

namespace {

class PhysicsRaycast : public enginetest::PhysicsFixture {
protected:
    PhysicsRaycast() {
        forRay = *world->layers().define("ForRay");
        front = &box("Front", 0);
        back = &box("Back", 2);
    }
    GameObject& box(std::string name, float z) {
        return make(std::move(name), {0, 0, z}, [&](GameObject& g) {
            g.setLayer(forRay);
            g.add<BoxCollider>();
        });
    }
    // The ray runs through x = y = 0, so it meets Front at z = 0 before Back at z = 2. A cast
    // without a hit becomes the word "nothing", which lets the table compare plain strings.
    std::string cast(uint32_t mask, float maxDistance = 60) {
        auto hit = physics.raycast({{0, 0, -10}, {0, 0, 1}}, maxDistance, mask);
        return hit ? hit->gameObject->name : "nothing";
    }
    int forRay = 0;
    GameObject* front = nullptr;
    GameObject* back = nullptr;
};

TEST_F(PhysicsRaycast, NearestHitInTheMask) {
    struct Case {
        const char* name;
        std::function<void(GameObject& front, GameObject& back)> change;
        const char* mask;
        // Measured from z = -10: 60 reaches past both boxes, while 9 ends at z = -1, short of
        // either.
        float maxDistance;
        std::string expected;
    };
    const Case cases[] = {
        {"front of two", [](auto&, auto&) {}, "ForRay", 60, "Front"},
        {"front moved to Ignore Raycast",
         [](GameObject& f, auto&) { f.setLayer("Ignore Raycast"); }, "ForRay", 60, "Back"},
        {"mask leaves both out", [](auto&, auto&) {}, "out", 60, "nothing"},
        {"both beyond maxDistance", [](auto&, auto&) {}, "ForRay", 9, "nothing"},
        {"front turned off", [](GameObject& f, auto&) { f.get<BoxCollider>()->setEnabled(false); },
         "ForRay", 60, "Back"},
        {"front is a trigger",
         [](GameObject& f, auto&) {
             // A trigger still stops the ray, so this case expects Front although the flag is set.
             f.get<BoxCollider>()->isTrigger = true;
             f.get<BoxCollider>()->setEnabled(false);
             f.get<BoxCollider>()->setEnabled(true);
         },
         "ForRay", 60, "Front"},
        {"front moved aside",
         [](GameObject& f, auto&) {
             // Only x changes, so the ray at x = 0 passes the box and goes on to Back.
             f.transform().setPosition({3, 0, 0});
         },
         "ForRay", 60, "Back"},
    };
    // No object is put on this layer, so a mask made of it alone leaves both boxes out.
    world->layers().define("out");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the same two boxes, so whatever an earlier case did to the layer,
        // position, trigger flag or enabled state is undone here.
        front->setLayer(forRay);
        front->transform().setPosition({0, 0, 0});
        front->get<BoxCollider>()->isTrigger = false;
        front->get<BoxCollider>()->setEnabled(false);
        front->get<BoxCollider>()->setEnabled(true);
        steps(1);
        // Proves the reset took hold, so that a wrong answer further down can only come from the
        // change.
        ASSERT_EQ(cast(world->layers().mask({"ForRay"})), "Front");
        c.change(*front, *back);
        // No physics step in between: the very next cast sees the change.
        EXPECT_EQ(cast(world->layers().mask({c.mask}), c.maxDistance), c.expected);
    }
}

TEST_F(PhysicsRaycast, HitPointAndDistanceOnAScaledMesh) {
    // A disc of radius 0.5 at scale 2 has a world radius of 1 round (1, 1). At y = 1 it reaches x
    // = 2, so the ray at 2.2 misses and the one at 1.8 hits; without the scale it would end at x =
    // 1.5 and the second ray would miss too.
    auto& hole = make("Hole", {1, 1, 4}, [&](GameObject& g) {
        g.setLayer(forRay);
        g.transform().setLocalScale({2, 2, 2});
        g.add<MeshCollider>().makeDisc(0.5f);
    });
    front->setActive(false);
    back->setActive(false);
    auto miss = physics.raycast({{2.2f, 1, -10}, {0, 0, 1}}, 60, ~0u); // outside the disc
    EXPECT_FALSE(miss);
    auto hit = physics.raycast({{1.8f, 1, -10}, {0, 0, 1}}, 60, ~0u); // inside: scaled to 1
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.getOrNull(), &hole);
    EXPECT_EQ(hit->collider.getOrNull(), hole.get<MeshCollider>());
    // From z = -10 to the disc at z = 4. The direction has length 1, so the distance is in world
    // units.
    EXPECT_NEAR(hit->distance, 14, 1e-3);
    EXPECT_NEAR(hit->point.z, 4, 1e-3);
}

TEST_F(PhysicsRaycast, ARefusedColliderLetsTheRayOn) {
    // The mask lets every layer through, so the callback alone decides which of the two boxes on
    // the line is returned.
    auto name = [&](auto accept) {
        auto hit = physics.raycast({{0, 0, -10}, {0, 0, 1}}, 60, ~0u, accept);
        return hit ? hit->gameObject->name : "nothing";
    };
    steps(1);
    EXPECT_EQ(name([](const Collider& c) { return c.gameObject().name != "Front"; }), "Back");
    EXPECT_EQ(name([](const Collider&) { return false; }), "nothing");
    EXPECT_EQ(name([](const Collider&) { return true; }), "Front");
}

TEST(PhysicsWithoutWorld, ColliderLogsOnceAndStaysInert) {
    // Nothing here adds physics to this world, so the collider and the body have nothing to join.
    World world(std::make_unique<ManualClock>());
    world.log().setEcho(false);
    auto& g = world.createObject("Lonely");
    g.add<BoxCollider>();
    g.add<Rigidbody>().setVelocity({1, 0, 0});
    world.frame();
    int errors = 0;
    for (auto& line : world.log().lines())
        errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 2); // one for the collider, one for the body
    // The velocity set before the frame did not take: the body still reads zero.
    EXPECT_EQ(g.get<Rigidbody>()->velocity(), Vec3{});
}

} // namespace
